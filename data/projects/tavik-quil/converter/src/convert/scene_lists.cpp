/*
 * Filters and searches JSON arrays of scene entries, mostly by uuid, tag or a value in the extras.
 * Entries are looked at through json_out's member lookups, and one without the wanted key is
 * passed over, so hand-made entries of any shape can stand in the same lists. The scene writer
 * uses the uuid set to tell its own objects from foreign ones, and take_array to lift a list out
 * of the document before changing it.
 */
#include "convert/scene_lists.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "core/extras_keys.hpp"
#include "core/json_out.hpp"
#include "state/project/scene_file.hpp"

namespace dravon_converter::scene {

namespace json = tavik::json;
namespace object_keys = tavik::scene_object_keys;

// The order of kinds is fixed by the index accessors and by index 5 for the collision. For level
// "abc", entry 0 is "dravon-abc-level" and entry 6 "dravon-abc-car". The level is used as given,
// so the caller must lower-case it.
ConverterUuids ConverterUuids::of_level(std::string_view level) {
    ConverterUuids set;
    const char* kinds[] = {"level", "instances", "objects", "skybox", "clouds", "collision", "car"};
    for (std::size_t i = 0; i < set.uuids.size(); ++i) set.uuids[i] = fmt::format("dravon-{}-{}", level, kinds[i]);
    return set;
}

bool uuid_is_one_of(const ConverterUuids& set, const json::Value& object) {
    const std::string* uuid = json_out::string_member(object, object_keys::uuid);
    return uuid != nullptr && std::find(set.uuids.begin(), set.uuids.end(), *uuid) != set.uuids.end();
}

json::Array drop_converter_objects(json::Array objects, const ConverterUuids& set) {
    std::erase_if(objects, [&](const json::Value& o) { return uuid_is_one_of(set, o); });
    return objects;
}

// Removes every entry with that uuid, not just the first; entries without a uuid text stay.
void remove_objects_by_uuid(json::Array& objects, std::string_view uuid) {
    std::erase_if(objects, [&](const json::Value& o) {
        const std::string* u = json_out::string_member(o, object_keys::uuid);
        return u != nullptr && *u == uuid;
    });
}

// Type and node must both match, so another kind of controller on the same node is kept.
void remove_vehicle_controllers_of_node(json::Array& controllers, std::string_view node) {
    std::erase_if(controllers, [&](const json::Value& c) {
        const std::string* type = json_out::string_member(c, "type");
        const std::string* n = json_out::string_member(c, "node");
        return type != nullptr && *type == "VehicleController" && n != nullptr && *n == node;
    });
}

// Objects without a name are skipped, so positions in the result need not match positions in the
// input.
std::vector<std::string> object_names(const json::Array& objects) {
    std::vector<std::string> names;
    for (const auto& o : objects) {
        if (const std::string* name = json_out::string_member(o, object_keys::name)) names.push_back(*name);
    }
    return names;
}

// Sorting makes the result independent of the order in which the keys are stored. The comparison
// is by text: "dravon_sound_10" comes before "dravon_sound_2". The sorted pointers refer into the
// input array, which stays unchanged meanwhile.
std::vector<std::string> sound_names_in_extras(const json::Array& objects) {
    constexpr std::string_view sound_key_prefix = "dravon_sound";
    std::vector<std::string> names;
    for (const auto& o : objects) {
        const json::Value* extras = json_out::member(o, object_keys::extras);
        const json::Object* members = extras != nullptr ? extras->as_object() : nullptr;
        if (members == nullptr) continue;
        std::vector<const json::Member*> sound_keys;
        for (const json::Member& m : members->members()) {
            if (m.key.starts_with(sound_key_prefix) && m.value.as_string() != nullptr) sound_keys.push_back(&m);
        }
        std::sort(sound_keys.begin(), sound_keys.end(),
                  [](const json::Member* a, const json::Member* b) { return a->key < b->key; });
        for (const json::Member* m : sound_keys) names.push_back(*m->value.as_string());
    }
    return names;
}

json::Array keep_tagged_objects(const json::Array& objects, std::string_view tag) {
    json::Array kept;
    const json::Value wanted(std::string{tag});
    for (const auto& o : objects) {
        const json::Value* tags = json_out::member(o, object_keys::tags);
        const json::Array* list = tags != nullptr ? tags->as_array() : nullptr;
        if (list != nullptr && std::find(list->begin(), list->end(), wanted) != list->end()) {
            kept.push_back(o);
        }
    }
    return kept;
}

std::optional<std::size_t> find_object_by_object_type(const json::Array& objects, std::size_t from,
                                                      std::int64_t type) {
    for (std::size_t i = from; i < objects.size(); ++i) {
        const json::Value* extras = json_out::member(objects[i], object_keys::extras);
        const json::Value* t = extras != nullptr ? json_out::member(*extras, dravon_extras::object_type) : nullptr;
        // The integer check comes before as_i64, so a text or a fraction is never read as a type
        // number.
        if (t != nullptr && t->is_integer() && t->as_i64() == type) return i;
    }
    return std::nullopt;
}

// The limit counts what found already holds: with 2 entries in it and a limit of 3, at most one
// object is added.
void take_objects_of_type(json::Array& found, const json::Array& objects, std::int64_t type, std::size_t limit) {
    std::size_t from = 0;
    while (found.size() < limit) {
        const auto next = find_object_by_object_type(objects, from, type);
        if (!next) return;
        found.push_back(objects[*next]);
        // Steps past the hit; without the + 1 the same object would be found again until the limit
        // is reached.
        from = *next + 1;
    }
}

json::Array take_array(json::Object& object, std::string_view key) {
    json::Array out;
    if (json::Value* v = object.find(key)) {
        // The array must be moved out before the erase, which destroys the value it points to. A
        // value of another type is dropped along with its key.
        if (json::Array* a = v->as_array()) out = std::move(*a);
        object.erase(key);
    }
    return out;
}

}  // namespace dravon_converter::scene
