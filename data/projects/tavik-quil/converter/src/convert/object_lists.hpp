#pragma once
// List operations of the objects step: which objects a model stands for, which
// type the model is, the texture pages it still lacks, the texts of the step's
// report lines, and the level sounds that legacy sound numbers name.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/mesh_builder.hpp"
#include "dravon/fob.hpp"
#include "dravon/model.hpp"

namespace dravon_converter::objects {

// The object thrower: the model assigned to it is its thrown object's, whose
// type is the thrower's flag 1.
inline constexpr std::int32_t object_thrower_type = 42;

// The objects whose model key is `key`, in list order; the lists run in parallel.
std::vector<const reader::ObjectRecord*> objects_of_model(std::span<const reader::ObjectRecord> objects,
                                                          std::span<const std::optional<std::size_t>> model_keys,
                                                          std::size_t key);

// The distinct object types of a model's objects, ascending; a thrower, whose
// model is the one it throws, counts as the object it throws, so that a thrown
// object is a body of its kind and knocks as one. The first is the model's type.
std::vector<std::int32_t> model_object_types(std::span<const reader::ObjectRecord* const> objects);

// The pages the model's polygons name that the table lacks, ascending, each once;
// untextured and texture-animated polygons need none.
std::vector<std::int32_t> missing_model_pages(std::span<const reader::LegacyPolygon> polygons,
                                              glb::TexturePages pages);

// "<label> <value>" for each labelled flag.
std::vector<std::string> parameter_texts(const std::array<std::int32_t, 4>& flags,
                                         const std::array<std::string_view, 4>& labels);

// "<number> <type name>" for each type, "unknown" for a number without a type.
std::vector<std::string> type_texts(std::span<const std::int32_t> types);

}  // namespace dravon_converter::objects

namespace dravon_converter::sounds {

// Legacy sound numbers from 43 up name the level's own sounds, in bank order.
inline constexpr std::uint32_t first_level_sound_number = 43;

struct SoundRef {
    std::string_view key;  // what the sound is for ("loop", "alarm", ...)
    std::uint32_t number;  // legacy sound number
};

struct NamedSoundRef {
    SoundRef ref;
    std::string name;
};

// The references whose number names one of the level's sounds, with that name;
// numbers below 43 and past the bank are left out.
std::vector<NamedSoundRef> bank_sound_refs(std::span<const SoundRef> refs, std::span<const std::string> level_sounds);

}  // namespace dravon_converter::sounds
