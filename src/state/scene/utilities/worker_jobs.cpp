/*
 * Keeps file reading off the main thread and scene changes on it. The sound worker reads the whole
 * file first, then moves the bytes and the player into a posted job and returns; the demo worker
 * posts its job and blocks until the wait ends. The remaining two functions change the scene
 * directly.
 */
#include "state/scene/utilities/worker_jobs.hpp"

#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/scene/node.hpp"
#include "state/scene/utilities/scene_utils.hpp"

namespace tavik {

namespace {
constexpr std::string_view log_target = "tavik::state::scene::utilities::worker_jobs";
}  // namespace

void sound_file_worker(std::string path, float volume, ExecutionQueue queue, SoundFilePlayer play) {
    auto bytes = resources::read_file(path);
    if (!bytes) {
        log_error(log_target, "can not load sound '{}': {}", path, bytes.error().to_string());
        return;
    }
    SoundFileJob job{std::move(path), std::move(bytes).value(), volume};
    scene_utils::post_state_job(std::move(queue), [play = std::move(play), job = std::move(job)](State& state) mutable {
        play(state, std::move(job));
    });
}

void demo_attach_worker(ExecutionQueue queue, std::uint32_t scene_id) {
    scene_utils::run_on_scene_and_wait(std::move(queue), scene_id, attach_cone_to_head);
}

void attach_cone_to_head(Scene& scene) {
    NodeItem cone = node::find_node_by_name(scene.nodes, "traffic_cone_game_ready");
    if (!cone) return;
    NodeItem head = node::find_node_by_name(scene.nodes, "mixamorig:HeadTop_End");
    if (!head) return;
    // A cone at the top level leaves the scene's root list too, or it would be
    // in the tree twice.
    bool was_root = false;
    std::uint32_t cone_id = 0;
    {
        auto c = cone.read();
        // The parent has to be read before set_parent changes it, and the read guard closes before
        // set_parent works on the cone.
        was_root = c->parent.is_none();
        cone_id = c->id;
    }
    // A refused move leaves the root list untouched, so the cone is not lost from the tree.
    if (!Node::set_parent(cone, head)) return;
    if (was_root) node_list::remove_by_id(scene.nodes, cone_id);
}

void cancel_scene_loading(State& state, std::uint32_t scene_id) {
    if (Scene* scene = state.find_scene(scene_id); scene && scene->load_state == Scene::Loading)
        scene->load_state = Scene::NotLoaded;
}

}  // namespace tavik
