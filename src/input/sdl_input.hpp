#pragma once
// The SDL adapter in front of the input forwarding: SDL events become the
// neutral window events. Pure functions; nothing here touches SDL's state.

#include <optional>
#include <vector>

#include <SDL2/SDL_events.h>
#include <glm/vec2.hpp>

#include "input/window_event.hpp"

namespace tavik::input::sdl {

struct WindowGeometry {
    glm::uvec2 size_pixels{0};          // drawable size: touches are normalised to it
    glm::vec2 pixels_per_point{1.0f};  // drawable size over window size (HiDPI)
};

struct Translation {
    std::vector<WindowEvent> events;  // in the order they are to be forwarded
    std::optional<RawMouseMotion> raw_motion;
};

// The caller keeps ownership of the event (SDL_DROPFILE's text included).
Translation translate_event(const SDL_Event& event, const WindowGeometry& geometry);

LogicalKey logical_key(SDL_Keycode keycode);
KeyLocation key_location(SDL_Keycode keycode);
PhysicalKey physical_key(SDL_Scancode scancode);
WindowMouseButton mouse_button(Uint8 button);
ModifierSet modifiers(Uint16 mod);

}  // namespace tavik::input::sdl
