/*
 * Places a marker over the car each player's weapon is locked on to, in that player's own view. It
 * reads `lock_on` as the shots' update left it, and a target that is missing, has no node or lies
 * outside the viewport gives no marker.
 */
#include "weapons/target_markers.hpp"

#include <algorithm>

#include <glm/mat4x4.hpp>

namespace tavik_quil::weapons {

namespace {

// The pointer leads into the scene's own camera list, so it must not be kept past the scene's use
// here.
const tavik::Camera* camera_of(const tavik::Scene& scene, const RaceSession& race, std::size_t racer) {
    for (const ScreenCell& cell : race.screen_cells) {
        if (cell.racer != racer) continue;
        for (const tavik::Camera& camera : scene.cameras)
            if (camera.id == cell.camera_id) return &camera;
    }
    return nullptr;
}

}  // namespace

std::vector<TargetMarker> target_markers(const Shots& shots, const tavik::Scene& scene, const RaceSession& race) {
    std::vector<TargetMarker> markers;
    for (std::size_t car = 0; car < race.racers.size() && car < shots.lock_on.size(); ++car) {
        const std::optional<std::size_t> target = shots.lock_on[car];
        if (!race.racers[car].is_player() || !target || *target >= race.racers.size()) continue;
        const tavik::Camera* camera = camera_of(scene, race, car);
        const tavik::NodeItem& node = race.racers[*target].node;
        if (camera == nullptr || !node) continue;
        const glm::vec3 point = glm::vec3(node.read()->world_transform()[3]) + glm::vec3(0.0f, 0.2f, 0.0f);
        const std::optional<glm::vec2> seen = camera->project_point(point);
        if (!seen || !camera->viewport_contains(*seen)) continue;
        // At least 1, so an unset resolution cannot divide by zero.
        const float width = static_cast<float>(std::max(camera->data.resolution_width, 1u));
        const float height = static_cast<float>(std::max(camera->data.resolution_height, 1u));
        // Pixels become fractions with y flipped: (480, 270) in 1920 × 1080 gives (0.25, 0.75).
        markers.push_back({seen->x / width, 1.0f - seen->y / height, 0});
    }
    return markers;
}

}  // namespace tavik_quil::weapons
