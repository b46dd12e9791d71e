// A laser beam through the real renderer: the frame's stretch to the level's
// wall shows as red where the short beam left the ground bare.

#include <gtest/gtest.h>

#include "engine/rendering/lit_scene_fixture.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "game/app/node_fixture.hpp"
#include "interface/engine.hpp"
#include "objects/lasers.hpp"
#include "rendering/camera_viewport.hpp"
#include "state/state.hpp"

namespace tavik_quil::objects {
namespace {

class LaserPictureTest : public tavik::testing::LitSceneFixture {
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
        camera.data.eye_pos = {0, 6, 2};
        camera.data.dir = {0, -6, -4};
        camera.data.fovy = 1.2f;
        tavik::camera::set_viewport_and_resolution(camera.data, {0, 0, 1, 1}, size, size);
        scene.cameras.push_back(std::move(camera));

        // A unit beam along −z from the origin, a metre wide; the wall that ends it at z = -4.5.
        beam = testing::object_node("beam", 33);
        testing::set_extra(beam, "dravon_param_width", std::int64_t{84});  // 84 × 0.012 m
        beam.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Transformation"));
        auto mesh = tavik::ComponentItem::make_as<tavik::Mesh>("beam mesh");
        tavik::component::as<tavik::Mesh>(*mesh.write())->mesh_resource =
            tavik::RefOrValue<tavik::MeshResourceItem>::value(tavik::testing::mesh_of(
                {{-0.5f, -0.5f, -1}, {0.5f, -0.5f, -1}, {-0.5f, 0.5f, -1}, {0.5f, 0.5f, -1},
                 {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
                {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                 {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}}));
        beam.write()->add_component(mesh);
        testing::add_material(beam);
        beam.write()->add_instance(tavik::Instance::create_empty("self", beam));
        scene.add_node(beam);
        const tavik::NodeItem wall =
            tavik::testing::physics_node("wall", tavik::testing::box_mesh(glm::vec3(2.0f, 2.0f, 0.5f)),
                                         tavik::testing::static_body(tavik::ColliderShape::Box), {0, 0, -5});
        scene.physics_world = std::make_unique<tavik::BulletPhysicsWorld>(tavik::testing::weightless());
        scene.physics_world->add_nodes({wall});
    }
    static tavik::Rendering settings() {
        tavik::Rendering rendering;
        rendering.occlusion_culling = false;
        return rendering;
    }

    // One frame step of the state (the node update places the instances), then the picture.
    tavik::image::ReadbackImage draw_level() {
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
    // Red over green at the point of the world: 2 and more for the glowing beam.
    float redness_at(const tavik::image::ReadbackImage& picture, glm::vec3 point) const {
        const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1);
        const tavik::PixelViewport v = tavik::viewport_pixels(camera.viewport, size, size);
        const std::uint32_t pixel =
            picture.at(static_cast<std::uint32_t>(v.x + (clip.x / clip.w * 0.5f + 0.5f) * v.width),
                       static_cast<std::uint32_t>(v.y + (0.5f - clip.y / clip.w * 0.5f) * v.height));
        const auto green = static_cast<float>((pixel >> 8) & 0xFF);
        return static_cast<float>(red(pixel)) / std::max(green, 1.0f);
    }

    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    std::uint32_t level = 0;
    tavik::NodeItem beam;
    tavik::CameraData camera;
    std::uint64_t frame_number = 0;
    Lasers lasers;
};

TEST_F(LaserPictureTest, TheBeamReachesTheWallInTheFrameItIsMeasured) {
    lasers.setup(engine, level);
    const tavik::image::ReadbackImage short_beam = draw_level();
    EXPECT_GT(redness_at(short_beam, {0, 0.5f, -0.5f}), 2.0f) << "the unit beam glows red";
    EXPECT_LT(redness_at(short_beam, {0, 0.5f, -3.0f}), 1.5f) << "nothing there yet";

    std::uint32_t spark_state = 1;
    lasers.update(engine, 1.0f / 60.0f, spark_state, {});
    ASSERT_TRUE(lasers.beams[0].length);
    EXPECT_NEAR(*lasers.beams[0].length, 4.5f, 1e-3f);
    const tavik::image::ReadbackImage long_beam = draw_level();
    EXPECT_GT(redness_at(long_beam, {0, 0.5f, -0.5f}), 2.0f);
    EXPECT_GT(redness_at(long_beam, {0, 0.5f, -3.0f}), 2.0f) << "stretched to the wall";
}

}  // namespace
}  // namespace tavik_quil::objects
