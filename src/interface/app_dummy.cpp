/*
 * Reads two sound files into the state's store, then takes the first active scene, queues the
 * environment picture for it and starts a background worker on it. Both sounds are dealt with
 * before the scene step takes its own write guard.
 */
#include "interface/app_dummy.hpp"

#include "helper/concurrency/thread.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "interface/main_interface.hpp"
#include "resources/resources.hpp"
#include "state/scene/utilities/worker_jobs.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::interface::app_dummy";

}  // namespace

void DemoApp::start(Engine& engine) {
    // An unreadable file is logged and leaves its handle as it was; the start goes on.
    auto load = [&](const char* path, const char* name, SoundSourceItem& into) {
        auto bytes = resources::read_file(path);
        if (!bytes) {
            log_error(log_target, "can not load the {} sound: {}", name, bytes.error().to_string());
            return;
        }
        into = engine.state().write()->add_sound_from_file(std::move(bytes).value(), name, path);
    };
    load("resourcesLocal/sounds/bump.wav", "bump", bump);
    load("resourcesLocal/sounds/hit.wav", "hit", hit);

    // Taken after both loads, since each locks the state for writing itself.
    auto s = engine.state().write();
    for (const auto& scene : s->scenes) {
        if (!scene->active) continue;
        // The shell's own scene, built in code, is never announced as loaded: without
        // this it would have no camera and the window would stay black.
        if (!scene->file && scene->load_state == Scene::Loaded && scene->cameras.empty())
            add_default_scene_content(*scene);
        s->load_file_async(std::string(environment_picture), scene->id);
        // The detached thread outlives this call, so it captures the queue and the id by value.
        concurrency::start_thread("demo attach",
                                  [queue = s->execution_queue, id = scene->id] { demo_attach_worker(queue, id); })
            .detach();
        break;
    }
}

}  // namespace tavik
