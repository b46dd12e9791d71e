// The game's window icon: the picture beside the shipped project, found as the
// game finds its project (through the game's folder), read into the window's size.

#include <gtest/gtest.h>

#include <string>

#include "interface/main_interface.hpp"
#include "resources/resources.hpp"

namespace tavik_quil {
namespace {

TEST(WindowIcon, TheShippedProjectsIconIsTheWindowsTileWithClearCorners) {
    const std::string game_folder = TAVIK_SOURCE_DIR "/data/projects/tavik-quil";
    tavik::resources::add_folder(game_folder);
    tavik::RunOptions options;
    options.arguments = {"tavik-quil"};
    const auto icon = tavik::load_window_icon(options);
    tavik::resources::remove_folder(game_folder);
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->width, 256u);
    ASSERT_EQ(icon->height, 256u);
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) { return &icon->bytes[(y * icon->width + x) * 4]; };
    EXPECT_EQ(pixel(0, 0)[3], 0) << "the corner is clear";
    EXPECT_EQ(pixel(255, 255)[3], 0) << "the corner is clear";
    const auto* tile = pixel(128, 20);
    EXPECT_EQ(tile[3], 255);
    EXPECT_GT(tile[2], tile[0]) << "the tile is blue";
    const auto* band = pixel(40, 200);
    EXPECT_GT(band[0], 200) << "the finish band's light square";
}

}  // namespace
}  // namespace tavik_quil
