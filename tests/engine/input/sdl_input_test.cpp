/*
 * Checks how SDL's keyboard, mouse, touch, window and drop events become the engine's window
 * events, first singly through translate_event, then as a stream through EventTranslator. In the
 * stream, the press of a character key is held back until a text event, some other event or finish
 * settles which key it is. What comes out passes through InputForwarder into an InputState, and
 * the tests read that state. The order of the fed events is therefore part of each stream test.
 */
#include "input/sdl_input.hpp"

#include <cstdio>

#include <gtest/gtest.h>

#include "engine/input/manual_clock.hpp"
#include "input/input_forwarding.hpp"

namespace tavik::input {
namespace {

// Two pixels to a point, so a scaling left out or applied twice shows in the expected positions.
const sdl::WindowGeometry geometry{.size_pixels = {800, 600}, .pixels_per_point = {2.0f, 2.0f}};

SDL_Event key_event(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    return event;
}

// Takes the whole way from an SDL press to an engine key: translate_event gives the logical key,
// the location and the physical key, and key_for_event chooses among them. The key must be the
// first event of the translation; at() throws if there is none.
Key key_of(SDL_Keycode sym, SDL_Scancode scancode) {
    const SDL_Event event = key_event(SDL_KEYDOWN, sym, scancode);
    const sdl::Translation translated = sdl::translate_event(event, geometry);
    const auto& key = std::get<KeyboardInput>(translated.events.at(0));
    return key_for_event(key.logical, key.location, key.physical);
}

TEST(SdlInputTest, KeycodesAndScancodesGiveEngineKeys) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Key expected;
    };
    // The telling rows are those where keycode and scancode disagree or one says nothing. 0xE4
    // names no engine key, so the position decides and gives Apostrophe; the last row has no match
    // on either side and ends as Unknown. Right shift gives a Shift without a side and the
    // keypad's plus the common Plus, while keypad 5 and the keypad's parenthesis keep keys of
    // their own.
    const Case cases[] = {
        {SDLK_RETURN, SDL_SCANCODE_RETURN, Key::Enter},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::NumpadEnter},
        {SDLK_F12, SDL_SCANCODE_F12, Key::F12},
        {SDLK_F24, SDL_SCANCODE_F24, Key::F24},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, Key::Space},
        {SDLK_UP, SDL_SCANCODE_UP, Key::ArrowUp},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Key::Backspace},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, Key::Shift},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, Key::Super},
        {SDLK_w, SDL_SCANCODE_W, Key::W},
        {SDLK_a, SDL_SCANCODE_Q, Key::A},  // AZERTY: the layout's letter wins
        {SDLK_5, SDL_SCANCODE_5, Key::Key5},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, Key::Numpad5},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, Key::Plus},
        {SDLK_KP_LEFTPAREN, SDL_SCANCODE_KP_LEFTPAREN, Key::NumpadLeftParen},
        {0xE4, SDL_SCANCODE_APOSTROPHE, Key::Apostrophe},  // a-umlaut on a German layout
        {SDLK_UNKNOWN, SDL_SCANCODE_SEMICOLON, Key::Semicolon},
        {SDLK_UNKNOWN, SDL_SCANCODE_NONUSBACKSLASH, Key::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(key_of(c.sym, c.scancode), c.expected) << input_name(c.expected);
}

TEST(SdlInputTest, KeyEventsCarryTheModifierState) {
    const auto events = sdl::translate_event(key_event(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT),
                                             geometry)
                            .events;
    // One key event gives two engine events, the key itself and then the modifier state taken from
    // the event's mod bits.
    ASSERT_EQ(events.size(), 2u);
    const auto& key = std::get<KeyboardInput>(events[0]);
    EXPECT_TRUE(key.pressed);
    EXPECT_EQ(key.location, KeyLocation::Left);
    const auto& mods = std::get<ModifiersChanged>(events[1]).modifiers;
    EXPECT_TRUE(mods.shift);
    EXPECT_FALSE(mods.control || mods.alt || mods.logo);
    // Only right-hand bits are set here, so a check of the left-hand bits alone would fail.
    EXPECT_TRUE(sdl::modifiers(KMOD_RCTRL | KMOD_RGUI).control);
    EXPECT_TRUE(sdl::modifiers(KMOD_RCTRL | KMOD_RGUI).logo);
}

TEST(SdlInputTest, MouseButtonsAreRenumbered) {
    using Kind = WindowMouseButton::Kind;
    struct Case {
        Uint8 sdl_button;
        MouseButton expected;
    };
    // SDL counts left, middle, right, X1 and X2 from 1 to 5. From 6 on, the engine's number is
    // SDL's less 5: 6 is Other1 and 13 is Other8, the last one. 14 and 0 lie outside the range on
    // either side.
    for (const Case& c : {Case{SDL_BUTTON_LEFT, MouseButton::Left}, Case{SDL_BUTTON_MIDDLE, MouseButton::Middle},
                          Case{SDL_BUTTON_RIGHT, MouseButton::Right}, Case{SDL_BUTTON_X1, MouseButton::Back},
                          Case{SDL_BUTTON_X2, MouseButton::Forward}, Case{6, MouseButton::Other1},
                          Case{13, MouseButton::Other8}, Case{14, MouseButton::Unkown}, Case{0, MouseButton::Unkown}}) {
        EXPECT_EQ(mouse_button_from_window(sdl::mouse_button(c.sdl_button)), c.expected) << int(c.sdl_button);
    }
    EXPECT_EQ(sdl::mouse_button(SDL_BUTTON_X1).kind, Kind::Back);
}

TEST(SdlInputTest, MotionScalesToPixelsAndSkipsTouchEmulation) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 10;
    event.motion.y = 20;
    event.motion.xrel = 3;
    event.motion.yrel = -4;
    const sdl::Translation moved = sdl::translate_event(event, geometry);
    ASSERT_EQ(moved.events.size(), 1u);
    // The position is scaled by the two pixels per point, (10, 20) to (20, 40), but the raw motion
    // below keeps SDL's own units.
    EXPECT_EQ(std::get<CursorMoved>(moved.events[0]).position, glm::vec2(20, 40));
    ASSERT_TRUE(moved.raw_motion.has_value());
    EXPECT_EQ(moved.raw_motion->delta, glm::vec2(3, -4));

    // SDL can also report a finger as a mouse with this id. Taking that event as well would count
    // one touch twice.
    event.motion.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(sdl::translate_event(event, geometry).events.empty());
}

TEST(SdlInputTest, WheelInLinesHonoursFlippedDirection) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.preciseX = 0.5f;
    event.wheel.preciseY = -1.0f;
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    // A flipped wheel has the sign of both axes turned back: 0.5 becomes -0.5 and -1 becomes 1.
    // Only the precise fields are filled in, so the whole-number ones, still 0, cannot be the
    // source.
    const auto wheel = std::get<MouseWheel>(sdl::translate_event(event, geometry).events.at(0));
    EXPECT_EQ(wheel.unit, MouseWheel::Unit::Lines);
    EXPECT_EQ(wheel.delta, glm::vec2(-0.5f, 1.0f));
}

TEST(SdlInputTest, TouchesScaleNormalisedPositionsToTheWindow) {
    SDL_Event event{};
    event.type = SDL_FINGERUP;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = 42;
    event.tfinger.x = 0.25f;
    event.tfinger.y = 0.5f;
    event.tfinger.pressure = 0.75f;
    const auto touch = std::get<TouchInput>(sdl::translate_event(event, geometry).events.at(0));
    EXPECT_EQ(touch.id, 42u);
    EXPECT_EQ(touch.phase, TouchInput::Phase::Ended);
    // SDL gives a finger's place as a fraction of the window: 0.25 of 800 is 200 and 0.5 of 600 is
    // 300. The size is in pixels already, so the two pixels per point must not be applied again.
    EXPECT_EQ(touch.position, glm::vec2(200, 300));
    EXPECT_FLOAT_EQ(normalised_force(*touch.force), 0.75f);

    // The reverse of the touch mouse: a finger that SDL made out of the mouse is dropped, since
    // the mouse reports itself.
    event.tfinger.touchId = SDL_MOUSE_TOUCHID;
    EXPECT_TRUE(sdl::translate_event(event, geometry).events.empty());
}

TEST(SdlInputTest, WindowEventsGiveFocusAndCursorLeaving) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    struct Case {
        Uint8 window_event;
        // The position of the expected alternative in the event variant. Reordering that variant's
        // alternatives changes these numbers.
        std::size_t variant;
    };
    for (const Case& c : {Case{SDL_WINDOWEVENT_FOCUS_LOST, 0}, Case{SDL_WINDOWEVENT_FOCUS_GAINED, 0},
                          Case{SDL_WINDOWEVENT_LEAVE, 4}}) {
        event.window.event = c.window_event;
        const auto events = sdl::translate_event(event, geometry).events;
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].index(), c.variant);
    }
    // Gaining and losing focus share one alternative, so the index alone cannot tell them apart
    // and the flag is read too.
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(std::get<FocusChanged>(sdl::translate_event(event, geometry).events[0]).focused);
}

TEST(SdlInputTest, DroppedPathsMustBeText) {
    // These arrays live on the stack, so translate_event must only read the path and leave any
    // freeing to its caller.
    char valid[] = "/tmp/model.glb";
    char invalid[] = "/tmp/\xFF.glb";
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = valid;
    EXPECT_EQ(std::get<DroppedFile>(sdl::translate_event(event, geometry).events.at(0)).path,
              std::optional<std::string>("/tmp/model.glb"));
    // The byte FF occurs nowhere in UTF-8. The drop is still reported, but without a path.
    event.drop.file = invalid;
    EXPECT_FALSE(std::get<DroppedFile>(sdl::translate_event(event, geometry).events.at(0)).path.has_value());
}

}  // namespace
}  // namespace tavik::input

namespace tavik::input {
namespace {

SDL_Event text_event(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // SDL's text field is a fixed array inside the event. snprintf cuts longer text to fit and
    // keeps the closing zero.
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", text);
    return event;
}

// Joins translator, forwarder and input state as one chain. The translator lives for the whole
// test because it carries knowledge from event to event: a press still waiting for its text, and
// which key an earlier press became.
class EventTranslatorTest : public ::testing::Test {
protected:
    void feed(const SDL_Event& event) { forward(translator.translate(event, geometry)); }
    void finish() { forward(translator.finish()); }
    void forward(const sdl::Translation& translation) {
        for (const WindowEvent& e : translation.events) forwarder.forward_window_event(input, e, window, false);
    }
    testing::ManualClock clock;
    sdl::EventTranslator translator;
    InputForwarder forwarder;
    InputState input;
    WindowMetrics window{.width = 800, .height = 600, .source = 1};
};

TEST_F(EventTranslatorTest, ShiftedKeyIsTheCharacterItTypesUntilItsRelease) {
    feed(key_event(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT));
    feed(key_event(SDL_KEYDOWN, SDLK_2, SDL_SCANCODE_2, KMOD_LSHIFT));
    EXPECT_FALSE(input.keyboard.key(Key::At).pressed) << "waits for its text";
    feed(text_event("@"));
    EXPECT_TRUE(input.keyboard.key(Key::At).pressed);
    EXPECT_FALSE(input.keyboard.key(Key::Key2).pressed);
    EXPECT_TRUE(input.keyboard.modifier(Modifier::LeftShift).pressed);

    // The repeat carries keycode 2 and no shift, so taken by itself it would press Key2. The
    // translator has to remember that this physical key went out as At.
    SDL_Event repeat = key_event(SDL_KEYDOWN, SDLK_2, SDL_SCANCODE_2, KMOD_NONE);
    repeat.key.repeat = 1;
    feed(key_event(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE));
    feed(repeat);
    EXPECT_FALSE(input.keyboard.key(Key::Key2).pressed) << "a repeat after shift went up is still @";
    // The release names only the 2 key. It must be matched to the earlier press, or At would stay
    // down for good.
    feed(key_event(SDL_KEYUP, SDLK_2, SDL_SCANCODE_2, KMOD_NONE));
    EXPECT_FALSE(input.keyboard.key(Key::At).pressed) << "released although shift went up first";
    EXPECT_FALSE(input.keyboard.key(Key::Key2).pressed);
    EXPECT_TRUE(input.keyboard.is_key_clicked(Key::At));
}

TEST_F(EventTranslatorTest, PressWithoutTextUsesItsKeycode) {
    feed(key_event(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W, KMOD_LCTRL));  // ctrl+w types nothing
    // Any event that is not text shows that no text belongs to the waiting press, so W goes out by
    // its keycode.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    feed(motion);
    EXPECT_TRUE(input.keyboard.key(Key::W).pressed);

    // No further event follows this press, so without finish it would keep waiting.
    feed(key_event(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D));
    finish();
    EXPECT_TRUE(input.keyboard.key(Key::D).pressed) << "the end of the batch lets it out";

    feed(key_event(SDL_KEYDOWN, SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT));
    feed(text_event("!"));
    EXPECT_TRUE(input.keyboard.key(Key::Key1).pressed) << "! has no row: the key's position decides";
}

TEST_F(EventTranslatorTest, NamedKeysGoOutAtOnce) {
    // F12 types no text, so there is nothing to wait for: it is down without a later event and
    // without finish.
    feed(key_event(SDL_KEYDOWN, SDLK_F12, SDL_SCANCODE_F12));
    EXPECT_TRUE(input.keyboard.key(Key::F12).pressed);
}

}  // namespace
}  // namespace tavik::input
