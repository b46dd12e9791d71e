// A car lit through the real renderer: a grey box of a car reads redder in
// the picture once it stands in a red level light.

#include <gtest/gtest.h>

#include "app/material_edits.hpp"
#include "car_lights_texts.hpp"
#include "engine/rendering/lit_scene_fixture.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "game/app/node_fixture.hpp"
#include "interface/engine.hpp"
#include "objects/car_lights.hpp"
#include "rendering/camera_viewport.hpp"
#include "state/state.hpp"

namespace tavik_quil::objects {
namespace {

class CarLightsPictureTest : public tavik::testing::LitSceneFixture {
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
        camera.data.eye_pos = {0, 6, 9};
        camera.data.dir = {0, -6, -4};
        camera.data.fovy = 1.2f;
        tavik::camera::set_viewport_and_resolution(camera.data, {0, 0, 1, 1}, size, size);
        scene.cameras.push_back(std::move(camera));

        tavik::NodeItem track = testing::node_with("level", {"dravon_level"});
        testing::set_extra(track, "dravon_lights", testing::car_lights_text());
        scene.add_node(track);

        // A two-metre box of a car at (0, 1, 5), half the red light's reach from it.
        car = testing::node_with("car", {"dravon_car"});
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
    static tavik::Rendering settings() {
        tavik::Rendering rendering;
        rendering.occlusion_culling = false;
        return rendering;
    }

    tavik::image::ReadbackImage draw_level() {
        state.write()->update(0, 1.0f, ++frame_number);
        auto access = engine.scene(level);
        tavik::Scene& scene = **access;
        renderer->update(scene, settings());
        tavik::Scene* scenes[] = {&scene};
        render_state->update(stores, scenes, renderer->draw_lists().materials);
        renderer->render_camera({target, {}, size, size}, scene, *render_state, 3);
        camera = scene.cameras[0].data;
        return device->read_texture(target);
    }
    // Red over green at the point of the world.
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
    tavik::NodeItem car;
    tavik::CameraData camera;
    std::uint64_t frame_number = 0;
    CarLights lights;
};

TEST_F(CarLightsPictureTest, ACarInTheRedLightShowsRed) {
    const glm::vec3 roof{0.0f, 2.0f, 5.0f};
    const tavik::image::ReadbackImage unlit = draw_level();
    EXPECT_NEAR(redness_at(unlit, roof), 1.0f, 0.1f) << "grey before the lights";

    lights.setup(engine, level);
    lights.update(engine);
    const tavik::image::ReadbackImage lit = draw_level();
    // Red 1.74 times green in linear light; the picture holds it sRGB-encoded, about 1.29.
    EXPECT_GT(redness_at(lit, roof), 1.2f) << "three quarters of the red light on it";

    lights.clear();
    const tavik::image::ReadbackImage again = draw_level();
    EXPECT_NEAR(redness_at(again, roof), 1.0f, 0.1f) << "grey again";
}

}  // namespace
}  // namespace tavik_quil::objects
