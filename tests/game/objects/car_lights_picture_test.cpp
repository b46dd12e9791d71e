// A car lit through the real renderer: a grey box of a car reads redder in
// the picture once it stands in a red level light.

#include <gtest/gtest.h>

#include "car_lights_texts.hpp"
#include "core/extras_keys.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "game/app/node_fixture.hpp"
#include "game/objects/level_picture_fixture.hpp"
#include "level/material_edits.hpp"
#include "objects/car_lights.hpp"

namespace tavik_quil::objects {
namespace {

class CarLightsPictureTest : public testing::LevelPicture {
protected:
    void SetUp() override {
        start_level({0, 6, 9}, {0, -6, -4}, 1.2f);
        auto access = engine.scene(level);
        tavik::Scene& scene = **access;

        tavik::NodeItem track = testing::node_with("level", {dravon_extras::level});
        testing::set_extra(track, dravon_extras::lights, testing::car_lights_text());
        scene.add_node(track);

        // A two-metre box of a car at (0, 1, 5), half the red light's reach from it.
        car = testing::node_with("car", {dravon_extras::car});
        car.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
            "Transformation", glm::vec3(0.0f, 1.0f, 5.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
        auto mesh = tavik::ComponentItem::make_as<tavik::Mesh>("car mesh");
        tavik::component::as<tavik::Mesh>(*mesh.write())->mesh_resource =
            tavik::RefOrValue<tavik::MeshResourceItem>::value(tavik::testing::mesh_of(
                {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},
                {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                 {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}}));
        car.write()->add_component(mesh);
        testing::add_material(car);
        app::edit_material(car, [](tavik::MaterialData& m) { m.base_color = glm::vec3(0.4f); });
        car.write()->add_instance(tavik::Instance::create_empty("self", car));
        scene.add_node(car);
    }

    tavik::NodeItem car;
    CarLights lights;
};

TEST_F(CarLightsPictureTest, ACarInTheRedLightShowsRed) {
    const glm::vec3 roof{0.0f, 2.0f, 5.0f};
    const tavik::image::ReadbackImage unlit = draw_level();
    EXPECT_NEAR(redness_at(unlit, roof), 1.0f, 0.1f) << "grey before the lights";

    lights.scene_loaded(engine, level);
    lights.update(engine);
    const tavik::image::ReadbackImage lit = draw_level();
    // Red 1.74 times green in linear light; the picture holds it sRGB-encoded, about 1.29.
    EXPECT_GT(redness_at(lit, roof), 1.2f) << "three quarters of the red light on it";

    lights.stop(engine);
    const tavik::image::ReadbackImage again = draw_level();
    EXPECT_NEAR(redness_at(again, roof), 1.0f, 0.1f) << "grey again";
}

}  // namespace
}  // namespace tavik_quil::objects
