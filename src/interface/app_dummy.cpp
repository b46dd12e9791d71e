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

    auto s = engine.state().write();
    for (const auto& scene : s->scenes) {
        if (!scene->active) continue;
        // The shell's own scene, built in code, is never announced as loaded: without
        // this it would have no camera and the window would stay black.
        if (!scene->file && scene->load_state == Scene::Loaded && scene->cameras.empty())
            add_default_scene_content(*scene);
        s->load_file_async(std::string(environment_picture), scene->id);
        concurrency::start_thread("demo attach",
                                  [queue = s->execution_queue, id = scene->id] { demo_attach_worker(queue, id); })
            .detach();
        break;
    }
}

void DemoApp::update(Engine& engine) {
    // A state the shell still held would end the program here.
    auto s = engine.state().write();
    serve_debug_keys(*s);
}

void serve_debug_keys(State& state) {
    input::Keyboard& keys = state.frame_context.input.keyboard;
    const auto pressed = [&](input::Key key) {
        return keys.key(key).poll_trigger(false, false) != input::PressTrigger::None;
    };
    RenderDebug& debug = state.settings.rendering.debug;
    if (pressed(debug_volumes_key)) {
        // Off, then node boxes with light and camera gizmos, then the physics colliders too.
        const int step = !debug.display ? 1 : (debug.physics_volumes ? 0 : 2);
        debug.display = step > 0;
        debug.node_boxes = debug.light_gizmos = step > 0;
        debug.physics_volumes = step == 2;
        static constexpr const char* shown[] = {"off", "node boxes, light and camera gizmos",
                                                "node boxes, light and camera gizmos, physics colliders"};
        log_info(log_target, "debug volumes: {}", shown[step]);
    }
    if (pressed(polygon_mode_key)) {
        static constexpr const char* names[] = {"fill", "line", "point"};
        const auto next = (static_cast<int>(debug.polygon_mode) + 1) % 3;
        debug.polygon_mode = static_cast<PolygonModeSetting>(next);
        log_info(log_target, "polygon mode: {}", names[next]);
    }
    if (pressed(depth_dump_key)) {
        debug.dump_depth_pass = debug.dump_depth_buffer = true;
        log_info(log_target, "dumping the depth textures into data/");
    }
    if (pressed(hzb_dump_key)) {
        debug.dump_hzb = true;
        log_info(log_target, "dumping every camera's hierarchical depth into data/");
    }
    if (pressed(material_dump_key)) {
        debug.dump_material_textures = true;
        log_info(log_target, "dumping the first drawn material's textures into data/");
    }
}

}  // namespace tavik
