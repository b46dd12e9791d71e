// Keyboard::is_key_down over scripted timelines of frames 16 ms apart: a tap is
// down in the frame it ends, a held key in each frame its repeat interval (250 ms)
// elapses again, and nothing else.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/input/manual_clock.hpp"
#include "input/input_state.hpp"

namespace tavik::input {
namespace {

constexpr std::uint64_t frame_ms = 16;

struct KeyEvent {
    int frame;
    bool pressed;
};

// Runs frames 1..frames: each moves the clock on by 16 ms, takes the frame's
// events of Key::A, asks is_key_down and ends the frame. Answers the frames in
// which the key was down.
std::set<int> down_frames(const std::vector<KeyEvent>& events, int frames) {
    testing::ManualClock clock;
    InputState input;
    std::set<int> down;
    for (int frame = 1; frame <= frames; ++frame) {
        clock.advance(frame_ms);
        for (const KeyEvent& e : events)
            if (e.frame == frame) input.keyboard.set_key(Key::A, e.pressed, std::nullopt);
        if (input.keyboard.is_key_down(Key::A)) down.insert(frame);
        input.end_frame();
    }
    return down;
}

TEST(KeyDown, TapsAndHeldRepeatsAreDownInTheirFramesOnly) {
    struct Case {
        const char* what;
        std::vector<KeyEvent> events;
        std::set<int> down;
    };
    const Case cases[] = {
        {"a tap is down as it ends", {{1, true}, {3, false}}, {3}},
        {"a press and release within one frame", {{5, true}, {5, false}}, {5}},
        {"two taps", {{2, true}, {17, false}, {40, true}, {41, false}}, {17, 41}},
        // Held 256, 512 and 752 ms in frames 17, 33 and 48; released at 800 ms, no tap.
        {"held past the interval repeats and its release adds nothing", {{1, true}, {51, false}}, {17, 33, 48}},
        {"released in the frame its repeat fell due", {{1, true}, {17, false}}, {17}},
        {"never released", {{1, true}}, {17, 33, 48}},
        {"never pressed", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(down_frames(c.events, 60), c.down);
    }
}

// The query consumes nothing: every caller of the frame hears the same, and the
// press state's own click still fires.
TEST(KeyDown, EveryCallerOfAFrameHearsTheSameAndClicksStillFire) {
    testing::ManualClock clock;
    InputState input;
    input.keyboard.set_key(Key::Enter, true, std::nullopt);
    clock.advance(40);
    input.keyboard.set_key(Key::Enter, false, std::nullopt);
    EXPECT_TRUE(input.keyboard.is_key_down(Key::Enter));
    EXPECT_TRUE(input.keyboard.is_key_clicked(Key::Enter));
    EXPECT_TRUE(input.keyboard.is_key_down(Key::Enter));
    EXPECT_FALSE(input.keyboard.is_key_down(Key::Escape));
    input.end_frame();
    EXPECT_FALSE(input.keyboard.is_key_down(Key::Enter));

    // A press dropped by focus loss ends no tap.
    input.keyboard.set_key(Key::Enter, true, std::nullopt);
    input.release_all();
    input.keyboard.set_key(Key::Enter, false, std::nullopt);
    EXPECT_FALSE(input.keyboard.is_key_down(Key::Enter));
}

}  // namespace
}  // namespace tavik::input
