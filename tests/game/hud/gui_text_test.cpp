// Text of the game's own screens: the bitmap font at sizes 22 and 13, laid
// out from the left or centred, one cell per UTF-8 character.

#include "hud/gui_text.hpp"

#include <gtest/gtest.h>

#include "game/hud/overlay_reading.hpp"
#include "hud/style.hpp"

namespace tavik_quil::hud {
namespace {

using testing::glyphs_of;
using testing::line_at;

TEST(GuiText, ASizeIsTheCharacterHeightAndHalfOfItItsWidth) {
    Overlay2d overlay = testing::plain_overlay();
    const VirtualRect title = draw_gui_text(overlay, OverlayAnchor::Centre, {320.0f, 166.0f}, title_text_size,
                                            white, "Dravon", TextAlign::Centre);
    // Centring puts half the width left of the given x: six cells of 11 make 66, so the text
    // starts at 320 - 33 = 287.
    EXPECT_FLOAT_EQ(title.x, 320.0f - 33.0f);
    EXPECT_FLOAT_EQ(title.width, 66.0f);
    EXPECT_FLOAT_EQ(title.height, 22.0f);
    const VirtualRect line =
        draw_gui_text(overlay, OverlayAnchor::Left, {40.0f, 200.0f}, body_text_size, white, "ab c");
    EXPECT_FLOAT_EQ(line.x, 40.0f);
    // The space takes a full cell too: 4 × 6.5 = 26.
    EXPECT_FLOAT_EQ(line.width, 26.0f);

    const auto glyphs = glyphs_of(overlay);
    EXPECT_EQ(line_at(glyphs, 166.0f), "Dravon");
    EXPECT_EQ(line_at(glyphs, 200.0f), "ab c");
    EXPECT_FLOAT_EQ(glyphs[0].min.x, 287.0f);
    EXPECT_FLOAT_EQ(glyphs[0].max.x - glyphs[0].min.x, 11.0f);
    EXPECT_FLOAT_EQ(glyphs[0].max.y - glyphs[0].min.y, 22.0f);
    // The last glyph belongs to the second line, drawn later, so its width is half of 13.
    EXPECT_FLOAT_EQ(glyphs.back().max.x - glyphs.back().min.x, 6.5f);
}

TEST(GuiText, ATwoByteCharacterTakesOneCell) {
    Overlay2d overlay = testing::plain_overlay();
    // A hex escape swallows every hex digit after it; 't' ends it, where a letter from a to f
    // would not.
    const VirtualRect rect = draw_gui_text(overlay, OverlayAnchor::Centre, {320.0f, 10.0f}, body_text_size, white,
                                           "\xc3\xa9t\xc3\xa9", TextAlign::Centre);
    // Five bytes but three characters; a cell per byte would give 32.5.
    EXPECT_FLOAT_EQ(rect.width, 3 * 6.5f);
    const auto glyphs = glyphs_of(overlay);
    ASSERT_EQ(glyphs.size(), 1u);  // only the 't' has a glyph
    // The first character draws nothing yet still moves the pen on: 310.25 + 6.5 = 316.75.
    EXPECT_FLOAT_EQ(glyphs[0].min.x, rect.x + 6.5f);
}

}  // namespace
}  // namespace tavik_quil::hud
