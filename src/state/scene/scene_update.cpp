// One frame of a scene, in the order controllers and game code rely on: a
// Pre controller sees last step's poses before the physics step and the new
// ones in its after-physics hook; a Post controller sees the new poses and
// the moved cameras.
#include <chrono>

#include "state/frame_context.hpp"
#include "state/scene/scene.hpp"

namespace tavik {

namespace {

using Clock = std::chrono::steady_clock;

float microseconds_since(Clock::time_point start) {
    return std::chrono::duration<float, std::micro>(Clock::now() - start).count();
}

// Runs `call` on the enabled controllers of the phase that run in this mode.
// The list is lent out meanwhile, so a controller may add controllers; they
// are put after the existing ones and first run in the next walk.
template <typename Call>
void walk_controllers(Scene& scene, ControllerPhase phase, std::uint8_t run_mode, const Call& call) {
    auto lent = std::exchange(scene.controllers, {});
    for (auto& controller : lent) {
        const SceneControllerBase& base = controller->base();
        if (!base.is_enabled || base.phase != phase) continue;
        if (!controller->should_update(run_mode)) continue;
        call(*controller);
    }
    for (auto& added : scene.controllers) lent.push_back(std::move(added));
    scene.controllers = std::move(lent);
}

void tidy_root_list(Scene& scene) {
    std::vector<NodeItem> attached;
    for (const auto& root : scene.nodes)
        if (root.read()->parent_node()) attached.push_back(root);
    for (const auto& node : attached) scene.remove_from_root_list(node);
}

void deform_skins(const std::vector<NodeItem>& skinned) {
    for (const auto& item : skinned) {
        const std::vector<ComponentItem> meshes = component::find_all<MeshSkinRole>(item.read()->components);
        if (meshes.empty()) continue;
        const std::optional<std::vector<glm::mat4>> matrices = node::compute_skin_joint_matrices(item, true);
        if (!matrices) continue;
        for (const auto& component : meshes) {
            auto c = component.write();
            auto* mesh = component::as<MeshSkinRole>(*c);
            if (mesh->uses_exact_skin_bounds())
                mesh->update_skin_bounds(*matrices);
            else
                mesh->animate_skin(*matrices);
        }
    }
}

EarPair ear_pair(const Camera& camera) {
    auto ears = camera.ear_positions();
    return {ears[0].x, ears[0].y, ears[0].z, ears[1].x, ears[1].y, ears[1].z};
}

void refresh_listener(const Scene& scene, FrameContext& frame, std::uint8_t run_mode) {
    if (scene.is_internal()) return;
    std::vector<EarPair> ears;
    for (const auto& camera : scene.cameras)
        if (scene.camera_in_use(camera, run_mode)) ears.push_back(ear_pair(camera));
    if (ears.empty() || !frame.audio_output) return;
    auto audio = frame.audio_output.write();
    if (audio->listener_ears == ears) return;
    audio->listener_ears = std::move(ears);
    audio->listener_changed = true;
}

}  // namespace

void Scene::run_controllers(ControllerPhase phase, FrameContext& frame, float frame_factor, std::uint8_t run_mode) {
    walk_controllers(*this, phase, run_mode,
                     [&](SceneController& controller) { controller.update(*this, frame, frame_factor); });
}

float Scene::update(FrameContext& frame, std::uint64_t frame_time_us, float frame_factor, std::uint64_t frame_value,
                    std::uint8_t run_mode) {
    pre_update_observers.notify_direct(*this);
    tidy_root_list(*this);

    float physics_us = 0.0f;
    if (physics_world) {
        physics_world->update_settings();
        if (physics_world->periodic_node_scan) {
            if (physics_world->node_scan_countdown == 0) {
                physics_world->node_scan_countdown = 9;
                auto start = Clock::now();
                physics_world->add_nodes(nodes);
                physics_us += microseconds_since(start);
            } else {
                --physics_world->node_scan_countdown;
            }
        }
    }

    run_controllers(ControllerPhase::Pre, frame, frame_factor, run_mode);

    UpdateContext context{&frame, &frame.input, frame_time_us, frame_factor, frame_value, run_mode};
    std::vector<std::uint32_t> removal_requests;
    std::vector<NodeItem> skinned;
    // A root taken out leaves no raised mark behind: the count tells.
    bool still = nodes.size() == roots_at_last_update;
    roots_at_last_update = nodes.size();
    for (const auto& root : std::vector<NodeItem>(nodes)) {
        NodeUpdateResult result = Node::update(root, context);
        still = still && result.still;
        removal_requests.insert(removal_requests.end(), result.removed_ids.begin(), result.removed_ids.end());
        skinned.insert(skinned.end(), result.skinned.begin(), result.skinned.end());
    }
    deform_skins(skinned);

    if (physics_world && physics_world->has_content()) {
        const bool not_playing = run_mode < 2;
        auto start = Clock::now();
        physics_world->sync_from_scene(not_playing, still);
        physics_world->step(frame_factor / 60.0f, not_playing);
        physics_world->sync_to_scene(not_playing);
        physics_us += microseconds_since(start);
    }

    walk_controllers(*this, ControllerPhase::Pre, run_mode, [&](SceneController& controller) {
        controller.update_after_physics(*this, frame, frame_factor);
    });

    refresh_listener(*this, frame, run_mode);

    // The cameras are lent out while their controllers run; one a controller
    // adds meanwhile is dropped, not kept.
    auto lent_cameras = std::exchange(cameras, {});
    for (auto& camera : lent_cameras) camera.update_controller(tags, this, context, frame_factor, run_mode);
    cameras = std::move(lent_cameras);

    run_controllers(ControllerPhase::Post, frame, frame_factor, run_mode);

    for (std::uint32_t node_id : removal_requests) delete_node(node_id, false, false, false, false);

    post_update_observers.notify_direct(*this);
    return physics_us;
}

}  // namespace tavik
