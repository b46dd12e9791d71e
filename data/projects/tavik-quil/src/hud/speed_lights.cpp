/*
 * Keeps a level from 0 to 1 for each light of each racer and draws the lights from those levels.
 * update_speed_lights moves them over time towards targets taken from the gauge, while
 * draw_speed_lights only reads them, so without updates the lights stand still. Each light is a
 * stack of shapes whose order matters: a dark disc, a shaded fan, then a highlight.
 */
#include "hud/speed_lights.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "hud/style.hpp"
#include "hud/time_format.hpp"

namespace tavik_quil::hud {

namespace overlay = tavik::overlay;

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr int fan_segments = 32;

// x and y are the top-left corner of the light's box and size its diameter, in virtual units; the
// colours run from 0 to 255.
struct Light {
    float x, y, size;
    glm::vec3 dark, lit;
};

constexpr std::array<Light, 7> lights{{
    {492, 451, 14, {92, 4, 2}, {255, 60, 20}},
    {502, 435, 16, {87, 8, 0}, {255, 106, 22}},
    {517, 422, 18, {84, 22, 0}, {255, 190, 30}},
    {536, 412, 19, {88, 44, 0}, {255, 245, 40}},
    {558, 405, 21, {49, 77, 6}, {210, 240, 70}},
    {581, 400, 22, {22, 52, 10}, {140, 228, 50}},
    {606, 399, 23, {6, 52, 15}, {45, 208, 30}},
}};

std::uint8_t channel(float value) { return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0f, 255.0f)); }

Rgba opaque(glm::vec3 colour, float factor) {
    return {channel(colour.r * factor), channel(colour.g * factor), channel(colour.b * factor), 255};
}

// A gauge of 3.4 gives lights 0 to 2 a target of 1, light 3 one of 0.4 and the rest 0.
float target_level(float gauge, int light) {
    const float whole = std::floor(gauge);
    if (whole > static_cast<float>(light)) return 1.0f;
    if (whole == static_cast<float>(light)) return gauge - whole;
    return 0.0f;
}

void draw_light(Overlay2d& overlay, const Light& light, float t) {
    const glm::vec3 colour = glm::round(light.dark + (light.lit - light.dark) * t);
    // Shapes take screen pixels, so radius and centre are converted here.
    const float r = light.size / 2.0f * overlay.scale();
    const glm::vec2 centre = overlay.map(OverlayAnchor::Right, {light.x + light.size / 2.0f, light.y + light.size / 2.0f});
    overlay.shapes().add_circle(centre, r, opaque(colour, 0.45f));

    const glm::vec2 shine = centre - glm::vec2(0.35f * r);
    // Leaves a ring of the dark disc visible, one pixel wide but at most a fifth of the radius: r
    // = 10 gives 9, r = 4 gives 3.2.
    const float rim = std::max(0.8f * r, r - 1.0f);
    std::array<overlay::OverlayVertex, fan_segments + 1> vertices;
    vertices[0] = {shine, {0.0f, 0.0f}, opaque(colour, 1.0f + 0.6f * t)};
    std::array<std::uint32_t, 3 * fan_segments> indices;
    for (int k = 0; k < fan_segments; ++k) {
        const float angle = static_cast<float>(k) * 2.0f * pi / fan_segments;
        // The shade is darkest, 0.5, at 45 degrees (lower right on screen) and brightest, 0.9, on
        // the opposite side, where the shine sits.
        const float shade = 0.9f - 0.4f * (0.5f + 0.5f * std::cos(angle - pi / 4.0f));
        vertices[k + 1] = {centre + rim * glm::vec2(std::cos(angle), std::sin(angle)), {0.0f, 0.0f}, opaque(colour, shade)};
        indices[3 * k] = 0;
        indices[3 * k + 1] = static_cast<std::uint32_t>(k + 1);
        // The last triangle returns to rim vertex 1 to close the fan.
        indices[3 * k + 2] = static_cast<std::uint32_t>(k + 1 < fan_segments ? k + 2 : 1);
    }
    overlay.shapes().add_mesh({}, vertices, indices);

    const float alpha = std::clamp(60.0f + 170.0f * t, 0.0f, 255.0f);
    const auto premultiplied = [&](float c) { return channel(c * alpha / 255.0f); };
    overlay.shapes().add_circle(shine, 0.28f * r,
                                Rgba(premultiplied(255), premultiplied(255), premultiplied(240), channel(alpha)));
}

}  // namespace

void update_speed_lights(std::vector<SpeedLightLevels>& levels, const std::vector<RacerStanding>& racers, float dt) {
    levels.resize(racers.size(), SpeedLightLevels{});
    for (std::size_t i = 0; i < racers.size(); ++i) {
        for (int k = 0; k < static_cast<int>(lights.size()); ++k) {
            float& level = levels[i][k];
            const float target = target_level(racers[i].gauge, k);
            // The min and max stop a level at its target instead of overshooting: with dt 0.1, a
            // level of 0.8 aiming at 1 ends at 1, not 1.2.
            level = target > level ? std::min(target, level + 4.0f * dt) : std::max(target, level - dt);
        }
    }
}

std::string speed_read_out(float speed, bool kmh) {
    double shown = static_cast<double>(speed) * 1.118;
    if (kmh) shown *= 1.609344;
    return fmt::format("{:4}", truncated(shown));
}

void draw_speed_lights(Overlay2d& overlay, const SpeedLightLevels* levels, float speed, bool kmh) {
    for (std::size_t k = 0; k < lights.size(); ++k) draw_light(overlay, lights[k], levels ? (*levels)[k] : 0.0f);
    const auto r = OverlayAnchor::Right;
    overlay.draw_text(r, 560.0f, 448.0f, 8.0f, 16.0f, white, speed_read_out(speed, kmh));
    overlay.draw_text(r, 600.0f, 448.0f, 8.0f, 16.0f, cyan, kmh ? "km/h" : "mph");
}

}  // namespace tavik_quil::hud
