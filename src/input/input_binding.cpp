/*
 * Answers the two queries of a binding by visiting its sources and looking each one up in the
 * input state. The value query only reads and keeps the strongest push, while the click query
 * consumes triggers and therefore needs a mutable state. Gamepad sources go through one shared
 * loop, which skips disconnected pads and those the selection does not take.
 */
#include "input/input_binding.hpp"

#include <algorithm>
#include <string>

namespace tavik::input {

namespace {

// Merges several lambdas into one callable for std::visit. The using declaration brings all their
// call operators into one overload set, so the type of the stored alternative picks the lambda,
// and an alternative that no lambda accepts fails to compile.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

float digital(const PressState& entry) { return entry.is_held() ? 1.0f : 0.0f; }

// Visits the connected pads that `select` takes, in ascending player number.
template <typename Pads, typename Visit>
void for_selected_pads(Pads& pads, GamepadSelect select, Visit visit) {
    for (auto& [player, pad] : pads) {
        if (pad.connected && select.takes(player)) visit(pad);
    }
}

// Both short and long presses count, as anything but None is a click. Polling uses up the trigger,
// so call this only for an entry whose click is really wanted.
bool fired(PressState& entry) { return entry.poll_trigger(true, false) != PressTrigger::None; }

}  // namespace

bool GamepadSelect::takes(std::uint64_t player_number) const {
    switch (kind) {
        case Kind::Any:
            return true;
        case Kind::Player:
            return player == player_number;
        case Kind::None:
            break;
    }
    return false;
}

BindingValue InputBinding::value(const InputState& input, GamepadSelect select) const {
    BindingValue best;
    for (const InputSource& source : sources) {
        BindingValue candidate;
        auto take_pad_value = [&candidate](float x, bool is_axis) {
            // Values above the threshold are capped but not rescaled: 0.12 gives 0, 0.5 stays 0.5
            // and 1.3 becomes 1.
            const float v = x > binding_threshold ? std::min(x, 1.0f) : 0.0f;
            // The strict comparison lets the lowest player number win a tie between pads.
            if (v > candidate.value) candidate = {is_axis && x > binding_threshold, v};
        };
        std::visit(Overloaded{
                       [&](Key k) { candidate.value = digital(input.keyboard.key(k)); },
                       [&](Modifier m) { candidate.value = digital(input.keyboard.modifier(m)); },
                       [&](MouseButton b) { candidate.value = digital(input.mouse.button(b)); },
                       [&](GamepadButton b) {
                           for_selected_pads(input.gamepads, select,
                                             [&](const Gamepad& pad) { take_pad_value(pad.button(b).value, false); });
                       },
                       [&](const GamepadAxisSource& s) {
                           for_selected_pads(input.gamepads, select, [&](const Gamepad& pad) {
                               const float raw = pad.axis_value(s.axis);
                               // Negating the raw value turns a push to the negative side into a
                               // positive one. A raw -0.5 gives 0.5 for Negative, and for Positive
                               // it falls below the threshold and gives 0.
                               take_pad_value(s.direction == AxisDirection::Negative ? -raw : raw, true);
                           });
                       },
                   },
                   source);
        if (candidate.value > best.value) best = candidate;
    }
    return best;
}

bool InputBinding::is_clicked(InputState& input, GamepadSelect select) const {
    // Results are gathered with |= and the loop has no early exit, so every source is polled.
    // Stopping at the first click would leave the others pending, and one user action on two
    // sources could then report a second click on the next call.
    bool clicked = false;
    for (const InputSource& source : sources) {
        std::visit(Overloaded{
                       [&](Key k) { clicked |= fired(input.keyboard.key(k)); },
                       [&](Modifier m) { clicked |= fired(input.keyboard.modifier(m)); },
                       [&](MouseButton b) { clicked |= fired(input.mouse.button(b)); },
                       [&](GamepadButton b) {
                           for_selected_pads(input.gamepads, select,
                                             [&](Gamepad& pad) { clicked |= fired(pad.button(b)); });
                       },
                       [&](const GamepadAxisSource& s) {
                           // The side is the one the press went to, not where the stick
                           // rests now: a stick springing back past the centre must not
                           // click the other side, nor consume that side's click.
                           const std::int8_t wanted = s.direction == AxisDirection::Positive ? 1 : -1;
                           for_selected_pads(input.gamepads, select, [&](Gamepad& pad) {
                               PressState& entry = pad.axis(s.axis);
                               if (entry.press_sign == wanted) clicked |= fired(entry);
                           });
                       },
                   },
                   source);
    }
    return clicked;
}

}  // namespace tavik::input
