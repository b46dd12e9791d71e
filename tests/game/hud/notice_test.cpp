// The notice's lines, places and lifetime.

#include "hud/notice.hpp"

#include <gtest/gtest.h>

#include "game/hud/overlay_reading.hpp"

namespace tavik_quil::hud {
namespace {

using testing::glyphs_of;
using testing::plain_overlay;
using testing::Word;
using testing::words_at;

TEST(Notice, LinesAreCentredTwentyEightUnitsApart) {
    Overlay2d overlay = plain_overlay();
    draw_notice(overlay, "a\r\nbc", false);
    const auto glyphs = glyphs_of(overlay);
    // The line break draws no glyph of its own, neither for "\r" nor for "\n".
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(words_at(glyphs, 80), (std::vector<Word>{{312, "a"}}));
    // Glyphs are 16 wide, so "bc" starts at 320 - 16 = 304, and its row is 80 + 28.
    EXPECT_EQ(words_at(glyphs, 108), (std::vector<Word>{{304, "bc"}}));
    EXPECT_EQ(glyphs[0].max - glyphs[0].min, glm::vec2(16, 24));

    Overlay2d battle = plain_overlay();
    draw_notice(battle, "a\r\nbc", true);
    EXPECT_EQ(words_at(glyphs_of(battle), 112), (std::vector<Word>{{312, "a"}}));
}

TEST(Notice, SplittingKeepsInnerEmptyLinesAndDropsTheLastOne) {
    // A "\r" belongs to the break only before "\n"; alone it stays in the line. An empty text has
    // no lines.
    const std::pair<const char*, std::vector<std::string_view>> cases[] = {
        {"a\r\nbc", {"a", "bc"}}, {"a\n", {"a"}}, {"a\n\nb", {"a", "", "b"}}, {"", {}}, {"x\ry", {"x\ry"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(notice_lines(text), lines) << text;
}

TEST(Notice, ItIsDroppedWhenItsTimeRunsOut) {
    std::optional<std::string> notice = "race: go";
    float time = 1.0f;
    age_notice(notice, time, 0.625f);
    // 0.625 and 0.375 are exact in binary, so the time ends at exactly 0, which already drops the
    // notice.
    EXPECT_TRUE(notice);
    age_notice(notice, time, 0.375f);
    EXPECT_FALSE(notice);
}

}  // namespace
}  // namespace tavik_quil::hud
