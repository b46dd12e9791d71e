#pragma once
// An input script: key, button and axis events by frame number, fed to the input
// state of a run (`--input-script PATH`) in place of a player. One event a line,
// words separated by blanks; `#` starts a comment, blank lines are skipped (so is
// a byte order mark before the first line):
//
//   FRAME key NAME down|up               # NAME as in input bindings: W, Space, ArrowUp
//   FRAME modifier NAME down|up          # LeftShift, RightCtrl, ...
//   FRAME mouse NAME down|up             # Left, Right, Middle, ...
//   FRAME mouse at X Y                   # the pointer to window pixel X, Y from the top left
//   FRAME pad PLAYER button NAME down|up # South, Start, DPadUp, ...
//   FRAME pad PLAYER axis NAME VALUE     # LeftStickX ...; VALUE from -1 to 1
//
// Frames count from 1 (the run's first frame) and never go back from one line to
// the next; the events of a frame are applied in their order before its hooks
// run. A pad the script names is connected for the run when no pad holds that
// player number; the numbers go from 1 to `max_script_player`.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "helper/result.hpp"
#include "input/input_state.hpp"

namespace tavik::input {

// The highest player number a script's pad may have: as many local players as a
// split screen holds, so that a script can not connect pads without end.
inline constexpr std::uint64_t max_script_player = 8;

struct ScriptKey {
    Key key;
    bool pressed;
};
struct ScriptModifier {
    Modifier modifier;
    bool pressed;
};
struct ScriptMouseButton {
    MouseButton button;
    bool pressed;
};
struct ScriptMouseAt {
    glm::vec2 position;  // window pixels from the top left
};
struct ScriptPadButton {
    std::uint64_t player;
    GamepadButton button;
    bool pressed;
};
struct ScriptPadAxis {
    std::uint64_t player;
    GamepadAxis axis;
    float value;
};
using ScriptAction =
    std::variant<ScriptKey, ScriptModifier, ScriptMouseButton, ScriptMouseAt, ScriptPadButton, ScriptPadAxis>;

struct ScriptEvent {
    std::uint64_t frame = 0;
    std::size_t line = 0;  // counted from 1
    ScriptAction action;
};

class InputScript {
public:
    // The script in `text`; the error names `source` (the file), the line and what
    // is wrong with it: "run.input:3: 'Jump' is no key name".
    static Result<InputScript> parse(std::string_view text, std::string_view source);

    // Every event of `frame`, in script order, into a window of `window_size` pixels.
    void apply(std::uint64_t frame, InputState& input, glm::uvec2 window_size) const;

    const std::vector<ScriptEvent>& events() const { return events_; }

private:
    std::vector<ScriptEvent> events_;  // by frame, in script order
};

// Reads and parses the file; an unreadable file fails naming it.
Result<InputScript> read_input_script(const std::filesystem::path& path);

}  // namespace tavik::input
