#pragma once
// The SDL adapter in front of the input forwarding: SDL events become the
// neutral window events. Nothing here touches SDL's own state.

#include <map>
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

// One event on its own, keys taken from their keycodes. The caller keeps
// ownership of the event (SDL_DROPFILE's text included).
Translation translate_event(const SDL_Event& event, const WindowGeometry& geometry);

// The event stream with the typed text: a character key's press waits for the
// text input event that SDL sends right after it, so a shifted key is read as
// the character it types ("@", not "2"). A release always names the key its
// press named, whatever the modifiers did in between, so no key stays held.
class EventTranslator {
public:
    Translation translate(const SDL_Event& event, const WindowGeometry& geometry);
    // After the last event of a batch: a press still waiting for its text goes out.
    Translation finish();

private:
    struct PendingPress {
        SDL_Scancode scancode;
        KeyboardInput key;
        ModifierSet modifiers;
    };
    void emit_press(PendingPress press, Translation& out);

    std::optional<PendingPress> pending_;
    std::map<SDL_Scancode, KeyboardInput> held_;  // the press each held key was read as
};

LogicalKey logical_key(SDL_Keycode keycode);
KeyLocation key_location(SDL_Keycode keycode);
PhysicalKey physical_key(SDL_Scancode scancode);
WindowMouseButton mouse_button(Uint8 button);
ModifierSet modifiers(Uint16 mod);

}  // namespace tavik::input::sdl
