#pragma once
// The gamepad facility over SDL's game-controller layer. The shell offers every
// SDL event to `offer`, which keeps the controller events in the facility's own
// queue for the per-frame pump.

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include "helper/result.hpp"
#include "input/gamepad_facility.hpp"

namespace tavik::input::sdl {

GamepadButton gamepad_button(Uint8 button);
GamepadAxis gamepad_axis(Uint8 axis);
// SDL's raw axis as -1..1 with up positive on the sticks; triggers 0..1.
float gamepad_axis_value(Uint8 axis, Sint16 raw);
GamepadPower gamepad_power(SDL_JoystickPowerLevel level);
// The pump's events for one SDL controller event (none for other events). A
// trigger moves both its axis and the trigger button's value.
std::vector<GamepadEvent> gamepad_events(const SDL_Event& event);

class SdlGamepadFacility final : public GamepadFacility {
public:
    // Starts SDL's game-controller subsystem and opens the pads already there.
    static Result<std::unique_ptr<SdlGamepadFacility>> start();
    ~SdlGamepadFacility() override;
    SdlGamepadFacility(const SdlGamepadFacility&) = delete;
    SdlGamepadFacility& operator=(const SdlGamepadFacility&) = delete;

    // Takes the event when it is a controller event; true when taken.
    bool offer(const SDL_Event& event);

    std::optional<GamepadEvent> next_event() override;
    std::vector<GamepadId> connected_pads() override;
    std::optional<std::string> mapping_name(GamepadId pad) override;
    GamepadPower power(GamepadId pad) override;

private:
    SdlGamepadFacility() = default;
    void open(int device_index);
    void close(SDL_JoystickID id);
    SDL_GameController* find(GamepadId pad) const;

    std::deque<GamepadEvent> queue_;
    std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> open_;  // in connection order
};

}  // namespace tavik::input::sdl
