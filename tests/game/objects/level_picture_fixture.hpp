#pragma once
// A level scene of the game drawn through the real renderer from one camera:
// the picture tests of level objects and shots build their nodes in it, draw a
// frame after the state's node update and read the pixel of a world point.

#include <algorithm>
#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/rendering/lit_scene_fixture.hpp"
#include "interface/engine.hpp"
#include "rendering/camera_viewport.hpp"
#include "state/state.hpp"

namespace tavik_quil::testing {

class LevelPicture : public tavik::testing::LitSceneFixture {
protected:
    // The renderer, and the active level scene lit by a white sky and seen by
    // the camera "above" from `eye` along `dir`.
    void start_level(glm::vec3 eye, glm::vec3 dir, float fovy) {
        GpuFixture::SetUp();
        start_renderer(96, settings());
        level = engine.add_scene("level");
        auto access = engine.scene(level);
        tavik::Scene& scene = **access;
        scene.active = true;
        scene.lights.push_back({tavik::Light::new_hemispheric("sky", {0, 1, 0}, {1, 1, 1}, {0, 0, 0}, 1.0f)});
        tavik::Camera above("above");
        above.data.eye_pos = eye;
        above.data.dir = dir;
        above.data.fovy = fovy;
        tavik::camera::set_viewport_and_resolution(above.data, {0, 0, 1, 1}, size, size);
        scene.cameras.push_back(std::move(above));
    }
    static tavik::Rendering settings() {
        tavik::Rendering rendering;
        rendering.occlusion_culling = false;
        return rendering;
    }

    // The picture's settings with the fog the engine has in force.
    tavik::Rendering settings_with_fog() const {
        tavik::Rendering rendering = settings();
        const tavik::DistanceFog fog = engine.fog();
        rendering.fog = fog.on;
        rendering.fog_color = fog.color;
        rendering.fog_density = fog.density;
        rendering.fog_start = fog.start;
        rendering.fog_end = fog.end;
        return rendering;
    }

    // One frame step of the state (the node update places the instances), then the picture.
    tavik::image::ReadbackImage draw_level() {
        const tavik::Rendering rendering = settings_with_fog();
        state.write()->update(0, 1.0f, ++frame_number);
        // The engine's own stores: the pictures the game loaded through it are drawn.
        auto locked = state.write();
        tavik::Scene& scene = *locked->find_scene(level);
        renderer->update(scene, rendering);
        tavik::Scene* scenes[] = {&scene};
        render_state->update(*locked, scenes, renderer->draw_lists().materials);
        stats = renderer->render_camera({target, {}, size, size}, scene, *render_state, 3);
        camera = scene.cameras[0].data;
        return device->read_texture(target);
    }
    // The pixel (BGRA) where the world point shows in the last picture's camera.
    std::uint32_t pixel_at(const tavik::image::ReadbackImage& picture, glm::vec3 point) const {
        const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1);
        const tavik::PixelViewport v = tavik::viewport_pixels(camera.viewport, size, size);
        return picture.at(static_cast<std::uint32_t>(v.x + (clip.x / clip.w * 0.5f + 0.5f) * v.width),
                          static_cast<std::uint32_t>(v.y + (0.5f - clip.y / clip.w * 0.5f) * v.height));
    }
    static float green(std::uint32_t bgra) { return static_cast<float>((bgra >> 8) & 0xFF); }
    // Red over green at the point of the world.
    float redness_at(const tavik::image::ReadbackImage& picture, glm::vec3 point) const {
        const std::uint32_t pixel = pixel_at(picture, point);
        return static_cast<float>(red(pixel)) / std::max(green(pixel), 1.0f);
    }

    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    std::uint32_t level = 0;
    tavik::CameraData camera;
    std::uint64_t frame_number = 0;
};

}  // namespace tavik_quil::testing
