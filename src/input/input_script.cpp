/*
 * Reads a text script of input events, each tied to a frame number, and plays them into the input
 * state. parse() splits the text into lines and words, takes the first word as the frame and lets
 * read_action() turn the rest into one action; the first bad line ends the parse with an error
 * naming source and line. Events are kept in ascending frame order, which the binary search in
 * apply() depends on. apply() writes the events of one frame and leaves the script unchanged, so
 * the caller decides which frames are played.
 */
#include "input/input_script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "helper/utf8.hpp"
#include "helper/whole_file.hpp"

namespace tavik::input {

namespace {

// Counted in bytes, not characters.
constexpr std::size_t shown_word_length = 40;

// A word as an error message may show it: valid UTF-8, cut when long.
std::string shown(std::string_view word) {
    // Cut first, repaired second: a multi-byte character split by the cut is then replaced too,
    // instead of leaving half a sequence in the message.
    std::string text = utf8::replace_invalid(word.substr(0, shown_word_length), '?');
    if (word.size() > shown_word_length) text += "...";
    return text;
}

// Returns views into the line, so the script text must outlive them. A carriage return counts as a
// blank, which lets files with CRLF line ends read the same. "12 key W down # jump" gives four
// words; a blank or comment-only line gives none.
std::vector<std::string_view> words_of(std::string_view line) {
    // A '#' starts a comment even inside a word: "down#x" reads as "down".
    if (const std::size_t comment = line.find('#'); comment != std::string_view::npos) line = line.substr(0, comment);
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r') ++pos;
        // Blanks at the end of a line leave pos at start, and no empty word is added.
        if (pos > start) words.push_back(line.substr(start, pos - start));
    }
    return words;
}

// Used for frames and player numbers, with what as the start of the message. The whole word must
// be digits: "12x" stops at the x and fails the end check, and a number too big for 64 bits comes
// back as an error from from_chars.
Result<std::uint64_t> whole_number(std::string_view word, std::string_view what) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || value == 0)
        return Error(fmt::format("{} must be a whole number from 1, not '{}'", what, shown(word)));
    return value;
}

Result<bool> pressed_state(std::string_view word) {
    if (word == "down") return true;
    if (word == "up") return false;
    return Error(fmt::format("'{}' is neither down nor up", shown(word)));
}

// Replaces the reader's own error, which would list every name of the enum, with a short one such
// as: 'w' is no key name.
template <typename E>
Result<E> named(std::string_view word, std::string_view kind) {
    auto value = input_from_name<E>(word);
    if (!value) return Error(fmt::format("'{}' is no {} name", shown(word), kind));
    return *value;
}

// from_chars also accepts "inf" and "nan". A NaN would pass both range comparisons, so isfinite()
// has to refuse it. Both ends, -1 and 1, are allowed.
Result<float> axis_value(std::string_view word) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value) || value < -1.0f ||
        value > 1.0f)
        return Error(fmt::format("an axis value is a number from -1 to 1, not '{}'", shown(word)));
    return value;
}

// There is no upper limit, as the window size is first known in apply(). Fractions of a pixel are
// accepted.
Result<float> pixel_coordinate(std::string_view word) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value) || value < 0.0f)
        return Error(fmt::format("a pointer position is a number of pixels from 0, not '{}'", shown(word)));
    return value;
}

// The words after the frame number: "key W down" and so on.
Result<ScriptAction> read_action(std::span<const std::string_view> words) {
    // Needs at least one word; parse() makes sure of that before it calls.
    const std::string_view device = words[0];
    // The count includes the device word. It must pass before words are read by index; for "key W
    // down now" the count is 3 and the message shows words[3], "now".
    auto expect_count = [&](std::size_t count, std::string_view needs) -> Status {
        if (words.size() < count) return Error(fmt::format("'{}' needs {}", device, needs));
        if (words.size() > count) return Error(fmt::format("'{}' after the event is one word too many", shown(words[count])));
        return {};
    };
    // Comes before the branch shared with the buttons, which would take "at" for a button name. A
    // lone "mouse" falls through to that branch and gets its message.
    if (device == "mouse" && words.size() > 1 && words[1] == "at") {
        if (Status s = expect_count(4, "at, then X and Y in window pixels"); !s) return s.error();
        auto x = pixel_coordinate(words[2]);
        if (!x) return x.error();
        auto y = pixel_coordinate(words[3]);
        if (!y) return y.error();
        return ScriptAction{ScriptMouseAt{{*x, *y}}};
    }
    if (device == "key" || device == "modifier" || device == "mouse") {
        if (Status s = expect_count(3, "a name and down or up"); !s) return s.error();
        // The state is read before the name, so a line with both wrong reports the state.
        auto pressed = pressed_state(words[2]);
        if (!pressed) return pressed.error();
        if (device == "key") {
            auto key = named<Key>(words[1], "key");
            if (!key) return key.error();
            return ScriptAction{ScriptKey{*key, *pressed}};
        }
        if (device == "modifier") {
            auto modifier = named<Modifier>(words[1], "modifier");
            if (!modifier) return modifier.error();
            return ScriptAction{ScriptModifier{*modifier, *pressed}};
        }
        auto button = named<MouseButton>(words[1], "mouse button");
        if (!button) return button.error();
        return ScriptAction{ScriptMouseButton{*button, *pressed}};
    }
    if (device == "pad") {
        // The size test guards words[2]. The exact count of five is checked later, when it is
        // known whether a button or an axis follows.
        if (words.size() < 3 || (words[2] != "button" && words[2] != "axis"))
            return Error("'pad' needs a player number, then button or axis");
        auto player = whole_number(words[1], "a pad's player number");
        if (!player) return player.error();
        if (*player > max_script_player)
            return Error(fmt::format("a pad's player number goes from 1 to {}, not {}", max_script_player, *player));
        if (words[2] == "button") {
            if (Status s = expect_count(5, "a player, button, a button name and down or up"); !s) return s.error();
            auto button = named<GamepadButton>(words[3], "gamepad button");
            if (!button) return button.error();
            auto pressed = pressed_state(words[4]);
            if (!pressed) return pressed.error();
            return ScriptAction{ScriptPadButton{*player, *button, *pressed}};
        }
        if (Status s = expect_count(5, "a player, axis, an axis name and a value"); !s) return s.error();
        auto axis = named<GamepadAxis>(words[3], "gamepad axis");
        if (!axis) return axis.error();
        auto value = axis_value(words[4]);
        if (!value) return value.error();
        return ScriptAction{ScriptPadAxis{*player, *axis, *value}};
    }
    return Error(fmt::format("'{}' is no event: key, modifier, mouse or pad", shown(device)));
}

// A pad already stored for the player is used as it is; otherwise one is added under that number.
// Parsed player numbers start at 1, so player 2 gets the id -2 and no scripted pad gets 0. The
// min() keeps the number within the signed 64-bit range before it is negated.
Gamepad& scripted_pad(InputState& input, std::uint64_t player) {
    auto found = input.gamepads.find(player);
    if (found != input.gamepads.end()) return found->second;
    // No facility hands out negative ids, so the script's pad never stands for a real one.
    const auto id = -static_cast<GamepadId>(std::min<std::uint64_t>(player, INT64_MAX));
    return input.gamepads.emplace(player, Gamepad::create(id, player, "input script")).first->second;
}

}  // namespace

Result<InputScript> InputScript::parse(std::string_view text, std::string_view source) {
    InputScript script;
    // Editors that save UTF-8 may put a byte order mark first.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Counts blank and comment lines as well, so the number in an error is the one an editor
    // shows.
    std::size_t line_number = 0;
    // Line of the last stored event, which may lie several lines back when comments or blank lines
    // come between.
    std::size_t previous_line = 0;
    // The last line needs no newline: end is then the text size, and start moves one past it,
    // which ends the loop. Text that does end in a newline yields one more, empty line, which is
    // skipped.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++line_number;
        const std::vector<std::string_view> words = words_of(line);
        if (words.empty()) continue;
        // Puts the place in front of the message, as in "walk.txt:7: ...".
        auto fail = [&](const Error& error) {
            return Error(fmt::format("{}:{}: {}", source, line_number, error.message()));
        };
        auto frame = whole_number(words[0], "a line's first word, the frame number,");
        if (!frame) return fail(frame.error());
        // Equal frames are fine and keep their file order, so one frame can hold several events:
        // 5, 5, 9 is accepted, 9, 5 is not.
        if (!script.events_.empty() && *frame < script.events_.back().frame)
            return fail(Error(fmt::format("frame {} comes before frame {} of line {}", *frame,
                                          script.events_.back().frame, previous_line)));
        // Also guards read_action(), which reads its first word unchecked.
        if (words.size() < 2) return fail(Error("the frame number needs an event after it"));
        auto action = read_action(std::span(words).subspan(1));
        if (!action) return fail(action.error());
        script.events_.push_back(ScriptEvent{*frame, line_number, *action});
        previous_line = line_number;
    }
    return script;
}

// Finds the first event at or after the frame, then runs while the frame matches. With events at
// 3, 5, 5 and 9, frame 5 applies two; frame 4 stops at the first 5 and applies none. Events of a
// frame that is never asked for are not caught up later, and asking twice applies them twice.
void InputScript::apply(std::uint64_t frame, InputState& input, glm::uvec2 window_size) const {
    auto at = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const ScriptEvent& e, std::uint64_t f) { return e.frame < f; });
    for (; at != events_.end() && at->frame == frame; ++at) {
        std::visit(
            [&](const auto& a) {
                using A = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<A, ScriptKey>) {
                    input.keyboard.set_key(a.key, a.pressed, std::nullopt);
                } else if constexpr (std::is_same_v<A, ScriptModifier>) {
                    input.keyboard.modifier(a.modifier).set_pressed(a.pressed, std::nullopt);
                } else if constexpr (std::is_same_v<A, ScriptMouseButton>) {
                    input.mouse.set_button_state(a.button, a.pressed, std::nullopt);
                } else if constexpr (std::is_same_v<A, ScriptMouseAt>) {
                    // The input state counts rows from the bottom, as the window system's flipped events do.
                    const glm::vec2 flipped{a.position.x, static_cast<float>(window_size.y) - a.position.y};
                    // Script positions count down from the top edge: in a window 600 pixels high,
                    // "mouse at 10 20" becomes (10, 580). The flip uses the size passed for this
                    // frame, so it follows a resize.
                    input.mouse.set_position(flipped, std::nullopt, window_size.x, window_size.y);
                } else if constexpr (std::is_same_v<A, ScriptPadButton>) {
                    // A scripted pad is created here, by the first event applied for its player,
                    // and not while parsing.
                    scripted_pad(input, a.player).set_button_state(a.button, a.pressed, std::nullopt);
                } else {
                    // Takes ScriptPadAxis, the one kind from read_action() not tested above. A new
                    // kind needs its own branch before this one.
                    scripted_pad(input, a.player).set_axis_value(a.axis, a.value, std::nullopt);
                }
            },
            at->action);
    }
}

// The text may go when this returns, because the events hold parsed values and not views into it.
// A failed read reports the reader's message alone; parse errors start with the path.
Result<InputScript> read_input_script(const std::filesystem::path& path) {
    std::string text;
    if (auto failed = whole_file::read(path, text, whole_file::limits::input_script)) return Error(failed->message);
    return InputScript::parse(text, path.string());
}

}  // namespace tavik::input
