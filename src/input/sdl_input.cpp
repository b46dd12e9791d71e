/*
 * Turns SDL events into the neutral window events in two layers. The free functions keep no state:
 * translate_event switches on the event type and reads keys, buttons and modifiers through small
 * lookup functions. EventTranslator runs on top and adjusts key events with two members, the press
 * still waiting for its text and the reading recorded for each held scancode. Events must be
 * passed in SDL's order, since a waiting press is settled by whichever event comes next. The batch
 * must end with finish, or a last character press would wait for another event.
 */
#include "input/sdl_input.hpp"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include <utility>

#include "helper/utf8.hpp"

namespace tavik::input::sdl {

namespace {

// SDL keys that stand for a named key of the same meaning.
std::optional<Key> named_key(SDL_Keycode keycode) {
    // The offset carries over, so Key must list F1 to F12 without gaps: SDLK_F5 is 4 past SDLK_F1
    // and becomes Key::F1 + 4. F13 to F24 need their own range because SDL's codes do not run on
    // from F12.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return static_cast<Key>(index_of(Key::F1) + (keycode - SDLK_F1));
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) {
        return static_cast<Key>(index_of(Key::F13) + (keycode - SDLK_F13));
    }
    // Return, escape, backspace, tab, space and delete have plain character codes in SDL, so
    // logical_key must ask here before it tests for characters; otherwise space would become a
    // character key.
    switch (keycode) {
        case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_SPACE: return Key::Space;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_CAPSLOCK: return Key::CapsLock;
        case SDLK_PRINTSCREEN: return Key::PrintScreen;
        case SDLK_SCROLLLOCK: return Key::ScrollLock;
        case SDLK_PAUSE: return Key::Pause;
        case SDLK_INSERT: return Key::Insert;
        case SDLK_HOME: return Key::Home;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_END: return Key::End;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_RIGHT: return Key::ArrowRight;
        case SDLK_LEFT: return Key::ArrowLeft;
        case SDLK_DOWN: return Key::ArrowDown;
        case SDLK_UP: return Key::ArrowUp;
        case SDLK_NUMLOCKCLEAR: return Key::NumLock;
        case SDLK_APPLICATION: case SDLK_MENU: return Key::ContextMenu;
        case SDLK_POWER: return Key::Power;
        case SDLK_EXECUTE: return Key::Execute;
        case SDLK_HELP: return Key::Help;
        case SDLK_SELECT: return Key::Select;
        case SDLK_STOP: return Key::MediaStop;
        case SDLK_AGAIN: return Key::Again;
        case SDLK_UNDO: return Key::Undo;
        case SDLK_CUT: return Key::Cut;
        case SDLK_COPY: return Key::Copy;
        case SDLK_PASTE: return Key::Paste;
        case SDLK_FIND: return Key::Find;
        case SDLK_MUTE: case SDLK_AUDIOMUTE: return Key::AudioVolumeMute;
        case SDLK_VOLUMEUP: return Key::AudioVolumeUp;
        case SDLK_VOLUMEDOWN: return Key::AudioVolumeDown;
        case SDLK_CANCEL: return Key::Cancel;
        case SDLK_CLEAR: return Key::Clear;
        case SDLK_CRSEL: return Key::CrSel;
        case SDLK_EXSEL: return Key::ExSel;
        case SDLK_LCTRL: case SDLK_RCTRL: return Key::Control;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return Key::Shift;
        case SDLK_LALT: case SDLK_RALT: return Key::Alt;
        case SDLK_LGUI: case SDLK_RGUI: return Key::Super;
        case SDLK_MODE: return Key::ModeChange;
        case SDLK_AUDIONEXT: return Key::MediaTrackNext;
        case SDLK_AUDIOPREV: return Key::MediaTrackPrevious;
        case SDLK_AUDIOSTOP: return Key::MediaStop;
        case SDLK_AUDIOPLAY: return Key::MediaPlayPause;
        case SDLK_AUDIOREWIND: return Key::MediaRewind;
        case SDLK_AUDIOFASTFORWARD: return Key::MediaFastForward;
        case SDLK_MEDIASELECT: return Key::LaunchMediaPlayer;
        case SDLK_WWW: return Key::LaunchWebBrowser;
        case SDLK_MAIL: return Key::LaunchMail;
        case SDLK_CALCULATOR: return Key::LaunchApplication2;
        case SDLK_COMPUTER: return Key::LaunchApplication1;
        case SDLK_AC_SEARCH: return Key::BrowserSearch;
        case SDLK_AC_HOME: return Key::BrowserHome;
        case SDLK_AC_BACK: return Key::BrowserBack;
        case SDLK_AC_FORWARD: return Key::BrowserForward;
        case SDLK_AC_STOP: return Key::BrowserStop;
        case SDLK_AC_REFRESH: return Key::BrowserRefresh;
        case SDLK_AC_BOOKMARKS: return Key::BrowserFavorites;
        case SDLK_BRIGHTNESSDOWN: return Key::BrightnessDown;
        case SDLK_BRIGHTNESSUP: return Key::BrightnessUp;
        case SDLK_EJECT: return Key::Eject;
        case SDLK_SLEEP: return Key::Standby;
        default: return std::nullopt;
    }
}

// Keypad keys type these characters; the location tells them from the main ones.
std::optional<char> keypad_character(SDL_Keycode keycode) {
    // SDL puts keypad 0 after 9, so it cannot share this arithmetic: SDLK_KP_7 is 6 past SDLK_KP_1
    // and gives '1' + 6 = '7'.
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) return static_cast<char>('1' + (keycode - SDLK_KP_1));
    switch (keycode) {
        case SDLK_KP_0: return '0';
        case SDLK_KP_PERIOD: return '.';
        case SDLK_KP_DIVIDE: return '/';
        case SDLK_KP_MULTIPLY: return '*';
        case SDLK_KP_MINUS: return '-';
        case SDLK_KP_PLUS: return '+';
        case SDLK_KP_EQUALS: case SDLK_KP_EQUALSAS400: return '=';
        case SDLK_KP_COMMA: return ',';
        case SDLK_KP_LEFTPAREN: return '(';
        case SDLK_KP_RIGHTPAREN: return ')';
        case SDLK_KP_HASH: return '#';
        case SDLK_KP_AT: return '@';
        default: return std::nullopt;
    }
}

bool is_keypad(SDL_Keycode keycode) {
    // Enter needs its own test because keypad_character has no character for it.
    return keycode == SDLK_KP_ENTER || keypad_character(keycode).has_value();
}

// SDL gives finger positions as fractions of the window, so the drawable size alone scales them: x
// = 0.25 on a drawable 1920 pixels wide is 480.
glm::vec2 touch_position(const SDL_TouchFingerEvent& finger, const WindowGeometry& geometry) {
    return {finger.x * static_cast<float>(geometry.size_pixels.x), finger.y * static_cast<float>(geometry.size_pixels.y)};
}

}  // namespace

// The order matters: named key, keypad character, typed character, then unidentified. Keypad codes
// carry the scancode bit, so without the second step keypad 7 would end up unidentified.
LogicalKey logical_key(SDL_Keycode keycode) {
    if (std::optional<Key> named = named_key(keycode)) return NamedKey{*named};
    if (std::optional<char> c = keypad_character(keycode)) return CharacterKey{std::string(1, *c)};
    // Other keys without the scancode bit are the character the key types.
    const bool is_character = (keycode & SDLK_SCANCODE_MASK) == 0 && keycode >= 0x20 && keycode != 0x7F &&
                              keycode <= 0x10FFFF && !(keycode >= 0xD800 && keycode <= 0xDFFF);
    // Only code points that UTF-8 can encode get here: 0x61 gives "a", and 0xE9 gives the two
    // bytes C3 A9.
    if (is_character) return CharacterKey{utf8::encode(static_cast<char32_t>(keycode))};
    return UnidentifiedKey{};
}

// Keeps the side that logical_key drops when it reads both shifts as Key::Shift.
KeyLocation key_location(SDL_Keycode keycode) {
    switch (keycode) {
        case SDLK_LSHIFT: case SDLK_LCTRL: case SDLK_LALT: case SDLK_LGUI: return KeyLocation::Left;
        case SDLK_RSHIFT: case SDLK_RCTRL: case SDLK_RALT: case SDLK_RGUI: return KeyLocation::Right;
        default: return is_keypad(keycode) ? KeyLocation::Numpad : KeyLocation::Standard;
    }
}

// Names a key by its position, whatever the layout. Keys without a range or case here, such as the
// main Enter, space, the arrows and the modifiers, come out as Other.
PhysicalKey physical_key(SDL_Scancode scancode) {
    using P = PhysicalKey;
    // Relies on PhysicalKey listing the letters, Digit1 to Digit9 and Numpad1 to Numpad9 in
    // unbroken runs; an enumerator inserted inside a run would shift the keys after it.
    // SDL_SCANCODE_C is 2 past A and gives KeyA + 2.
    const auto from = [](P first, int by) { return static_cast<P>(static_cast<int>(first) + by); };
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return from(P::KeyA, scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return from(P::Digit1, scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return from(P::Numpad1, scancode - SDL_SCANCODE_KP_1);
    }
    switch (scancode) {
        case SDL_SCANCODE_0: return P::Digit0;
        case SDL_SCANCODE_GRAVE: return P::Backquote;
        case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSHASH: return P::Backslash;
        case SDL_SCANCODE_LEFTBRACKET: return P::BracketLeft;
        case SDL_SCANCODE_RIGHTBRACKET: return P::BracketRight;
        case SDL_SCANCODE_COMMA: return P::Comma;
        case SDL_SCANCODE_EQUALS: return P::Equal;
        case SDL_SCANCODE_NONUSBACKSLASH: return P::IntlBackslash;
        case SDL_SCANCODE_INTERNATIONAL1: return P::IntlRo;
        case SDL_SCANCODE_INTERNATIONAL3: return P::IntlYen;
        case SDL_SCANCODE_MINUS: return P::Minus;
        case SDL_SCANCODE_PERIOD: return P::Period;
        case SDL_SCANCODE_APOSTROPHE: return P::Quote;
        case SDL_SCANCODE_SEMICOLON: return P::Semicolon;
        case SDL_SCANCODE_SLASH: return P::Slash;
        case SDL_SCANCODE_KP_0: return P::Numpad0;
        case SDL_SCANCODE_KP_PLUS: return P::NumpadAdd;
        case SDL_SCANCODE_KP_COMMA: return P::NumpadComma;
        case SDL_SCANCODE_KP_PERIOD: return P::NumpadDecimal;
        case SDL_SCANCODE_KP_DIVIDE: return P::NumpadDivide;
        case SDL_SCANCODE_KP_ENTER: return P::NumpadEnter;
        case SDL_SCANCODE_KP_EQUALS: return P::NumpadEqual;
        case SDL_SCANCODE_KP_MULTIPLY: return P::NumpadMultiply;
        case SDL_SCANCODE_KP_MINUS: return P::NumpadSubtract;
        default: return P::Other;
    }
}

WindowMouseButton mouse_button(Uint8 button) {
    using Kind = WindowMouseButton::Kind;
    switch (button) {
        case SDL_BUTTON_LEFT: return {Kind::Left};
        case SDL_BUTTON_MIDDLE: return {Kind::Middle};
        case SDL_BUTTON_RIGHT: return {Kind::Right};
        case SDL_BUTTON_X1: return {Kind::Back};
        case SDL_BUTTON_X2: return {Kind::Forward};
        // Extra buttons count from 1 after X2, which is SDL's button 5, so button 6 gives 1 and
        // button 8 gives 3. Button 0 would go negative in the subtraction and gets 0 instead.
        default: return {Kind::Other, button > SDL_BUTTON_X2 ? static_cast<std::uint32_t>(button - SDL_BUTTON_X2) : 0u};
    }
}

ModifierSet modifiers(Uint16 mod) {
    // Each KMOD mask joins the left and right bits, so either side sets the flag.
    return {.shift = (mod & KMOD_SHIFT) != 0,
            .control = (mod & KMOD_CTRL) != 0,
            .alt = (mod & KMOD_ALT) != 0,
            .logo = (mod & KMOD_GUI) != 0};
}

// Event types without a case give an empty Translation. SDL_TEXTINPUT is one of them, so typed
// text reaches the output only through EventTranslator.
Translation translate_event(const SDL_Event& event, const WindowGeometry& geometry) {
    Translation out;
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.events.push_back(FocusChanged{true});
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.events.push_back(FocusChanged{false});
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) out.events.push_back(CursorLeft{});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& key = event.key.keysym;
            // The key has to come first and the modifiers second: EventTranslator::translate picks
            // them out by position with at(0) and at(1).
            out.events.push_back(KeyboardInput{.logical = logical_key(key.sym),
                                               .location = key_location(key.sym),
                                               .physical = physical_key(key.scancode),
                                               .pressed = event.type == SDL_KEYDOWN});
            // SDL has no modifier event of its own: every key event carries the state.
            out.events.push_back(ModifiersChanged{modifiers(key.mod)});
            break;
        }
        case SDL_MOUSEMOTION:
            // Mouse events that SDL makes up from touches would count every finger twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            // SDL reports the cursor in window units, so (100, 50) at 2 pixels per point becomes
            // (200, 100). The relative motion below is passed on unscaled.
            out.events.push_back(CursorMoved{glm::vec2(static_cast<float>(event.motion.x),
                                                       static_cast<float>(event.motion.y)) *
                                             geometry.pixels_per_point});
            out.raw_motion = RawMouseMotion{{static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel)}};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            out.events.push_back(
                MouseInput{.button = mouse_button(event.button.button), .pressed = event.type == SDL_MOUSEBUTTONDOWN});
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            glm::vec2 lines(event.wheel.preciseX, event.wheel.preciseY);
            // SDL negates the deltas when scrolling is flipped; negating them again gives one sign
            // convention for both modes.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) lines = -lines;
            out.events.push_back(MouseWheel{.unit = MouseWheel::Unit::Lines, .delta = lines});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touches that SDL makes up from the mouse are already mouse events.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const TouchInput::Phase phase = event.type == SDL_FINGERDOWN   ? TouchInput::Phase::Started
                                            : event.type == SDL_FINGERUP ? TouchInput::Phase::Ended
                                                                         : TouchInput::Phase::Moved;
            out.events.push_back(TouchInput{.id = static_cast<std::uint64_t>(event.tfinger.fingerId),
                                            .position = touch_position(event.tfinger, geometry),
                                            .phase = phase,
                                            .force = NormalizedForce{event.tfinger.pressure}});
            break;
        }
        case SDL_DROPFILE: {
            // A string_view must not be built from a null pointer, hence the test. The path is
            // copied below, so the event does not depend on how long SDL's string lives.
            const std::string_view path = event.drop.file != nullptr ? event.drop.file : "";
            std::optional<std::string> text;
            if (utf8::is_valid(path)) text = std::string(path);
            out.events.push_back(DroppedFile{std::move(text)});
            break;
        }
        default:
            break;
    }
    return out;
}

void EventTranslator::emit_press(PendingPress press, Translation& out) {
    // Every press sent is recorded here so that its repeats and release can be named alike. The
    // copy has to come before the next line moves the key away.
    held_[press.scancode] = press.key;
    out.events.push_back(std::move(press.key));
    out.events.push_back(ModifiersChanged{press.modifiers});
}

Translation EventTranslator::finish() {
    Translation out;
    // The exchange empties pending_, so a second call returns nothing. The press keeps its
    // keycode's reading, and a text event that arrives later finds nothing waiting and is ignored.
    if (pending_) emit_press(*std::exchange(pending_, std::nullopt), out);
    return out;
}

// Example with shift and the 2 key on a US layout: the press is read as "2" and held back.
// SDL_TEXTINPUT then brings "@", which replaces the reading, goes out and is stored in held_. If
// shift is let go first, the release arrives with the keycode for 2 but is still reported as "@".
Translation EventTranslator::translate(const SDL_Event& event, const WindowGeometry& geometry) {
    Translation out;
    if (pending_) {
        PendingPress press = *std::exchange(pending_, std::nullopt);
        if (event.type == SDL_TEXTINPUT) {
            press.key.logical = CharacterKey{event.text.text};
            emit_press(std::move(press), out);
            return out;
        }
        // No text came, as is usual for a key pressed with Ctrl, so the keycode's reading stands.
        // The press must go out ahead of the current event to keep the order, and held_ must know
        // it in case this event is its own release.
        emit_press(std::move(press), out);
    }

    Translation own = translate_event(event, geometry);
    // Repeats skip this branch: they do not wait for text, and the text events that follow them
    // are ignored because nothing is pending.
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        auto& key = std::get<KeyboardInput>(own.events.at(0));
        PendingPress press{event.key.keysym.scancode, key, std::get<ModifiersChanged>(own.events.at(1)).modifiers};
        if (std::holds_alternative<CharacterKey>(key.logical)) {
            // Nothing from the current event is forwarded yet, but out may already carry the
            // previous press, so it is still returned below.
            pending_ = std::move(press);
        } else {
            emit_press(std::move(press), out);
        }
        return out;
    }
    if (event.type == SDL_KEYUP || event.type == SDL_KEYDOWN) {
        // Key repeats and the release name the key as its press did.
        auto held = held_.find(event.key.keysym.scancode);
        // A scancode is missing here when its press was never seen or the focus was lost in
        // between; the event then keeps the reading of its own keycode.
        if (held != held_.end()) {
            auto& key = std::get<KeyboardInput>(own.events.at(0));
            key.logical = held->second.logical;
            key.location = held->second.location;
            key.physical = held->second.physical;
            // Only a release erases the entry, after its reading has been copied; further repeats
            // still need it.
            if (event.type == SDL_KEYUP) held_.erase(held);
        }
    }
    // A waiting press was emitted and recorded above, so its entry is cleared here too.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) held_.clear();
    for (WindowEvent& e : own.events) out.events.push_back(std::move(e));
    if (own.raw_motion) out.raw_motion = own.raw_motion;
    return out;
}

}  // namespace tavik::input::sdl
