#pragma once
// The level's fog: the distance fog values the converter gives the level
// node (its legacy fog colour, the density of three over the far clip, the
// start and the far clip), and the fog boxes, inside which the camera sees
// the level through that fog.

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "interface/engine.hpp"
#include "state/common/extras.hpp"

namespace tavik_quil::objects {

inline constexpr glm::vec3 default_fog_color{0.5f};
inline constexpr float default_fog_density = 0.03f;  // three over a far clip of 100 m

// The level's fog (on) and the keys whose values were no usable numbers, each
// replaced by its default: the colour channels grey, the density 0.03 a
// metre, the start at the eye and no far clip (a fog without an end).
struct LevelFog {
    tavik::DistanceFog fog;
    std::vector<std::string> refused;
};
LevelFog read_level_fog(const tavik::Extras& level);

// A fog box on the world's axes; its ranges are the half sizes in the legacy
// game's hundredths of a metre, as for the water boxes.
struct FogBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};
// None when a range is missing, not a finite number or not above 0, or a
// corner is not a finite number.
std::optional<FogBox> read_fog_box(const tavik::Extras& marker, glm::vec3 centre);
bool inside(const FogBox& box, glm::vec3 point);

}  // namespace tavik_quil::objects
