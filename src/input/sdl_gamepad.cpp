/*
 * Turns SDL game controller events into GamepadEvents and owns the open SDL controller handles.
 * start() brings up the SDL layer and opens the pads already plugged in; from then on offer()
 * takes SDL events, opens or closes pads, and queues the translated events for next_event() to
 * hand out oldest first. open_ pairs each handle with its instance id, by which the queries find a
 * pad. The free functions hold no state and only convert values.
 */
#include "input/sdl_gamepad.hpp"

#include <algorithm>

#include <SDL2/SDL.h>

#include "helper/console_log.hpp"

namespace tavik::input::sdl {

namespace {

constexpr std::string_view log_target = "tavik::input::gamepad";

// SDL numbers its event types in blocks; the controller block starts at axis motion and the touch
// block at SDL_FINGERDOWN, so the test also takes in controller events that are not translated
// here.
bool is_controller_event(Uint32 type) {
    return type >= SDL_CONTROLLERAXISMOTION && type < SDL_FINGERDOWN;
}

}  // namespace

// SDL names the face buttons by their Xbox letters, the engine by position: A is the lowest, so it
// gives South. Buttons without a case, such as paddles, give Unkown.
GamepadButton gamepad_button(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Select;
        case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadButton::Mode;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftThumb;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightThumb;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftBumper;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightBumper;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
        default: return GamepadButton::Unkown;
    }
}

GamepadAxis gamepad_axis(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftStickX;
        case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftStickY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightStickX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightStickY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
        default: return GamepadAxis::Unkown;
    }
}

float gamepad_axis_value(Uint8 axis, Sint16 raw) {
    // Sint16 reaches one further below zero than above: -32768 / 32767 is just under -1, and the
    // clamp brings it back.
    const float value = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    // SDL counts the sticks' y downwards; the controls read up as positive.
    const bool y_axis = axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY;
    // A stick pushed fully down reads 32767 and gives -1; triggers and x axes keep their sign.
    return y_axis ? -value : value;
}

// SDL tells only a band of charge, and the number is the band's upper end in percent: low means at
// most 20.
GamepadPower gamepad_power(SDL_JoystickPowerLevel level) {
    switch (level) {
        case SDL_JOYSTICK_POWER_WIRED: return {GamepadPowerKind::Wired, 0};
        case SDL_JOYSTICK_POWER_EMPTY: return {GamepadPowerKind::Discharging, 5};
        case SDL_JOYSTICK_POWER_LOW: return {GamepadPowerKind::Discharging, 20};
        case SDL_JOYSTICK_POWER_MEDIUM: return {GamepadPowerKind::Discharging, 70};
        case SDL_JOYSTICK_POWER_FULL: return {GamepadPowerKind::Discharging, 100};
        default: return {GamepadPowerKind::Unknown, 0};
    }
}

std::vector<GamepadEvent> gamepad_events(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return {GamepadEvent{.kind = event.type == SDL_CONTROLLERBUTTONDOWN ? GamepadEventKind::ButtonPressed
                                                                               : GamepadEventKind::ButtonReleased,
                                 .button = gamepad_button(event.cbutton.button),
                                 .pad = event.cbutton.which}};
        case SDL_CONTROLLERAXISMOTION: {
            const GamepadAxis axis = gamepad_axis(event.caxis.axis);
            const float value = gamepad_axis_value(event.caxis.axis, event.caxis.value);
            std::vector<GamepadEvent> out{
                {.kind = GamepadEventKind::AxisChanged, .axis = axis, .value = value, .pad = event.caxis.which}};
            if (axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger) {
                // Bindings read a trigger as a button too; SDL only has the axis.
                const GamepadButton button =
                    axis == GamepadAxis::LeftTrigger ? GamepadButton::LeftTrigger : GamepadButton::RightTrigger;
                // The axis event stays first and the button repeats its value: a raw 32767 gives
                // 1.0 twice, as axis and as button.
                out.push_back(
                    {.kind = GamepadEventKind::ButtonChanged, .button = button, .value = value, .pad = event.caxis.which});
            }
            return out;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device SDL puts a device index into `which`, not an instance id, so pad
            // is left at its default; the removal below carries the instance id.
            return {GamepadEvent{.kind = GamepadEventKind::Connected}};
        case SDL_CONTROLLERDEVICEREMOVED:
            return {GamepadEvent{.kind = GamepadEventKind::Disconnected, .pad = event.cdevice.which}};
        default:
            return {};
    }
}

Result<std::unique_ptr<SdlGamepadFacility>> SdlGamepadFacility::start() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        // No facility exists yet, so no destructor quits a layer that never started.
        return Error(fmt::format("gamepad: can not start the game controller layer: {}", SDL_GetError()));
    }
    std::unique_ptr<SdlGamepadFacility> facility(new SdlGamepadFacility());
    // A pad that can not be opened is skipped and does not fail the start. A failed count is
    // negative and runs the loop zero times.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) facility->open(index);
    return facility;
}

SdlGamepadFacility::~SdlGamepadFacility() {
    // Handles must be closed while the controller layer still runs, so this comes before the quit.
    for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
    // SDL counts the starts of a subsystem, so this undoes just the one in start().
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepadFacility::open(int device_index) {
    // Joysticks without a controller mapping are passed over.
    if (!SDL_IsGameController(device_index)) return;
    // A device index shifts as devices come and go; the instance id stays the same while the pad
    // is connected, so open_ is keyed by it.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (find(id) != nullptr) return;  // SDL announces pads that start() already opened
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (controller == nullptr) {
        log_warning(log_target, "gamepad: can not open pad {}: {}", device_index, SDL_GetError());
        return;
    }
    open_.emplace_back(id, controller);
}

void SdlGamepadFacility::close(SDL_JoystickID id) {
    auto found = std::find_if(open_.begin(), open_.end(), [id](const auto& entry) { return entry.first == id; });
    if (found == open_.end()) return;
    SDL_GameControllerClose(found->second);
    // Without this the destructor would close the handle a second time.
    open_.erase(found);
}

SDL_GameController* SdlGamepadFacility::find(GamepadId pad) const {
    for (const auto& [id, controller] : open_) {
        if (id == pad) return controller;
    }
    return nullptr;
}

bool SdlGamepadFacility::offer(const SDL_Event& event) {
    if (!is_controller_event(event.type)) return false;
    // Handles change before the event is queued, so whoever reads Connected finds the pad open if
    // opening worked.
    if (event.type == SDL_CONTROLLERDEVICEADDED) open(event.cdevice.which);
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) close(event.cdevice.which);
    for (const GamepadEvent& pad_event : gamepad_events(event)) queue_.push_back(pad_event);
    // True for the whole controller block, even when nothing was queued.
    return true;
}

std::optional<GamepadEvent> SdlGamepadFacility::next_event() {
    if (queue_.empty()) return std::nullopt;
    // Copied out, since pop_front destroys the element.
    GamepadEvent event = queue_.front();
    queue_.pop_front();
    return event;
}

std::vector<GamepadId> SdlGamepadFacility::connected_pads() {
    std::vector<GamepadId> pads;
    for (const auto& [id, controller] : open_) {
        // A pad already unplugged whose removal event has not been offered yet is still in open_,
        // but must not be listed.
        if (SDL_GameControllerGetAttached(controller)) pads.push_back(id);
    }
    return pads;
}

std::optional<std::string> SdlGamepadFacility::mapping_name(GamepadId pad) {
    SDL_GameController* controller = find(pad);
    const char* name = controller != nullptr ? SDL_GameControllerName(controller) : nullptr;
    // A pad that is not open, one without a name and an empty name all give nullopt.
    if (name == nullptr || *name == '\0') return std::nullopt;
    return std::string(name);
}

GamepadPower SdlGamepadFacility::power(GamepadId pad) {
    SDL_GameController* controller = find(pad);
    if (controller == nullptr) return {};
    return gamepad_power(SDL_JoystickCurrentPowerLevel(SDL_GameControllerGetJoystick(controller)));
}

}  // namespace tavik::input::sdl
