// What a scene without a camera is given, and which loaded scenes a new game
// object hears about.

#include <numbers>

#include "interface/main_interface.hpp"
#include "state/scene/camera_controller/fly_controller.hpp"

namespace tavik {

// Appends without looking at what the scene holds: a second call would add the lights and the
// camera again, so callers test for an empty camera list first.
void add_default_scene_content(Scene& scene) {
    scene.add_directional_light("Dir", {2.0f, 50.0f, 2.0f}, {0.2f, -1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f);
    scene.add_hemispheric_light("Hemi", {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 1.0f);
    Camera camera("Cam");
    add_default_fly_controller(camera, false, glm::vec2(0.0015f), 0.1f, 0.2f, false);
    camera.data.fovy = std::numbers::pi_v<float> / 4.0f;
    camera.data.eye_pos = {0.0f, 5.0f, 10.0f};
    // The eye position negated, so the camera looks at the origin; the vector is about 11.2 long,
    // not a unit vector.
    camera.data.dir = {0.0f, -5.0f, -10.0f};
    camera.data.clipping_near = 0.1f;
    camera.data.clipping_far = 1000.0f;
    camera.data.culling_mask = 0xFFFFFu;
    camera.data.changed = true;
    scene.cameras.push_back(std::move(camera));
}

void on_project_opened(State& state) {
    // The picture goes to the first active scene alone, while the second loop gives default
    // content to every scene that qualifies.
    for (const auto& scene : state.scenes) {
        if (!scene->active) continue;
        state.load_file_async(std::string(environment_picture), scene->id);
        break;
    }
    for (const auto& scene : state.scenes)
        if (scene->load_state != Scene::NotLoaded && scene->cameras.empty()) add_default_scene_content(*scene);
}

// Ids come in list order and stay usable after the scene list changes, unlike pointers.
std::vector<std::uint32_t> collect_loaded_scene_ids(const std::vector<std::unique_ptr<Scene>>& scenes) {
    std::vector<std::uint32_t> ids;
    for (const auto& scene : scenes)
        if (scene->load_state == Scene::Loaded && !scene->is_internal()) ids.push_back(scene->id);
    return ids;
}

}  // namespace tavik
