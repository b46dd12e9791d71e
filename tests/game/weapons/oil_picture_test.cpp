// The oil slicks through the real renderer: a dark disc shows on a light
// floor where a slick lies, as wide as its radius, and goes with the slick.

#include <gtest/gtest.h>

#include "engine/rendering/lit_scene_fixture.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "game/app/node_fixture.hpp"
#include "interface/engine.hpp"
#include "rendering/camera_viewport.hpp"
#include "state/state.hpp"
#include "weapons/oil_node.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {
namespace {

class OilPictureTest : public tavik::testing::LitSceneFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        start_renderer(96, settings());
        level = engine.add_scene("level");
        auto access = engine.scene(level);
        tavik::Scene& scene = **access;
        scene.active = true;
        scene.lights.push_back({tavik::Light::new_hemispheric("sky", {0, 1, 0}, {1, 1, 1}, {0, 0, 0}, 1.0f)});
        tavik::Camera camera("above");
        camera.data.eye_pos = {0, 8, 0.01f};
        camera.data.dir = {0, -1, -0.001f};
        camera.data.fovy = 1.0f;
        tavik::camera::set_viewport_and_resolution(camera.data, {0, 0, 1, 1}, size, size);
        scene.cameras.push_back(std::move(camera));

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
    static tavik::Rendering settings() {
        tavik::Rendering rendering;
        rendering.occlusion_culling = false;
        return rendering;
    }
    tavik::image::ReadbackImage draw_level() {
        {
            auto access = engine.scene(level);
            oil::draw_slicks(shots, **access);
        }
        state.write()->update(0, 1.0f, ++frame_number);
        auto access = engine.scene(level);
        tavik::Scene& scene = **access;
        renderer->update(scene, settings());
        tavik::Scene* scenes[] = {&scene};
        render_state->update(stores, scenes, renderer->draw_lists().materials);
        stats = renderer->render_camera({target, {}, size, size}, scene, *render_state, 3);
        camera = scene.cameras[0].data;
        return device->read_texture(target);
    }
    // The green channel at the point of the world.
    float light_at(const tavik::image::ReadbackImage& picture, glm::vec3 point) const {
        const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1);
        const tavik::PixelViewport v = tavik::viewport_pixels(camera.viewport, size, size);
        const std::uint32_t pixel =
            picture.at(static_cast<std::uint32_t>(v.x + (clip.x / clip.w * 0.5f + 0.5f) * v.width),
                       static_cast<std::uint32_t>(v.y + (0.5f - clip.y / clip.w * 0.5f) * v.height));
        return static_cast<float>((pixel >> 8) & 0xFF);
    }

    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    std::uint32_t level = 0;
    tavik::CameraData camera;
    std::uint64_t frame_number = 0;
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
