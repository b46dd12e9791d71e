/*
 * Turns the extras of level and marker nodes into fog values and fog boxes. The level's fog is
 * read leniently, each bad value giving way to its default and its key being recorded, while a box
 * is given up as a whole at its first unusable range.
 */
#include "objects/fog.hpp"

#include <cmath>

#include "cars/car_nodes.hpp"
#include "core/extras_keys.hpp"

namespace tavik_quil::objects {

namespace {

constexpr float legacy_units_per_metre = 100.0f;

// The number under the key when it is one and `usable` takes it; the
// fallback otherwise, the key noted as refused when a value was there.
float number_or(const tavik::Extras& extras, const std::string& key, float fallback, bool (*usable)(float),
                std::vector<std::string>& refused) {
    // A missing key takes the fallback silently; it is not counted as refused.
    if (extras.find(key) == nullptr) return fallback;
    const std::optional<float> value = cars::extra_number(extras, key);
    if (value && std::isfinite(*value) && usable(*value)) return *value;
    refused.push_back(key);
    return fallback;
}

bool any(float) { return true; }
bool positive(float value) { return value > 0.0f; }
bool not_negative(float value) { return value >= 0.0f; }
bool channel(float value) { return value >= 0.0f && value <= 1.0f; }

}  // namespace

LevelFog read_level_fog(const tavik::Extras& level) {
    LevelFog read;
    tavik::DistanceFog& fog = read.fog;
    // The fog is on even when the level carries none of the keys, and then consists of defaults
    // alone.
    fog.on = true;
    // Braces evaluate their entries left to right, so refused channels are listed in the order
    // red, green, blue.
    fog.color = {number_or(level, "fog_color_r", default_fog_color.r, channel, read.refused),
                 number_or(level, "fog_color_g", default_fog_color.g, channel, read.refused),
                 number_or(level, "fog_color_b", default_fog_color.b, channel, read.refused)};
    fog.density = number_or(level, "fog_density", default_fog_density, positive, read.refused);
    fog.start = number_or(level, "fog_start", 0.0f, any, read.refused);
    fog.end = number_or(level, "far_clip", 0.0f, not_negative, read.refused);
    return read;
}

std::optional<FogBox> read_fog_box(const tavik::Extras& marker, glm::vec3 centre) {
    glm::vec3 half{0.0f};
    const char* keys[] = {dravon_extras::param_x_range, dravon_extras::param_y_range, dravon_extras::param_z_range};
    for (glm::length_t k = 0; k < 3; ++k) {
        const std::optional<float> range = cars::extra_number(marker, keys[k]);
        if (!range || !std::isfinite(*range)) return std::nullopt;
        // A range of 250 becomes a half size of 2.5, making the box 5 wide on that axis.
        half[k] = *range / legacy_units_per_metre;
    }
    // A range of 0 gives equal corners and a negative one swaps them; the strict comparison below
    // turns both away.
    const FogBox box{centre - half, centre + half};
    for (glm::length_t k = 0; k < 3; ++k) {
        // A range too small to tell the corners apart is none either.
        if (!std::isfinite(box.min[k]) || !std::isfinite(box.max[k]) || !(box.min[k] < box.max[k])) return std::nullopt;
    }
    return box;
}

// The faces belong to the box, and a point with a NaN coordinate is outside because its
// comparisons fail.
bool inside(const FogBox& box, glm::vec3 point) {
    return box.min.x <= point.x && point.x <= box.max.x && box.min.y <= point.y && point.y <= box.max.y &&
           box.min.z <= point.z && point.z <= box.max.z;
}

}  // namespace tavik_quil::objects
