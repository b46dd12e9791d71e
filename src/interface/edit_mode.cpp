/*
 * Turns key presses from the state's input into flags: the edit mode switch itself and, while that
 * is on, the renderer's debugging settings. The dumps are only requested here, by raising a flag.
 * Because the debugging keys test the switch, the order of the two serve calls decides whether a
 * debugging key pressed together with it counts.
 */
#include "interface/edit_mode.hpp"

#include "helper/console_log.hpp"
#include "state/state.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::interface::edit_mode";

bool pressed(State& state, input::Key key) {
    return state.frame_context.input.keyboard.key(key).poll_trigger(false, false) != input::PressTrigger::None;
}

}  // namespace

void serve_edit_mode_key(State& state) {
    if (!pressed(state, edit_mode_key)) return;
    state.edit_mode = !state.edit_mode;
    log_info(log_target, "edit mode: {}", state.edit_mode ? "on" : "off");
}

// Unlike the key this never toggles: when the mode is already on it returns without logging.
void switch_edit_mode_on(State& state) {
    if (state.edit_mode) return;
    state.edit_mode = true;
    log_info(log_target, "edit mode: on");
}

void serve_debug_keys(State& state) {
    if (!state.edit_mode) return;
    RenderDebug& debug = state.settings.rendering.debug;
    if (pressed(state, debug_volumes_key)) {
        // Off, then node boxes with light and camera gizmos, then the physics
        // colliders too, then the engine's own lights and cameras as well.
        const int step = !debug.display ? 1 : (debug.all_lights ? 0 : (debug.physics_volumes ? 3 : 2));
        // The flags themselves remember the step, so no counter is kept. With display and
        // physics_volumes set and all_lights clear, the next press gives step 3; the press after
        // that finds all_lights set and gives 0, which clears all four.
        debug.display = step > 0;
        debug.node_boxes = debug.light_gizmos = step > 0;
        debug.physics_volumes = step >= 2;
        debug.all_lights = step == 3;
        static constexpr const char* shown[] = {
            "off", "node boxes, light and camera gizmos", "node boxes, light and camera gizmos, physics colliders",
            "node boxes, every light and camera gizmo (the engine's own too), physics colliders"};
        log_info(log_target, "debug volumes: {}", shown[step]);
    }
    if (pressed(state, polygon_mode_key)) {
        static constexpr const char* names[] = {"fill", "line", "point"};
        // Wraps from the last mode to the first: (2 + 1) % 3 = 0. The names must stay in the order
        // of the enum's values.
        const auto next = (static_cast<int>(debug.polygon_mode) + 1) % 3;
        debug.polygon_mode = static_cast<PolygonModeSetting>(next);
        log_info(log_target, "polygon mode: {}", names[next]);
    }
    if (pressed(state, depth_dump_key)) {
        debug.dump_depth_pass = debug.dump_depth_buffer = true;
        log_info(log_target, "dumping the depth textures into data/");
    }
    if (pressed(state, hzb_dump_key)) {
        debug.dump_hzb = true;
        log_info(log_target, "dumping every camera's hierarchical depth into data/");
    }
    if (pressed(state, material_dump_key)) {
        debug.dump_material_textures = true;
        log_info(log_target, "dumping the first drawn material's textures into data/");
    }
}

}  // namespace tavik
