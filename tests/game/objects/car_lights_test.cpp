// Car lights: the lights text, the tint at a place (within reach, at the
// reach, in a spot's cone, in a shadow box), and a level's car tinted as it
// drives through them and given its own colours back at the stop.

#include "objects/car_lights.hpp"

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "car_lights_texts.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "level/material_edits.hpp"
#include "objects_fixture.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil::objects {
namespace {

using testing::car_lights_text;

// Compares channel by channel with an absolute tolerance of 1e-4. The EXPECT does not stop the
// loop, so one wrong tint reports all its wrong channels, and `where` names the case in the
// message.
void expect_near(glm::vec3 actual, glm::vec3 expected, const std::string& where) {
    for (glm::length_t k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-4f) << where << " channel " << k;
}

TEST(CarLightTint, TheLightsThatReachAPlace) {
    const std::vector<CarLight> lights = read_car_lights(car_lights_text()).value();
    // An ASSERT, because the next line indexes the third light. The reader keeps the order of the
    // text, so that entry is the shadow box with its half size of 3.
    ASSERT_EQ(lights.size(), 3u);
    EXPECT_EQ(lights[2].half_size, glm::vec3(3.0f));
    // The places lie far enough apart that at most one light acts on each. At (0, 2, 5) the red
    // light is 5 away with reach 10: (5 / 10)² = 0.25, which leaves 0.75 of the light, and red 255
    // counts as 1, so the tint is 1 + 0.75 = 1.75. The place behind the spot is also 5 away, so
    // its direction alone rules it out. The shadow box reaches from z = 27 to 33: z = 30 is
    // halved, z = 34 is untouched.
    const struct {
        glm::vec3 at;
        glm::vec3 tint;
        const char* where;
    } cases[] = {
        {{0, 2, 5}, {1.75f, 1.0f, 1.0f}, "a quarter of the reach squared in: three quarters of the light"},
        {{0, 2, 10}, {1.0f, 1.0f, 1.0f}, "at the reach: none"},
        {{0, 2, 0}, {1.0f, 1.0f, 1.0f}, "at the light itself: none"},
        {{40, 2, 5}, {1.0f, 1.75f, 1.0f}, "straight down the spot"},
        {{40, 2, -5}, {1.0f, 1.0f, 1.0f}, "behind the spot"},
        {{0, 0, 30}, {0.5f, 0.5f, 0.5f}, "in the shadow box"},
        {{0, 0, 34}, {1.0f, 1.0f, 1.0f}, "beside the shadow box"},
    };
    for (const auto& c : cases) expect_near(car_light_tint(lights, c.at), c.tint, c.where);
}

TEST(CarLightTint, ATextThatDoesNotFitIsRefused) {
    const std::string good = car_lights_text();
    // Returns a fresh copy of the good text with the first match of `from` replaced, so the
    // variants do not build on one another. The patterns carry no spaces and write 10.0 in full
    // because they must match the compact text exactly. A pattern that no longer matches fails the
    // EXPECT, and replace() then throws on npos.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // In turn: a text cut in half, an object where the list belongs, a null number, a word for the
    // kind, a colour of two channels, and a shadow box without its half size. One bad light
    // refuses the whole text, even though the other two would read.
    const std::string broken[] = {good.substr(0, good.size() / 2), R"({"kind": 0})",
                                  with("\"reach\":10.0", "\"reach\":null"), with("\"kind\":0", "\"kind\":\"omni\""),
                                  with("\"color\":[255.0,0.0,0.0]", "\"color\":[255.0,0.0]"),
                                  with("\"half_size\":", "\"size\":")};
    for (const std::string& text : broken) EXPECT_FALSE(read_car_lights(text)) << text;
}

class CarLightLevel : public testing::LevelObjectsTest {
protected:
    CarLightLevel() {
        app.app_name = "car lights test";  // the save stays unread
        tavik::NodeItem track = testing::node_with("level", {dravon_extras::level});
        testing::set_extra(track, dravon_extras::lights, car_lights_text());
        add_root(level, track);
        car = testing::node_with("car", {dravon_extras::car});
        // z = 50 is beyond the red light's reach of 10 and the shadow box's end at 33, so the car
        // starts untinted.
        car.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
            "Transformation", glm::vec3(0.0f, 2.0f, 50.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
        // The material sits on a child of the tagged car, so the tests also show that the tint
        // goes down to the nodes below it.
        body = testing::node_with("body");
        material = testing::add_material(body);
        app::edit_material(body, [](tavik::MaterialData& m) { m.base_color = glm::vec3(0.8f); });
        testing::add_child(car, body);
        add_root(level, car);
    }
    // Places the car and runs the car lights once, without a physics step. The matrix is
    // recomputed by hand after the position is written, and the inner block gives the write lock
    // back before the update looks at the car.
    void drive_to(glm::vec3 at) {
        const tavik::ComponentItem item = tavik::component::find_transformation(car.read()->components);
        {
            auto locked = item.write();
            auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
            transformation->data_mut().position = at;
            transformation->update_matrix();
        }
        app.level.car_lights.update(engine);
    }
    glm::vec3 body_colour() { return testing::material_data(material).base_color; }

    app::App app;
    tavik::NodeItem car;
    tavik::NodeItem body;
    tavik::ComponentItem material;
};

// The tint must be worked out from the car's own colour and not from the last tinted one. Going
// from the red light to the shadow shows it: 0.8 * 0.5 = 0.4, where tinting the tinted red channel
// would give 1.4 * 0.5 = 0.7.
TEST_F(CarLightLevel, ACarTakesTheLightsOnItsWayAndItsOwnColoursAtTheStop) {
    app.scene_loaded(engine, level);
    ASSERT_EQ(app.level.car_lights.levels.size(), 1u);
    drive_to({0, 2, 50});
    expect_near(body_colour(), glm::vec3(0.8f), "far from every light");
    drive_to({0, 2, 5});
    expect_near(body_colour(), glm::vec3(0.8f * 1.75f, 0.8f, 0.8f), "in the red light");
    drive_to({0, 0, 30});
    expect_near(body_colour(), glm::vec3(0.4f), "in the shadow");
    drive_to({0, 2, 50});
    expect_near(body_colour(), glm::vec3(0.8f), "white again on leaving");
    // Back into the red light first, so that the stop has a tint to take off. From the far place
    // the colour would already be 0.8 and the check would prove nothing.
    drive_to({0, 2, 5});
    app.stop(engine);
    expect_near(body_colour(), glm::vec3(0.8f), "its own colours at the stop");
    EXPECT_TRUE(app.level.car_lights.untinted.empty());
}

TEST_F(CarLightLevel, ABrokenLightsTextLeavesTheCarsAsTheyAre) {
    const tavik::testing_support::LogWatch watch;
    // The text is swapped before scene_loaded, which is when it is read. The node is found by its
    // level tag, since the fixture keeps no handle to it.
    app::walk_nodes((*engine.scene(level))->nodes, [](const tavik::NodeItem& node) {
        if (node.read()->tags.contains(dravon_extras::level))
            testing::set_extra(node, dravon_extras::lights, std::string("[{"));
    });
    app.scene_loaded(engine, level);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "the car lights are skipped"));
    EXPECT_TRUE(app.level.car_lights.levels.empty());
    // The place that gives 1.75 times the red with a good text, so an unchanged 0.8 shows that no
    // light was kept.
    drive_to({0, 2, 5});
    expect_near(body_colour(), glm::vec3(0.8f), "no lights");
}

}  // namespace
}  // namespace tavik_quil::objects
