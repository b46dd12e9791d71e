// The weather: the level's fog values and the fog boxes as the converter
// writes them, and over a headless engine the fog a box gives while the
// camera is inside it, the garden fog of an active level, the rain falling
// about the camera and splashing on the ground, and the sky's flashes.

#include "objects/weather.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/app.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "objects_fixture.hpp"
#include "state/scene/components/transformation.hpp"
#include "weather_extras.hpp"

namespace tavik_quil::objects {
namespace {

using testing::extras_of;
using testing::fog_box_extras;
using testing::level_fog_extras;

// Tests the weather in two stages: functions that turn a node's extras into fog values and fog
// boxes, then whole effects run frame by frame over a headless engine. For the second stage the
// fixture builds a level node with fog values and a camera; a test adds markers, calls
// app.scene_loaded to gather them into weather.scenes, and advances time with frames. Results are
// read from engine.fog(), the rain's drops or the sky's material. Markers go in before
// scene_loaded, and app.stop is expected to undo garden fog, rain and flashes.
TEST(LevelFogValues, TheConvertedValuesAndTheDefaultsForBrokenOnes) {
    const LevelFog read = read_level_fog(extras_of(level_fog_extras()));
    EXPECT_TRUE(read.refused.empty());
    EXPECT_TRUE(read.fog.on);
    EXPECT_NEAR(read.fog.color.g, 0.2158605f, 1e-6f);
    EXPECT_EQ(read.fog.density, 0.05f);
    EXPECT_EQ(read.fog.start, 2.0f);
    EXPECT_EQ(read.fog.end, 60.0f) << "complete at the far clip";

    const LevelFog none = read_level_fog({});
    EXPECT_TRUE(none.refused.empty()) << "a level without fog values is no fault";
    EXPECT_EQ(none.fog.color, default_fog_color);
    EXPECT_EQ(none.fog.density, default_fog_density);
    EXPECT_EQ(none.fog.end, 0.0f);

    struct Case {
        const char* key;
        tavik::ExtraValue value;
    };
    // The cases cover text in place of a number, a colour channel on either side of 0 to 1, a
    // density of zero, values that are not finite, and a negative far clip.
    const Case broken[] = {{"fog_color_r", std::string("grey")}, {"fog_color_g", 1.5}, {"fog_color_b", -0.1},
                           {"fog_density", 0.0},                  {"fog_density", std::nan("")},
                           {"fog_start", HUGE_VAL},               {"far_clip", -5.0}};
    for (const Case& c : broken) {
        // Each case starts from good extras and spoils one key, so exactly one refusal is due and
        // it must carry that key's name.
        tavik::Extras extras = extras_of(level_fog_extras());
        extras.set(c.key, c.value);
        const LevelFog bad = read_level_fog(extras);
        ASSERT_EQ(bad.refused.size(), 1u) << c.key;
        EXPECT_EQ(bad.refused[0], c.key);
        // Naming the key is not enough: the refused NaN or infinity must also be kept out of the
        // fog that is returned.
        for (const float number : {bad.fog.color.r, bad.fog.color.g, bad.fog.color.b, bad.fog.density, bad.fog.start,
                                   bad.fog.end})
            EXPECT_TRUE(std::isfinite(number)) << c.key;
        EXPECT_GT(bad.fog.density, 0.0f) << c.key;
    }
}

TEST(FogBoxValues, HalfSizesInHundredthsAndNoBoxWithoutThem) {
    // The ranges are half sizes: 300 hundredths are 3 m to either side of the centre, so x runs
    // from 10 - 3 = 7 to 10 + 3 = 13.
    const auto box = read_fog_box(extras_of(fog_box_extras(300, 200, 500)), {10.0f, 0.0f, 0.0f});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->min, glm::vec3(7.0f, -2.0f, -5.0f));
    EXPECT_EQ(box->max, glm::vec3(13.0f, 2.0f, 5.0f));
    EXPECT_TRUE(inside(*box, {12.9f, 1.9f, -4.9f}));
    EXPECT_FALSE(inside(*box, {13.1f, 0.0f, 0.0f}));

    // A half size of zero or below gives no box, and neither does a missing one or one stored as
    // text; no default steps in.
    EXPECT_FALSE(read_fog_box(extras_of(fog_box_extras(300, 0, 500)), {}));
    EXPECT_FALSE(read_fog_box(extras_of(fog_box_extras(300, -200, 500)), {}));
    EXPECT_FALSE(read_fog_box(extras_of(R"({"dravon_param_x_range": 300, "dravon_param_y_range": 300})"), {}));
    EXPECT_FALSE(read_fog_box(extras_of(R"({"dravon_param_x_range": 3, "dravon_param_y_range": 3,
                                            "dravon_param_z_range": "3"})"), {}));
    // A NaN centre would give NaN corners, and comparisons with those are always false.
    EXPECT_FALSE(read_fog_box(extras_of(fog_box_extras(300, 200, 500)), {NAN, 0.0f, 0.0f}));
}

// A level with its fog values, one camera, and the weather markers a test adds.
class WeatherLevel : public testing::LevelObjectsTest {
protected:
    // The base class is constructed first, so engine and level can already be used here.
    WeatherLevel() {
        tavik::NodeItem track = testing::node_with("level", {dravon_extras::level});
        track.write()->extras = extras_of(level_fog_extras());
        add_root(level, track);
        if (auto access = engine.scene(level)) {
            tavik::Camera camera("player");
            camera.data.eye_pos = {0.0f, 2.0f, 0.0f};
            (*access)->cameras.push_back(std::move(camera));
        }
    }
    tavik::NodeItem marker(const std::string& name, ObjectType type, glm::vec3 at, const std::string& extras = "{}") {
        tavik::NodeItem node = testing::object_node(name, static_cast<std::int64_t>(type));
        // Entries are inserted one by one instead of replacing the whole set, which keeps those
        // that object_node gave the node.
        for (const auto& [key, entry] : extras_of(extras)) node.write()->extras.insert(key, entry);
        node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
            "Transformation", at, glm::vec3(0.0f), glm::vec3(1.0f)));
        add_root(level, node);
        return node;
    }
    void move_camera(glm::vec3 eye) {
        if (auto access = engine.scene(level)) (*access)->cameras[0].data.eye_pos = eye;
    }
    // Only the weather is advanced, not the whole app. A dt of 0 runs an update in which no time
    // passes.
    void frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) app.level.weather.update(engine, app.level.particles, dt);
    }

    app::App app;
};

TEST_F(WeatherLevel, AFogBoxFogsThePictureOnlyWhileTheCameraIsInside) {
    // Half sizes of 10, 5 and 10 m about z = -30 give a box from z = -40 to -20 and y = -5 to 5.
    // The camera starts outside it at z = 0.
    marker("fog_box_000", ObjectType::FogBox, {0.0f, 0.0f, -30.0f}, fog_box_extras(1000, 500, 1000));
    // The watch has to exist before scene_loaded, which is where the warning about the flat second
    // box is logged.
    const tavik::testing_support::LogWatch watch;
    marker("fog_box_001", ObjectType::FogBox, {0.0f, 0.0f, 30.0f}, fog_box_extras(1000, 0, 1000));
    app.scene_loaded(engine, level);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "1 fog boxes without ranges above 0 are left out"));
    ASSERT_EQ(app.level.weather.scenes.size(), 1u);

    const tavik::DistanceFog before = engine.fog();
    frames(1);
    EXPECT_FALSE(engine.fog().on) << "the camera is outside";

    move_camera({0.0f, 2.0f, -25.0f});
    frames(1);
    const tavik::DistanceFog inside = engine.fog();
    EXPECT_TRUE(inside.on) << "the camera entered the box";
    EXPECT_NEAR(inside.color.r, 0.2158605f, 1e-6f);
    EXPECT_EQ(inside.density, 0.05f);
    EXPECT_EQ(inside.start, 2.0f);
    EXPECT_EQ(inside.end, 60.0f);

    // The refused box would have reached from z = 20 to 40, so clear air at z = 25 also shows that
    // it was left out.
    move_camera({0.0f, 2.0f, 25.0f});
    frames(1);
    EXPECT_EQ(engine.fog(), before) << "left it: the fog in force before";

    move_camera({0.0f, 2.0f, -30.0f});
    frames(1);
    EXPECT_TRUE(engine.fog().on);
    // The camera stays in the middle of the box, so only the level's being inactive can turn the
    // fog off.
    set_active(level, false);
    frames(1);
    EXPECT_EQ(engine.fog(), before) << "a level not shown fogs nothing";
}

TEST_F(WeatherLevel, GardenFogLastsWhileTheLevelIsActiveAndTheStopPutsTheFogBack) {
    marker("garden_fog_000", ObjectType::GardenFog, {});
    app.scene_loaded(engine, level);
    const tavik::DistanceFog before = engine.fog();
    frames(3);
    EXPECT_TRUE(engine.fog().on);
    EXPECT_EQ(engine.fog().end, 60.0f);
    app.stop(engine);
    EXPECT_EQ(engine.fog(), before);
    EXPECT_TRUE(app.level.weather.scenes.empty());
}

TEST_F(WeatherLevel, ALevelWithoutWeatherGetsNoEntry) {
    // A sound marker is a level object but no weather, and the level node's fog values alone do
    // not make an entry either.
    marker("sound", ObjectType::Sound3d, {});
    app.scene_loaded(engine, level);
    EXPECT_TRUE(app.level.weather.scenes.empty());
}

TEST_F(WeatherLevel, RainFallsAboutTheCameraAndSplashesOnTheGround) {
    marker("rain_000", ObjectType::Rain, {});
    app.scene_loaded(engine, level);
    app.level.weather.rng = 7;
    frames(1, 0.0f);
    // This refers into weather.scenes, which app.stop empties, so it must not be used after the
    // stop below.
    const Rain& rain = *app.level.weather.scenes.at(0).rain;
    ASSERT_EQ(rain.drops.size(), rain_drops) << "the whole height filled at once";
    ASSERT_TRUE(rain.node);
    EXPECT_EQ(rain.node->node.read()->instances.size(), rain_drops) << "a streak a drop";
    EXPECT_EQ(rain.splashes, 0u) << "frozen: nothing falls";

    // A copy is needed because the drops change in place behind the reference.
    const std::vector<RainDrop> start = rain.drops;
    // A drop from high up is picked so that it is still falling after 0.1 s; one that reached the
    // ground would break the plain speed times time sum.
    const auto high = std::find_if(start.begin(), start.end(), [](const RainDrop& d) { return d.position.y > 1.5f; });
    ASSERT_NE(high, start.end());
    const auto index = static_cast<std::size_t>(high - start.begin());
    frames(1, 0.1f);
    EXPECT_NEAR(rain.drops[index].position.y, high->position.y - rain_speed * 0.1f, 1e-4f);

    frames(120);  // two seconds: every drop has reached the ground at least once
    // More splashes than drops means that at least one drop landed twice, so drops are used again
    // after landing.
    EXPECT_GT(rain.splashes, rain_drops);
    EXPECT_GT(app.level.particles.live_count(), 0u) << "the splashes";
    for (const RainDrop& drop : rain.drops) {
        EXPECT_LE(std::abs(drop.position.x), rain_half_width);
        EXPECT_LE(std::abs(drop.position.z), rain_half_width);
        EXPECT_GE(drop.position.y, 0.0f) << "none under the ground";
        ASSERT_TRUE(drop.ground) << "the ground plane is under every drop";
        EXPECT_NEAR(*drop.ground, 0.0f, 0.01f);
    }

    move_camera({100.0f, 2.0f, 0.0f});
    // One frame must bring all drops along after a jump of 100 m, far too short a time for the old
    // ones to fall out.
    frames(1);
    for (const RainDrop& drop : rain.drops) EXPECT_NEAR(drop.position.x, 100.0f, rain_half_width) << "follows";

    app.stop(engine);
    auto access = engine.scene(level);
    // The marker is called "rain_000", so an exact match on "rain" finds only the node that holds
    // the streaks.
    for (const tavik::NodeItem& root : (*access)->nodes) EXPECT_NE(root.read()->name, "rain");
}

TEST_F(WeatherLevel, LightningFlashesTheSkyNowAndThen) {
    tavik::NodeItem sky = testing::node_with("skybox", {dravon_extras::skybox});
    tavik::NodeItem face = testing::node_with("sky_ft");
    // The material sits on a child of the tagged node, so a flash has to reach the nodes below the
    // sky box too.
    testing::add_child(sky, face);
    const tavik::ComponentItem material = testing::add_material(face);
    tavik::component::as<tavik::Material>(*material.write())->data.base_color = glm::vec3(0.2f, 0.2f, 0.4f);
    add_root(level, sky);
    marker("lightning_000", ObjectType::Lightning, {});
    app.scene_loaded(engine, level);
    app.level.weather.rng = 11;

    int flashes = 0;
    bool flashing = false;
    float brightest = 0.0f;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        frames(1);
        const float blue = testing::material_data(material).base_color.b;
        // The resting blue is 0.4; the small margin keeps rounding from looking like a flash.
        const bool now = blue > 0.4001f;
        brightest = std::max(brightest, blue);
        // Only the change from dark to lit is counted, so a flash that lasts several frames counts
        // once.
        if (now && !flashing) ++flashes;
        flashing = now;
    }
    EXPECT_GE(flashes, 2) << "one at least every " << max_flash_wait + flash_seconds << " s";
    EXPECT_LE(flashes, 9) << "none sooner than " << min_flash_wait << " s after the last";
    EXPECT_GT(brightest, 0.4f * (flash_brightness - 0.5f));

    app.stop(engine);
    // The comparison is exact, so the first colour itself must come back, without rounding left
    // over from the brightening.
    EXPECT_EQ(testing::material_data(material).base_color, glm::vec3(0.2f, 0.2f, 0.4f)) << "its own colour again";
}

}  // namespace
}  // namespace tavik_quil::objects
