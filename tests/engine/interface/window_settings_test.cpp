/*
 * Checks the window title built from a project's name and version, and the rules that capture or
 * free the pointer, with plain values and no window.
 */
#include "interface/window_settings.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(WindowTitle, FollowsTheProjectNameAndVersion) {
    EXPECT_EQ(project_window_title("Track", "1.2"), "Track v1.2");
    EXPECT_EQ(project_window_title("  Track ", "   "), "Track");
    EXPECT_EQ(project_window_title("Untitled", "0.0.1"), "Untitled v0.0.1");
    EXPECT_EQ(project_window_title(" ", ""), std::nullopt);
    // A blank version drops the suffix, but an empty name still leaves the space before it.
    EXPECT_EQ(project_window_title("", "2"), " v2");
}

TEST(CursorLock, ModesDecideWhenThePointerIsCaptured) {
    struct Case {
        std::uint8_t mode;
        bool forced, fullscreen, released, expected_free;
    };
    // Forced capture beats both mode and release. Otherwise mode 0 captures until released, mode 1
    // does so only in fullscreen, and mode 2 leaves the pointer free.
    const Case cases[] = {
        {0, false, false, false, false}, {0, false, false, true, true},  {0, true, false, true, false},
        {1, false, true, false, false},  {1, false, true, true, true},   {1, false, false, false, true},
        {1, true, false, true, false},   {2, false, false, false, true}, {7, true, false, true, false},
    };
    for (const Case& c : cases) {
        const CursorSettings settings{c.mode, c.forced, true};
        // The cast prints the mode as a number instead of a character.
        EXPECT_EQ(pointer_free(settings, c.fullscreen, c.released), c.expected_free)
            << int(c.mode) << c.forced << c.fullscreen << c.released;
    }
    EXPECT_TRUE(cursor_lock_wanted({0, false, true}, false));
    EXPECT_FALSE(cursor_lock_wanted({0, false, false}, false));
    EXPECT_FALSE(cursor_lock_wanted({0, false, true}, true));
}

}  // namespace
}  // namespace tavik
