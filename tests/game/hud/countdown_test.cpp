// The countdown's poses through the last three seconds and the first one of
// the race, the projection of a model and the reader of the models' file,
// which is outside data.

#include "hud/countdown.hpp"

#include <gtest/gtest.h>

#include "game/hud/countdown_file.hpp"
#include "game/hud/overlay_reading.hpp"

namespace tavik_quil::hud {
namespace {

using testing::countdown_file;
using testing::countdown_triangles;
using testing::plain_overlay;

struct PoseCase {
    double countdown, clock;
    std::size_t model;
    double turn, distance;
};

TEST(Countdown, NumbersFlipInAndOutAndTheStartSignalFliesAtTheViewer) {
    const PoseCase cases[] = {
        {2.95, 0.0, 3, 0.0, 106.0},    // "go3" arrives from close up, not turned
        {2.05, 0.0, 3, -0.125, 256.0},  // turning in
        {1.5, 0.0, 2, 0.0, 256.0},
        {0.95, 0.0, 1, 0.125, 256.0},  // turning out
        {0.0, 0.9, 0, 0.0, 156.0},     // "gogo" in the first second of the race
        {0.0, 0.0, 1, -0.25, 256.0},   // the start itself: "go1" edge on, as just before it
    };
    for (const PoseCase& c : cases) {
        const auto pose = countdown_pose(c.countdown, c.clock);
        ASSERT_TRUE(pose) << c.countdown << " " << c.clock;
        EXPECT_EQ(pose->model, c.model) << c.countdown;
        EXPECT_NEAR(pose->turn, c.turn, 1e-6) << c.countdown;
        EXPECT_NEAR(pose->distance, c.distance, 1e-6) << c.countdown;
    }
    // Nothing before the last three seconds, nor after the first second of the race.
    EXPECT_FALSE(countdown_pose(4.0, 0.0));
    EXPECT_FALSE(countdown_pose(3.0, 0.0));
    EXPECT_FALSE(countdown_pose(0.0, 1.5));
    EXPECT_FALSE(countdown_pose(NAN, 0.0));
}

// One triangle: (0, 32, 0), (64, 32, 0), (0, 96, z_far).
CountdownTriangle triangle_at(float z, Rgba colour) {
    CountdownTriangle t;
    t.vertices = {CountdownVertex{{0, 32, z}, colour}, CountdownVertex{{64, 32, z}, colour},
                  CountdownVertex{{0, 96, z}, colour}};
    return t;
}

TEST(Countdown, AModelIsProjectedFarTrianglesFirstAndCutBehindTheViewer) {
    const Rgba near(255, 0, 0, 255), far(0, 0, 255, 255), behind(0, 255, 0, 255);
    const CountdownModel model{triangle_at(0, near), triangle_at(-300, behind), triangle_at(256, far)};
    Overlay2d overlay({{0, 0}, {800, 480}}, 1.0f, 0.0f, {});
    draw_countdown_model(overlay, model, CountdownPose{}, false);
    ASSERT_EQ(overlay.shapes().batches().size(), 1u);
    const auto& v = overlay.shapes().batches()[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    // The far one (depth 512) first; the one behind (depth -44) is left out.
    EXPECT_EQ(v[0].rgba, far);
    EXPECT_EQ(v[3].rgba, near);
    // At depth 256 a unit is 2.5 pixels, centred on a wider screen.
    EXPECT_EQ(v[3].pos, glm::vec2(400, 240));
    EXPECT_EQ(v[4].pos, glm::vec2(560, 240));
    EXPECT_EQ(v[5].pos, glm::vec2(400, 400));
    EXPECT_EQ(v[1].pos, glm::vec2(480, 240));

    Overlay2d mirrored({{0, 0}, {640, 480}}, 1.0f, 0.0f, {});
    draw_countdown_model(mirrored, {triangle_at(0, near)}, CountdownPose{}, true);
    EXPECT_EQ(mirrored.shapes().batches()[0].vertices[1].pos, glm::vec2(160, 240));

    // A quarter turn brings x into depth: (64, 32, 0) turned by 90 degrees stands 64 behind.
    Overlay2d turned({{0, 0}, {640, 480}}, 1.0f, 0.0f, {});
    draw_countdown_model(turned, {triangle_at(0, near)}, CountdownPose{0, -0.25, 256}, false);
    EXPECT_NEAR(turned.shapes().batches()[0].vertices[1].pos.x, 320, 1e-3);
}

TEST(Countdown, TheRestRowsSpanEveryModelAndLeaveOutWhatIsBehindTheViewer) {
    const auto vertex = [](float y, float z) { return CountdownVertex{{0.0f, y, z}, {255, 255, 255, 255}}; };
    CountdownModels models;
    EXPECT_FALSE(countdown_rest_rows(models).has_value());
    // At the distance of 256 a unit of y is 2.5 rows, 32 the middle of the screen.
    models.models[3].push_back({{vertex(0.0f, 0.0f), vertex(32.0f, 0.0f), vertex(40.0f, 0.0f)}});
    models.models[0].push_back({{vertex(64.0f, 0.0f), vertex(32.0f, 0.0f), vertex(-1000.0f, -300.0f)}});
    const auto rows = countdown_rest_rows(models);
    ASSERT_TRUE(rows.has_value());
    EXPECT_FLOAT_EQ(rows->first, 160.0f);
    EXPECT_FLOAT_EQ(rows->second, 320.0f);
}

TEST(Countdown, NoneInPlaygroundRaces) {
    CountdownModels models;
    models.models[3] = {triangle_at(0, Rgba(255))};
    Standings standings;
    standings.countdown = 2.5;
    Overlay2d race = plain_overlay();
    draw_countdown(race, models, standings, false);
    EXPECT_FALSE(race.shapes().empty());
    standings.settings.playground = true;
    Overlay2d playground = plain_overlay();
    draw_countdown(playground, models, standings, false);
    EXPECT_TRUE(playground.shapes().empty());
}

TEST(CountdownModels, ReadsEachModelByItsKey) {
    const auto models = read_countdown_models(testing::sample_countdown_file());
    ASSERT_TRUE(models) << models.error().to_string();
    for (const CountdownModel& model : models->models) EXPECT_EQ(model.size(), 2u);
    EXPECT_EQ(models->models[0][0].vertices[0].colour, Rgba(0, 255, 0, 255));
    EXPECT_EQ(models->models[3][0].vertices[0].colour, Rgba(255, 0, 0, 255));
    EXPECT_EQ(models->models[0][0].vertices[1].position, glm::vec3(32, 0, 0));
}

TEST(CountdownModels, OddNumbersAndVerticesCountAsZerosAndChannelsStayInRange) {
    namespace json = tavik::json;
    const json::Array triangle{
        json::Array{1, 2, 3, 300, -5, 12.7},        // channels held to 0..255
        json::Value("abc"),                         // not an array: all zeros
        json::Array{4, nullptr, "x", 1e300, true},  // missing and odd numbers are 0
    };
    const std::string file = countdown_file({{"go1", json::Array{triangle, json::Value(7), json::Array{}}}});
    const auto models = read_countdown_models(file);
    ASSERT_TRUE(models) << models.error().to_string();
    EXPECT_TRUE(models->models[0].empty());
    const CountdownModel& go1 = models->models[1];
    ASSERT_EQ(go1.size(), 3u);
    const auto& v = go1[0].vertices;
    EXPECT_EQ(v[0].position, glm::vec3(1, 2, 3));
    EXPECT_EQ(v[0].colour, Rgba(255, 0, 12, 255));
    EXPECT_EQ(v[1].position, glm::vec3(0));
    EXPECT_EQ(v[1].colour, Rgba(0, 0, 0, 255));
    EXPECT_EQ(v[2].position, glm::vec3(4, 0, 0));
    EXPECT_EQ(v[2].colour, Rgba(0, 0, 0, 255));
    // A triangle that is no list, or an empty one, is three zero vertices.
    EXPECT_EQ(go1[1].vertices[2].position, glm::vec3(0));
    EXPECT_EQ(go1[2].vertices[0].colour, Rgba(0, 0, 0, 255));
}

TEST(CountdownModels, TextThatIsNoObjectFails) {
    for (const char* text : {"", "{\"gogo\": [", "[1, 2]", "\"go\"", "{\"gogo\": [], \"gogo\": []}"})
        EXPECT_FALSE(read_countdown_models(text)) << text;
}

}  // namespace
}  // namespace tavik_quil::hud
