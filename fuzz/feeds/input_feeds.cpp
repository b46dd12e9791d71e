// Feeds of the input readers: the input script of a headless run.

#include <cmath>
#include <string_view>
#include <variant>

#include "feeds/feed_functions.hpp"
#include "input/input_script.hpp"

namespace tavik::fuzz {

Status feed_input_script(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto script = input::InputScript::parse(text, "fuzz.input");
    if (!script) return script.error();
    input::InputState state;
    std::uint64_t previous = 0;
    for (const input::ScriptEvent& event : script->events()) {
        if (event.frame == 0 || event.frame < previous) broken_promise("input script: frames out of order");
        if (const auto* axis = std::get_if<input::ScriptPadAxis>(&event.action);
            axis && !(std::isfinite(axis->value) && std::abs(axis->value) <= 1.0f))
            broken_promise("input script: an axis value outside -1..1");
        // Each scripted frame once, as a run would reach it.
        if (event.frame != previous) script->apply(event.frame, state, {1920, 1080});
        previous = event.frame;
        state.end_frame();
    }
    return {};
}

}  // namespace tavik::fuzz
