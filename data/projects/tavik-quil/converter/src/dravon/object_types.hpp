#pragma once
// What the converter knows of legacy object type numbers: a description per
// known type and the `.m` model(s) an object of a type is drawn with. Paths are
// relative to the legacy game folder, with '/' as separator.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravon_converter::objects {

struct ObjectTypeInfo {
    std::string_view name;
    // Labels of the four flag values; empty where the type does not use the flag.
    std::array<std::string_view, 4> flag_names;
    std::uint32_t type_id = 0;
};

inline constexpr std::uint32_t object_type_slots = 74;

// The loose physics objects (balls, crates, cones and the like): the types a level's
// MODELRGBPER tints.
inline constexpr std::array<std::int32_t, 11> physics_object_types = {1, 7, 15, 36, 43, 52, 57, 58, 59, 66, 67};

// None for an empty slot and for every number past the table.
const ObjectTypeInfo* object_type_model(std::uint32_t type);

// The model an object of this type is drawn with, or none.
std::optional<std::string> object_model_path(std::uint32_t type, const std::array<std::int32_t, 4>& flags,
                                             std::string_view level);

// Further models of a type drawn in several parts, in order; empty for the rest.
std::vector<std::string> object_extra_models(std::uint32_t type, std::string_view level);

}  // namespace dravon_converter::objects
