// The oil slicks through the real renderer: a dark disc shows on a light
// floor where a slick lies, as wide as its radius, and goes with the slick.

#include <gtest/gtest.h>

#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "game/app/node_fixture.hpp"
#include "game/objects/level_picture_fixture.hpp"
#include "weapons/oil_node.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {
namespace {

class OilPictureTest : public testing::LevelPicture {
protected:
    void SetUp() override {
        start_level({0, 8, 0.01f}, {0, -1, -0.001f}, 1.0f);
        auto access = engine.scene(level);
        tavik::Scene& scene = **access;

        tavik::NodeItem floor = tavik::Node::create("floor");
        floor.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Transformation"));
        auto mesh = tavik::ComponentItem::make_as<tavik::Mesh>("floor mesh");
        tavik::component::as<tavik::Mesh>(*mesh.write())->mesh_resource =
            tavik::RefOrValue<tavik::MeshResourceItem>::value(tavik::testing::flat_mesh(6.0f));
        floor.write()->add_component(mesh);
        testing::add_material(floor);
        floor.write()->add_instance(tavik::Instance::create_empty("self", floor));
        scene.add_node(floor);
    }
    // The slicks drawn into their node, then the level's frame.
    tavik::image::ReadbackImage draw_level() {
        {
            auto access = engine.scene(level);
            oil::draw_slicks(shots, **access);
        }
        return LevelPicture::draw_level();
    }
    // The green channel at the point of the world.
    float light_at(const tavik::image::ReadbackImage& picture, glm::vec3 point) const {
        return green(pixel_at(picture, point));
    }

    Shots shots{0, "assets", 1};
};

TEST_F(OilPictureTest, ASlickShowsDarkOnTheFloorAsWideAsItsRadiusAndGoesWithIt) {
    shots.scene_id = level;
    shots.oil_node = oil::make_oil_node();
    OilSlick slick;
    slick.position = {-1.5f, 0.0f, 0.0f};
    slick.size = 1.25f;
    slick.age = 20.0f;  // grown to its size
    shots.oil_slicks.push_back(slick);
    const tavik::image::ReadbackImage with_slick = draw_level();
    const float bare = light_at(with_slick, {1.5f, 0.0f, 0.0f});
    EXPECT_GT(bare, 100.0f) << "the light floor";
    EXPECT_LT(light_at(with_slick, {-1.5f, 0.0f, 0.0f}), bare * 0.4f) << "the slick's centre";
    EXPECT_LT(light_at(with_slick, {-1.5f, 0.0f, 1.0f}), bare * 0.4f) << "within its radius";
    EXPECT_GT(light_at(with_slick, {-1.5f, 0.0f, 1.6f}), bare * 0.8f) << "past its radius";

    shots.oil_slicks.clear();
    const tavik::image::ReadbackImage without = draw_level();
    EXPECT_GT(light_at(without, {-1.5f, 0.0f, 0.0f}), bare * 0.8f);
}

}  // namespace
}  // namespace tavik_quil::weapons
