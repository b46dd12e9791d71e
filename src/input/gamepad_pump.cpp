/*
 * Feeds the facility's queued events into the matching pad records and keeps the map of records in
 * line with the connected pads. Each event finds its record by facility id, while the map itself
 * is keyed by player number. Connection events change no record directly; they only ask for one
 * sync after the queue is empty, which rereads the whole connected list.
 */
#include "input/gamepad_pump.hpp"

#include <algorithm>

#include "input/clock.hpp"

namespace tavik::input::gamepad {

namespace {

Gamepad* find_pad(InputState& input, GamepadId id) {
    for (auto& [player, pad] : input.gamepads) {
        if (pad.facility_id == id) return &pad;
    }
    return nullptr;
}

// Records of disconnected pads still occupy their numbers until they are erased. With players 1
// and 3 in the map, the result is 2.
std::uint64_t lowest_free_player(const InputState& input) {
    std::uint64_t player = 1;
    while (input.gamepads.contains(player)) ++player;
    return player;
}

void apply(Gamepad& pad, const GamepadEvent& event, std::optional<WindowId> window) {
    switch (event.kind) {
        case GamepadEventKind::ButtonPressed:
        case GamepadEventKind::ButtonRepeated:
            pad.set_button_state(event.button, true, window);
            break;
        case GamepadEventKind::ButtonReleased:
            pad.set_button_state(event.button, false, window);
            break;
        case GamepadEventKind::ButtonChanged:
            pad.set_button_value(event.button, event.value, window);
            break;
        case GamepadEventKind::AxisChanged:
            pad.set_axis_value(event.axis, event.value, window);
            break;
        default:
            break;
    }
}

}  // namespace

void sync_gamepads(InputState& input, GamepadFacility& facility) {
    const std::vector<GamepadId> connected = facility.connected_pads();
    const std::uint64_t now = now_secs();
    for (auto& [player, pad] : input.gamepads) {
        // Testing pad.connected first stamps the time only on the change to disconnected;
        // otherwise each later sync would restart the retention period.
        if (pad.connected && std::find(connected.begin(), connected.end(), pad.facility_id) == connected.end()) {
            pad.connected = false;
            pad.last_activity_s = now;
        }
    }
    for (GamepadId id : connected) {
        // A pad that returns under the same facility id finds its old record, and so keeps its
        // player number and name.
        if (Gamepad* known = find_pad(input, id)) {
            known->connected = true;
            known->power = facility.power(id);
            continue;
        }
        const std::uint64_t player = lowest_free_player(input);
        std::string name = facility.mapping_name(id).value_or(std::string(fallback_name));
        input.gamepads.emplace(player, Gamepad::create(id, player, std::move(name)));
    }
    // This runs after the loop above, so a pad that has just returned is marked connected and
    // survives however old its stamp is. The comparison is strict: a pad lost at second 1000 is
    // kept at 1300 and erased at 1301.
    std::erase_if(input.gamepads, [now](const auto& entry) {
        const Gamepad& pad = entry.second;
        return !pad.connected && pad.last_activity_s + retention_s < now;
    });
}

void poll_events(InputState& input, GamepadFacility& facility, std::optional<WindowId> window) {
    bool sync_needed = false;
    while (std::optional<GamepadEvent> event = facility.next_event()) {
        if (event->kind == GamepadEventKind::Connected || event->kind == GamepadEventKind::Disconnected) {
            sync_needed = true;
            continue;
        }
        // Events of a pad without a record (not synced yet) are dropped.
        if (Gamepad* pad = find_pad(input, event->pad)) apply(*pad, *event, window);
    }
    if (sync_needed) sync_gamepads(input, facility);
}

}  // namespace tavik::input::gamepad
