// Golden byte layouts of the uniform records the shaders read.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "rendering/light_uniform.hpp"
#include "rendering/material_uniform.hpp"

namespace tavik {
namespace {

// Reads uniform records back as raw bytes and compares them with tables of offset and expected
// value, so a moved, swapped or resized field fails even if the C++ code still agrees with itself.
// Each layout test fills a Material or Light, converts it with the make function the renderer's
// records come from, and looks up offsets through word for integers and flags and real for floats.
// The remaining tests cover values worked out on the way: the sun's tint by elevation and the cut
// to a light capacity.
template <typename Record>
std::uint32_t word(const Record& record, std::size_t offset) {
    std::uint32_t w = 0;
    // Copying the bytes avoids the aliasing and alignment trouble of casting the address to an
    // integer pointer.
    std::memcpy(&w, reinterpret_cast<const std::byte*>(&record) + offset, sizeof w);
    return w;
}

// Counterpart of word for float fields. Comparing as float treats -0.0 and 0.0 as equal, which a
// comparison of the bits through word would not.
template <typename Record>
float real(const Record& record, std::size_t offset) {
    float f = 0.0f;
    std::memcpy(&f, reinterpret_cast<const std::byte*>(&record) + offset, sizeof f);
    return f;
}

// Nearly every number is different, so two swapped fields can't cancel out, and the flags are set
// to a mix of true and false.
TEST(MaterialUniform, EveryFieldSitsAtItsOffset) {
    Material material("golden");
    MaterialData& d = material.data;
    d.ambient_color = {0.1f, 0.2f, 0.3f};
    d.base_color = {0.4f, 0.5f, 0.6f};
    d.specular_color = {0.7f, 0.8f, 0.9f};
    d.highlight_color = {1.1f, 1.2f, 1.3f};
    d.locked_color = {1.4f, 1.5f, 1.6f};
    d.blend_mode = BlendMode::Additive;
    d.alpha = 0.25f;
    d.alpha_cutoff = 0.5f;
    d.shininess = 32.0f;
    d.reflectivity = 0.125f;
    d.refraction_index = 1.5f;
    d.ibl_diffuse_intensity = 0.75f;
    d.normal_map_strength = 2.0f;
    d.unlit_shading = true;
    d.receive_shadow = false;
    d.roughness = 0.625f;
    d.vertex_colors = false;
    d.reflection_only = true;
    d.backface_culling = false;
    d.allow_xray = false;
    d.mapping_scale = 3.0f;
    d.mapping_sharpness = 5.0f;
    d.shadow_softness = 0.0625f;
    d.no_fog = true;
    d.smooth_shading = false;
    material.set_texture(TextureItem::make(Texture::create("bricks")), TextureType::Normal);
    // The slot has to be filled by set_texture first, since the transform is reached through
    // texture_normal.
    d.texture_normal->transform = {{0.5f, 0.25f}, {2.0f, 4.0f}, 0.75f, 1};
    // A slot with its texture switched off counts as empty.
    material.set_texture(TextureItem::make(Texture::create("off")), TextureType::Roughness);
    d.texture_roughness->enabled = false;

    const MaterialUniform u = make_material_uniform(material);
    // An assertion, not an expectation: the reads below go up to byte 624 (620 + 4) and would run
    // past a shorter record.
    ASSERT_EQ(u.bytes().size(), 624u);
    // The 1.0 values at 12, 28 and 76 have no counterpart among the colours set above; they fill
    // the fourth component after a three-component colour.
    const std::vector<std::pair<std::size_t, float>> reals{
        {0, 0.1f},    {4, 0.2f},    {8, 0.3f},    {12, 1.0f},  {16, 0.4f},   {28, 1.0f},    {32, 0.7f},
        {48, 1.1f},   {64, 1.4f},   {76, 1.0f},   {84, 0.25f}, {88, 0.5f},   {92, 32.0f},   {96, 0.125f},
        {100, 1.5f},  {104, 0.75f}, {108, 2.0f},  {120, 0.625f}, {592, 3.0f}, {596, 5.0f}, {600, 0.0625f}};
    for (auto [offset, value] : reals) EXPECT_EQ(real(u, offset), value) << "offset " << offset;
    // Offset 576 holds one bit per texture slot in use. Only bit 3, the normal map, is set, which
    // shows that the disabled roughness texture adds none. The zeros from 612 to 620 are the tail
    // of the record.
    const std::vector<std::pair<std::size_t, std::uint32_t>> words{
        {80, 3}, {112, 1}, {116, 0}, {124, 0}, {576, 1u << 3}, {580, 1}, {584, 0}, {588, 0}, {604, 1}, {608, 0},
        {612, 0}, {616, 0}, {620, 0}};
    for (auto [offset, value] : words) EXPECT_EQ(word(u, offset), value) << "offset " << offset;

    // Slot 3's transform at 128 + 3 * 32; every other slot keeps the neutral one.
    const std::size_t normal = 128 + 3 * 32;
    EXPECT_EQ(real(u, normal + 0), 0.5f);
    EXPECT_EQ(real(u, normal + 4), 0.25f);
    EXPECT_EQ(real(u, normal + 8), 2.0f);
    EXPECT_EQ(real(u, normal + 12), 4.0f);
    EXPECT_EQ(real(u, normal + 16), 0.75f);
    EXPECT_EQ(word(u, normal + 20), 1u);
    // Samples the first slot, one in the middle and the last. Slot 13 starts at 128 + 13 * 32 =
    // 544 and ends at 576, right where the slot bits begin. Neutral means a scale of 1 in both
    // directions and zero bits elsewhere.
    for (std::size_t slot : {0u, 5u, 13u}) {
        const std::size_t at = 128 + slot * 32;
        EXPECT_EQ(real(u, at + 8), 1.0f) << slot;
        EXPECT_EQ(real(u, at + 12), 1.0f) << slot;
        for (std::size_t w : {0u, 4u, 16u, 20u, 24u, 28u}) EXPECT_EQ(word(u, at + w), 0u) << slot << " " << w;
    }
}

// A material left at its defaults has no cutoff value, which the record stores as plain zero bits.
// It also has no texture bits and a shininess of 150.
TEST(MaterialUniform, AnAbsentCutoffIsZero) {
    Material material("plain");
    const MaterialUniform u = make_material_uniform(material);
    EXPECT_EQ(word(u, 88), 0u);
    EXPECT_EQ(word(u, 576), 0u);
    EXPECT_EQ(real(u, 92), 150.0f);
}

// The direction goes in as (0, 0, -2) and must come out with length 1, as -1 at offset 24.
TEST(LightUniform, EveryFieldSitsAtItsOffsetAndTheTailIsZero) {
    Light light = Light::new_spot("lamp", {1, 2, 3}, {0, 0, -2}, {0.5f, 0.25f, 1.0f}, 0.5f, 4.0f, 20.0f);
    light.ground_color = {0.1f, 0.2f, 0.3f};
    light.shadow_bias = 0.002f;
    light.distance_based_intensity = true;
    const LightUniform u = make_light_uniform(light);
    const std::vector<std::pair<std::size_t, float>> reals{
        {0, 1.0f},  {4, 2.0f},  {8, 3.0f},  {12, 20.0f}, {16, 0.0f}, {20, 0.0f},  {24, -1.0f}, {28, 4.0f},
        {32, 0.5f}, {36, 0.25f}, {40, 1.0f}, {48, 0.1f}, {56, 0.3f}, {60, 0.5f}, {64, 0.002f}, {68, 0.7f}};
    for (auto [offset, value] : reals) EXPECT_EQ(real(u, offset), value) << "offset " << offset;
    const std::vector<std::pair<std::size_t, std::uint32_t>> words{
        {44, 2}, {72, 1}, {76, 1}, {80, 0xFFFFFFFF}, {84, 0}, {88, 1}};
    for (auto [offset, value] : words) EXPECT_EQ(word(u, offset), value) << "offset " << offset;
    // Five zero words, 92 to 108, fill the record up to byte 112.
    for (std::size_t offset = 92; offset < 112; offset += 4) EXPECT_EQ(word(u, offset), 0u) << offset;
}

TEST(SunTint, ColourAndIntensityFollowTheElevation) {
    struct Case {
        glm::vec3 direction;
        glm::vec3 color_factor;
        float intensity_factor;
    };
    // Rows built with sqrt(1 - y * y) are unit vectors, so their -y is directly the sine of the
    // sun's elevation. The row (0, -0.3, 0) isn't one: it normalises to straight down and gets the
    // noon colour, while the unit vector with y = -0.3 gets a blend.
    const float s30 = 0.5f;  // sin 30 degrees
    const std::vector<Case> cases{
        {{0, -1, 0}, {1.0f, 0.98f, 0.93f}, 1.0f},        // high noon
        {{0, 0, 0}, {1.0f, 0.98f, 0.93f}, 1.0f},         // no direction: straight down
        {{1, 0, 0}, {1.0f, 0.35f, 0.1f}, 0.5f},          // on the horizon
        {{0, 0.5f, 1}, {1.0f, 0.35f, 0.1f}, 0.0f},       // below it
        {{0, -0.3f, 0}, {1.0f, 0.98f, 0.93f}, 1.0f},     // normalised first
        {{std::sqrt(1 - s30 * s30), -s30, 0}, {1.0f, 0.98f, 0.93f}, 1.0f},
        {{std::sqrt(1 - 0.3f * 0.3f), -0.3f, 0}, {1.0f, 0.65f + 0.33f * 0.5f, 0.35f + 0.58f * 0.5f}, 1.0f},
        {{std::sqrt(1 - 0.075f * 0.075f), -0.075f, 0}, {1.0f, 0.35f + 0.3f * 0.5f, 0.1f + 0.25f * 0.5f}, 1.0f},
    };
    // Worked rows: at sine 0.3 green is 0.65 + 0.33 * 0.5 = 0.815, and at sine 0.075 it is 0.35 +
    // 0.3 * 0.5 = 0.5. Intensity is 0.5 on the horizon, 0 below it and already 1 at sine 0.075.
    for (const Case& c : cases) {
        const SunTint tint = sun_tint(c.direction);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(tint.color_factor[i], c.color_factor[i], 1e-5f) << c.direction.y;
        EXPECT_NEAR(tint.intensity_factor, c.intensity_factor, 1e-5f) << c.direction.y;
    }

    // Direction (1, 0, 0) puts the sun on the horizon, so white becomes 0.35 in green and the
    // intensity 2 is halved to 1.
    Light sun = Light::new_directional("sun", {}, {1, 0, 0}, {1, 1, 1}, 2.0f);
    sun.light_type = LightType::Sun;
    const LightUniform u = make_light_uniform(sun);
    EXPECT_NEAR(u.color[1], 0.35f, 1e-6f);
    EXPECT_NEAR(u.intensity, 1.0f, 1e-6f);
    sun.light_type = LightType::Directional;  // other kinds keep their colour
    EXPECT_EQ(make_light_uniform(sun).color[1], 1.0f);
}

// The x position numbers the lights 0, 1, 2. With room for two, the entry at index 1 has x = 1, so
// the first lights are kept in order and the last is dropped. A capacity of 10 gives three
// records, without filler.
TEST(PackLights, TheSurplusIsDroppedAndZeroCapacityHoldsNone) {
    std::vector<LightEntry> lights;
    for (int i = 0; i < 3; ++i)
        lights.push_back({Light::new_point("p", {float(i), 0, 0}, {1, 1, 1}, 1.0f, 5.0f), 0});
    const std::vector<LightUniform> two = pack_lights(lights, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].position[0], 1.0f);
    EXPECT_TRUE(pack_lights(lights, 0).empty());
    EXPECT_EQ(pack_lights(lights, 10).size(), 3u);
}

}  // namespace
}  // namespace tavik
