/*
 * Lets a test play the part of the gamepad hardware: it fills an event queue and a pad list, and
 * the code under test drains them through the GamepadFacility interface. The queue and the list
 * are separate, so connect and disconnect change both, while writing to pads directly changes what
 * connected_pads reports without queuing an event. Names and powers are looked up by pad and fall
 * back to nullopt and a default GamepadPower.
 */
#pragma once
// A scripted gamepad facility: the test queues events and sets the connected pads.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "input/gamepad_facility.hpp"

namespace tavik::input::testing {

class FakeGamepadFacility final : public GamepadFacility {
public:
    std::deque<GamepadEvent> events;
    std::vector<GamepadId> pads;
    std::map<GamepadId, std::string> names;
    std::map<GamepadId, GamepadPower> powers;

    std::optional<GamepadEvent> next_event() override {
        if (events.empty()) return std::nullopt;
        // Copied before pop_front, which destroys the element that front() refers to.
        GamepadEvent event = events.front();
        events.pop_front();
        return event;
    }
    std::vector<GamepadId> connected_pads() override { return pads; }
    std::optional<std::string> mapping_name(GamepadId pad) override {
        auto found = names.find(pad);
        if (found == names.end()) return std::nullopt;
        return found->second;
    }
    GamepadPower power(GamepadId pad) override {
        auto found = powers.find(pad);
        return found == powers.end() ? GamepadPower{} : found->second;
    }

    void connect(GamepadId pad) {
        pads.push_back(pad);
        events.push_back({.kind = GamepadEventKind::Connected, .pad = pad});
    }
    void disconnect(GamepadId pad) {
        // Removes every equal entry, so a pad connected twice is gone after one disconnect. The
        // event is queued even if the pad was not listed.
        std::erase(pads, pad);
        events.push_back({.kind = GamepadEventKind::Disconnected, .pad = pad});
    }
    void button(GamepadId pad, GamepadButton b, bool pressed) {
        events.push_back({.kind = pressed ? GamepadEventKind::ButtonPressed : GamepadEventKind::ButtonReleased,
                          .button = b,
                          .pad = pad});
    }
    void axis(GamepadId pad, GamepadAxis a, float value) {
        events.push_back({.kind = GamepadEventKind::AxisChanged, .axis = a, .value = value, .pad = pad});
    }
};

}  // namespace tavik::input::testing
