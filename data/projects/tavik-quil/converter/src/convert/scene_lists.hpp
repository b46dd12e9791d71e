#pragma once
// List operations on a scene's JSON: which entries are the converter's own,
// which are dropped, which names are collected. None of them fails: a missing
// key or a value of the wrong kind simply does not match.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper/json/value.hpp"

namespace dravon_converter::scene {

// The uuids of the converter's car objects begin so; the key follows.
inline constexpr std::string_view car_uuid_prefix = "dravon-car-";

// The seven uuids of the objects the scene writer builds for one level.
struct ConverterUuids {
    std::array<std::string, 7> uuids;  // level, instances, objects, skybox, clouds, collision, car
    static ConverterUuids of_level(std::string_view lower_case_level);
    const std::string& level() const { return uuids[0]; }
    const std::string& instances() const { return uuids[1]; }
    const std::string& objects() const { return uuids[2]; }
    const std::string& car() const { return uuids[6]; }
};

// True when the object's "uuid" is a string equal to one of the set.
bool uuid_is_one_of(const ConverterUuids& set, const tavik::json::Value& object);

// The objects that are not the converter's, in order.
tavik::json::Array drop_converter_objects(tavik::json::Array objects, const ConverterUuids& set);

void remove_objects_by_uuid(tavik::json::Array& objects, std::string_view uuid);
// Removes the "VehicleController" entries whose "node" is the given text.
void remove_vehicle_controllers_of_node(tavik::json::Array& controllers, std::string_view node);

// The "name" texts of the objects that have one.
std::vector<std::string> object_names(const tavik::json::Array& objects);
// The sound names the objects play: for each object in order, the text values of
// its "extras" keys that begin with "dravon_sound", in ascending key order,
// duplicates included.
std::vector<std::string> sound_names_in_extras(const tavik::json::Array& objects);

// The objects whose "tags" array holds `tag` (such as "dravon_start_car" or "dravon_skybox").
tavik::json::Array keep_tagged_objects(const tavik::json::Array& objects, std::string_view tag);

// From `from` on, the index of the next object whose extras hold "dravon_object_type"
// equal to the type as an integer (57.0 is no match for 57).
std::optional<std::size_t> find_object_by_object_type(const tavik::json::Array& objects, std::size_t from,
                                                      std::int64_t type);
// Appends objects of that type to `found` until it holds `limit`.
void take_objects_of_type(tavik::json::Array& found, const tavik::json::Array& objects, std::int64_t type,
                          std::size_t limit);

// The array under the key, taken out of the object; empty when missing or of another type.
tavik::json::Array take_array(tavik::json::Object& object, std::string_view key);

}  // namespace dravon_converter::scene
