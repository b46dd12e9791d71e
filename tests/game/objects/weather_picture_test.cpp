// The weather through the real renderer: the rain's see-through streaks show
// in the picture, a flash lights the sky box, and the garden fog greys the far part
// of the level while the near part keeps its colour.

#include <gtest/gtest.h>

#include <utility>

#include "core/extras_keys.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "game/app/node_fixture.hpp"
#include "game/objects/level_picture_fixture.hpp"
#include "level/object_type.hpp"
#include "objects/particles/particles.hpp"
#include "objects/weather.hpp"
#include "state/scene/components/transformation.hpp"
#include "weather_extras.hpp"

namespace tavik_quil::objects {
namespace {

// Draws small levels through the renderer and judges the weather by the colours of the pixels read
// back. The fixture sets up a camera and a level node with fog values; a test adds panels and a
// marker, then weather.scene_loaded takes up the marker, update advances the effect and draw_level
// gives the picture. Every marker is added before scene_loaded. A picture drawn before the weather
// starts is the reference for the later ones, and after stop the sky and fog tests expect that
// look again.
class WeatherPictureTest : public testing::LevelPicture {
protected:
    void SetUp() override {
        // From 2 m up, looking level along -z.
        start_level({0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 1.2f);
        tavik::NodeItem track = testing::node_with("level", {dravon_extras::level});
        track.write()->extras = testing::extras_of(testing::level_fog_extras());
        add(track);
    }
    void add(const tavik::NodeItem& node) {
        auto access = engine.scene(level);
        (*access)->add_node(node);
    }
    void add_marker(ObjectType type) { add(testing::object_node("marker", static_cast<std::int64_t>(type))); }

    // An unlit square of side 2 × half facing the camera, centred at `at`.
    tavik::NodeItem add_panel(const std::string& name, glm::vec3 at, float half, glm::vec3 color,
                              std::initializer_list<const char*> tags = {}) {
        tavik::NodeItem panel = testing::node_with(name, tags);
        panel.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
            "Transformation", at, glm::vec3(0.0f), glm::vec3(1.0f)));
        auto mesh = tavik::ComponentItem::make_as<tavik::Mesh>(name + " mesh");
        // Two triangles share the diagonal from corner 0 to corner 2. The square lies in the plane
        // z = 0, so unrotated it faces a camera that looks along -z.
        tavik::component::as<tavik::Mesh>(*mesh.write())->mesh_resource =
            tavik::RefOrValue<tavik::MeshResourceItem>::value(tavik::testing::mesh_of(
                {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}}, {{0, 1, 2}, {0, 2, 3}}));
        panel.write()->add_component(mesh);
        const tavik::ComponentItem material = testing::add_material(panel);
        {
            auto locked = material.write();
            tavik::MaterialData& data = tavik::component::as<tavik::Material>(*locked)->data;
            data.base_color = color;
            // Without shading the pixels show the base colour itself, so a change between two
            // pictures comes from the weather and not from lights.
            data.unlit_shading = true;
            data.backface_culling = false;
        }
        panel.write()->add_instance(tavik::Instance::create_empty("self", panel));
        add(panel);
        return panel;
    }
    // Blue is in the lowest byte, so shift 0 reads blue, 8 green and 16 red: 0x00CC3311 gives 17,
    // 51 and 204, and a brightness of 272 out of at most 765.
    static int channel(std::uint32_t bgra, int shift) { return static_cast<int>((bgra >> shift) & 0xFF); }
    static int brightness(std::uint32_t bgra) { return channel(bgra, 0) + channel(bgra, 8) + channel(bgra, 16); }

    // A wall of the colour 20 m ahead, drawn before the rain starts and with its first streaks.
    std::pair<tavik::image::ReadbackImage, tavik::image::ReadbackImage> rain_before_wall(glm::vec3 color) {
        add_panel("wall", {0.0f, 2.0f, -20.0f}, 20.0f, color);
        add_marker(ObjectType::Rain);
        // The marker is already in the level but scene_loaded has not run yet, so this picture has
        // the wall and no rain.
        tavik::image::ReadbackImage dry = draw_level();
        weather.scene_loaded(engine, level);
        weather.rng = 5;
        // A step of zero seconds puts the drops in the air without letting them fall, so with the
        // fixed rng the streaks do not depend on timing.
        weather.update(engine, particles, 0.0f);
        return {std::move(dry), draw_level()};
    }

    Weather weather;
    particles::Particles particles;
};

TEST_F(WeatherPictureTest, TheRainsStreaksShow) {
    const auto [dry, wet] = rain_before_wall(glm::vec3(0.02f));
    std::size_t streak_pixels = 0;
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            // The rise is summed over three channels, so 60 is an average of 20 in each, which
            // keeps small differences between the pictures from counting as streaks.
            if (brightness(wet.at(x, y)) > brightness(dry.at(x, y)) + 60) ++streak_pixels;
        }
    }
    EXPECT_GT(streak_pixels, 8u) << "light streaks over the dark wall";
    EXPECT_LT(streak_pixels, size * size / 4) << "thin streaks, not a sheet";
}

TEST_F(WeatherPictureTest, TheWallShowsThroughTheRainsStreaks) {
    // A red wall: a solid streak would be paler in red than in green, a
    // see-through one keeps the wall's red over its green.
    const auto [dry, wet] = rain_before_wall({0.8f, 0.05f, 0.05f});
    std::size_t streak_pixels = 0;
    std::size_t solid_pixels = 0;
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const std::uint32_t pixel = wet.at(x, y);
            // Green tells a streak from the wall because the wall has little of it, while its
            // strong red would hide a pale streak.
            if (channel(pixel, 8) <= channel(dry.at(x, y), 8) + 30) continue;
            ++streak_pixels;
            // A pixel with red 230 and green 150 still shows the wall, as 230 is above 165; one
            // with 200 in both counts as solid.
            if (channel(pixel, 16) <= channel(pixel, 8) + 15) ++solid_pixels;
        }
    }
    // Without this check a picture with no rain at all would pass the next one, since it has no
    // solid pixels either.
    EXPECT_GT(streak_pixels, 8u) << "the streaks show before the wall";
    EXPECT_EQ(solid_pixels, 0u) << "streak pixels that hide the wall's red";
}

TEST_F(WeatherPictureTest, AFlashLightsTheSky) {
    add_panel("skybox", {0.0f, 2.0f, -40.0f}, 40.0f, {0.05f, 0.05f, 0.15f}, {dravon_extras::skybox});
    add_marker(ObjectType::Lightning);
    const glm::vec3 sky{0.0f, 2.0f, -40.0f};
    weather.scene_loaded(engine, level);
    weather.rng = 3;
    const int before = brightness(pixel_at(draw_level(), sky));
    // The loop ends on the frame that sets flash_age, so the picture below is taken while the
    // flash is on. It gives up after 12 s of frames.
    for (int frame = 0; frame < 60 * 12 && !weather.scenes[0].flashes->flash_age; ++frame)
        weather.update(engine, particles, 1.0f / 60.0f);
    ASSERT_TRUE(weather.scenes[0].flashes->flash_age) << "a flash within the longest wait";
    const int lit = brightness(pixel_at(draw_level(), sky));
    EXPECT_GT(lit, before + 100) << "the sky flashes";

    // The flash has only just begun, so stop has to put the sky's colour back in the middle of it.
    weather.stop(engine);
    EXPECT_NEAR(brightness(pixel_at(draw_level(), sky)), before, 3) << "dark again";
}

TEST_F(WeatherPictureTest, GardenFogGreysTheFar) {
    const glm::vec3 red{0.8f, 0.05f, 0.05f};
    add_panel("far wall", {0.0f, 2.0f, -55.0f}, 40.0f, red);
    // The post stands 1 m beyond the fog's start at 2 m, the wall 5 m short of its end at 60 m.
    add_panel("near post", {0.0f, 2.0f, -3.0f}, 0.4f, red);
    add_marker(ObjectType::GardenFog);
    // Sampled 10 m to the side because the post hides the middle: 0.4 m at a distance of 3 m
    // covers about 7.3 m at 55 m.
    const glm::vec3 far{10.0f, 2.0f, -55.0f};
    const glm::vec3 near{0.0f, 2.0f, -3.0f};
    const tavik::image::ReadbackImage clear = draw_level();
    EXPECT_GT(redness_at(clear, far), 3.0f) << "red without fog";

    weather.scene_loaded(engine, level);
    weather.update(engine, particles, 1.0f / 60.0f);
    const tavik::image::ReadbackImage foggy = draw_level();
    EXPECT_NEAR(redness_at(foggy, far), 1.0f, 0.3f) << "the far wall in the grey fog";
    EXPECT_GT(redness_at(foggy, near), 3.0f) << "the near post keeps its red";

    weather.stop(engine);
    EXPECT_GT(redness_at(draw_level(), far), 3.0f) << "clear again at the stop";
}

}  // namespace
}  // namespace tavik_quil::objects
