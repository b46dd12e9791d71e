#pragma once
// What the objects step writes for each legacy game object: its node name,
// placement, tags and `dravon_` extras, the scene entry holding them, and the
// extras on the root node of each object model. The game's level scan finds
// objects by these tags and reads their type, flags and parameters from these
// extras, so the key names here are shared with it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "core/extras_keys.hpp"
#include "dravon/fob.hpp"
#include "helper/json/value.hpp"

namespace dravon_converter::objects {

// The laser's second flag. Its label "rand" would give "dravon_param_rand", but
// the game's laser reads this key: both sides use this one constant.
inline constexpr std::string_view laser_random_extra = dravon_extras::param_random;
inline constexpr std::int32_t laser_type = 33;

inline constexpr std::string_view object_tag = dravon_extras::object;
inline constexpr std::string_view physics_tag = dravon_extras::physics;

// The table's name, or "type <n>" for a number without one.
std::string type_name(std::int32_t type);
// The type name lower-cased, blanks as "_", dots dropped: "3D Sound" -> "3d_sound".
std::string type_tag(std::string_view type_name);
// "<label> <value>, ..." for the labelled flags, or "[f0, f1, f2, f3]" for a type without a row.
std::string parameter_text(const reader::ObjectRecord& object);

struct Placement {
    glm::vec3 position{0.0f};  // engine axes, metres
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
// A cup standing as flag 0 = 0 or 3 says is turned by negating its first and third rows.
Placement placement(const reader::ObjectRecord& object, float scale);
// The rows of the object's rotation in legacy axes: side, up and look, with the cup's turn.
std::array<glm::vec3, 3> orientation_rows(const reader::ObjectRecord& object);

// dravon_object_type, _type_name, dravon_flag_0..3, the parameter keys and
// dravon_model (with a model).
tavik::json::Object object_extras(const reader::ObjectRecord& object, const std::string* model_path);

// The model glb's root extras for the model's type (its users' smallest).
tavik::json::Object model_extras(std::int32_t model_type, const std::string& model_path);

// "dravon_object", the type tag and "dravon_physics" for a body.
tavik::json::Array object_tags(std::int32_t type, bool physics);

// The scene entry; collision is on exactly for a body. The source is set by the caller.
tavik::json::Object scene_entry(const std::string& name, const Placement& placement, tavik::json::Object extras,
                                tavik::json::Array tags, bool physics);

}  // namespace dravon_converter::objects
