#include "sample/sample_scenery.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace dravon_converter::sample {

using legacy_writer::LegacyFileBuilder;

namespace {

constexpr Pixel deep_sky = {46, 96, 196};
constexpr Pixel horizon_haze = {206, 222, 236};
constexpr Pixel ground_colour = {92, 98, 70};
constexpr Pixel cloud_colour = {250, 250, 252};

float smoothstep(float low, float high, float v) {
    const float t = std::clamp((v - low) / (high - low), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The sky at height `t` on a side, 1 its top row, 0 the horizon, -1 its bottom row.
// A function of the height alone, so every side has the same colours at its edges.
Pixel sky_at(float t) {
    if (t >= 0.0f) return mix(horizon_haze, deep_sky, std::pow(std::min(t / 0.9f, 1.0f), 0.6f));
    return mix(horizon_haze, ground_colour, smoothstep(0.0f, 0.2f, -t));
}

// A soft cloud of three puffs, in a face's u (0 to 1 across) and t (-1 to 1 up).
struct Cloud {
    float u, t, width, height;
};

// How much of `cloud` covers (u, t): 1 in the middle of a puff, 0 past its rim.
float cloud_cover(const Cloud& cloud, float u, float t) {
    struct Puff {
        float du, dt, size;
    };
    static constexpr Puff puffs[] = {{-0.55f, -0.25f, 0.6f}, {0.0f, 0.0f, 1.0f}, {0.5f, -0.2f, 0.7f}};
    // The puffs merge: what one leaves clear, the next may cover.
    float clear = 1.0f;
    for (const Puff& puff : puffs) {
        const glm::vec2 d((u - (cloud.u + puff.du * cloud.width)) / (cloud.width * puff.size),
                          (t - (cloud.t + puff.dt * cloud.height)) / (cloud.height * puff.size));
        clear *= smoothstep(0.0f, 1.0f, glm::length(d));
    }
    return std::min(1.0f, 1.25f * (1.0f - clear));
}

// Clear of the edges: 0 on the outer `margin` of a face's width, 1 inside it.
float inside_edges(float u, float margin) { return smoothstep(0.0f, margin, u) * smoothstep(0.0f, margin, 1.0f - u); }

// Two clouds on each side, none of them alike, all above the horizon.
constexpr std::array<std::array<Cloud, 2>, 4> side_clouds = {{
    {{{0.32f, 0.22f, 0.18f, 0.09f}, {0.70f, 0.45f, 0.15f, 0.08f}}},
    {{{0.55f, 0.30f, 0.22f, 0.10f}, {0.27f, 0.60f, 0.14f, 0.07f}}},
    {{{0.40f, 0.16f, 0.17f, 0.08f}, {0.72f, 0.36f, 0.16f, 0.09f}}},
    {{{0.30f, 0.40f, 0.15f, 0.08f}, {0.64f, 0.18f, 0.20f, 0.08f}}},
}};

// The face's pixel centre (x, y) as u across and t up.
glm::vec2 face_point(std::uint32_t x, std::uint32_t y) {
    const auto size = static_cast<float>(sky_face_size);
    return {(static_cast<float>(x) + 0.5f) / size, 1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / size};
}

}  // namespace

LegacyFileBuilder sky_side(int side) {
    const auto& clouds = side_clouds[static_cast<std::size_t>(std::clamp(side, 0, 3))];
    Canvas canvas(sky_face_size, sky_face_size, deep_sky);
    for (std::uint32_t y = 0; y < sky_face_size; ++y) {
        for (std::uint32_t x = 0; x < sky_face_size; ++x) {
            const glm::vec2 p = face_point(x, y);
            float cover = 0.0f;
            for (const Cloud& cloud : clouds) cover = std::max(cover, cloud_cover(cloud, p.x, p.y));
            canvas.set(x, y, mix(sky_at(p.y), cloud_colour, 0.85f * cover * inside_edges(p.x, 0.12f)));
        }
    }
    return canvas.bmp();
}

LegacyFileBuilder sky_top() {
    static constexpr Cloud faint[] = {{0.38f, 0.2f, 0.2f, 0.35f}, {0.66f, -0.3f, 0.16f, 0.3f}};
    Canvas canvas(sky_face_size, sky_face_size, deep_sky);
    for (std::uint32_t y = 0; y < sky_face_size; ++y) {
        for (std::uint32_t x = 0; x < sky_face_size; ++x) {
            const glm::vec2 p = face_point(x, y);
            float cover = 0.0f;
            for (const Cloud& cloud : faint) cover = std::max(cover, cloud_cover(cloud, p.x, p.y));
            const float edges = inside_edges(p.x, 0.2f) * inside_edges((1.0f - p.y) / 2.0f, 0.2f);
            canvas.set(x, y, mix(deep_sky, cloud_colour, 0.22f * cover * edges));
        }
    }
    return canvas.bmp();
}

LegacyFileBuilder sky_bottom() { return Canvas(sky_face_size, sky_face_size, ground_colour).bmp(); }

LegacyFileBuilder env_map(Pixel sky) {
    const Pixel zenith = mix(sky, {0, 0, 0}, 0.35f);
    const Pixel haze = mix(sky, {255, 255, 255}, 0.7f);
    const Pixel near_ground = mix({128, 120, 96}, sky, 0.15f);
    const Pixel far_ground = {62, 58, 48};
    Canvas canvas(env_map_size, env_map_size, zenith);
    for (std::uint32_t y = 0; y < env_map_size; ++y) {
        // The sine of the row's elevation: 1 straight up, -1 straight down.
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(env_map_size);
        const float up = std::sin((0.5f - v) * 3.14159265f);
        const Pixel row = up >= 0.0f ? mix(haze, zenith, std::sqrt(up)) : mix(near_ground, far_ground, std::sqrt(-up));
        for (std::uint32_t x = 0; x < env_map_size; ++x) canvas.set(x, y, row);
    }
    return canvas.bmp();
}

LegacyFileBuilder shadow_page() {
    // The 4 x 4 ordered dither's thresholds, in sixteenths.
    static constexpr std::uint8_t order[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    constexpr float centre = shadow_size / 2.0f;
    constexpr float radius = centre - 1.0f;
    Canvas canvas(shadow_size, shadow_size, {0, 0, 0});
    for (std::uint32_t y = 0; y < shadow_size; ++y) {
        for (std::uint32_t x = 0; x < shadow_size; ++x) {
            const float r = glm::length(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - centre) / radius;
            const float cover = 1.0f - smoothstep(0.3f, 1.0f, r);
            const float threshold = (static_cast<float>(order[y % 4][x % 4]) + 0.5f) / 16.0f;
            if (cover > threshold) canvas.set(x, y, mix({14, 14, 18}, {44, 44, 50}, r));
        }
    }
    return canvas.bmp();
}

LegacyFileBuilder track_picture(std::span<const glm::vec3> loop, float road_width, glm::vec2 start, Pixel ground) {
    glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& point : loop) low = glm::min(low, glm::vec2(point.x, point.z)), high = glm::max(high, glm::vec2(point.x, point.z));
    low -= road_width, high += road_width;
    const float scale = static_cast<float>(track_picture_size) / std::max(high.x - low.x, high.y - low.y);
    const glm::vec2 middle = (low + high) * 0.5f;
    const auto to_picture = [&](glm::vec2 world) {
        return glm::vec2(track_picture_size / 2.0f + (world.x - middle.x) * scale,
                         track_picture_size / 2.0f - (world.y - middle.y) * scale);
    };

    Canvas canvas(track_picture_size, track_picture_size, ground);
    for (std::uint32_t y = 0; y < track_picture_size; ++y)
        for (std::uint32_t x = 0; x < track_picture_size; ++x) canvas.set(x, y, grained(mix(ground, {0, 0, 0}, 0.2f), x, y));
    // Square ends at the corners: the straights of the loop meet edge to edge.
    const float half = road_width / 2.0f;
    glm::vec2 across_start(0.0f);
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const glm::vec2 a(loop[i].x, loop[i].z), b(loop[(i + 1) % loop.size()].x, loop[(i + 1) % loop.size()].z);
        const glm::vec2 along = glm::normalize(b - a);
        const glm::vec2 side(-along.y, along.x);
        const glm::vec2 corners[] = {a - along * half + side * half, b + along * half + side * half,
                                     b + along * half - side * half, a - along * half - side * half};
        std::array<glm::vec2, 4> drawn{};
        std::transform(std::begin(corners), std::end(corners), drawn.begin(), to_picture);
        canvas.polygon(drawn, {112, 112, 116});
        const float t = std::clamp(glm::dot(start - a, along), 0.0f, glm::length(b - a));
        if (const float d = glm::length(a + along * t - start); d < nearest) nearest = d, across_start = side;
    }
    canvas.line(to_picture(start + across_start * half), to_picture(start - across_start * half), 1.5f, {240, 240, 240});
    return canvas.bmp();
}

}  // namespace dravon_converter::sample
