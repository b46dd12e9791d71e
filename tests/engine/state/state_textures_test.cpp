/*
 * Checks that the state keeps one texture for equal picture bytes, whatever name they come under,
 * and that a picture it cannot read leaves the store as it was. Pictures go in as bytes in memory
 * or as a file in a scratch resource folder, and the texture count and the returned handles show
 * what became of them.
 */
#include <gtest/gtest.h>

#include "engine/helper/scratch_folder.hpp"
#include "engine/state/resources/picture_bytes.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing_support::png_bytes;

TEST(StateTextures, EqualBytesAreDecodedOnceAndAPictureThatDoesNotDecodeStoresNothing) {
    State state;
    const std::vector<std::uint8_t> png = png_bytes(64, 32, 4);
    console_log::set_console_enabled(true);
    ::testing::internal::CaptureStdout();
    auto first = state.add_texture(png, "first", "png", 16);
    // Neither the other name, the missing format nor the limit of 0 keeps these bytes from
    // matching the stored ones: the texture stays "first" at 16 by 8.
    auto second = state.add_texture(png, "second", std::nullopt, 0);
    // The capture ends before the first ASSERT, which returns from the test when it fails and
    // would leave stdout captured.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(first) << first.error().to_string();
    ASSERT_TRUE(second) << second.error().to_string();
    EXPECT_TRUE(first->same(*second));
    EXPECT_NE(printed.find("reusing texture second"), std::string::npos) << printed;
    EXPECT_EQ(state.textures.size(), 1u);
    EXPECT_EQ(first->read()->name, "first");
    EXPECT_EQ(first->read()->width, 16u);  // the longer side at the limit
    EXPECT_EQ(first->read()->height, 8u);

    // A stored texture asked for again is wanted again; with the console
    // print off the reuse is not announced either.
    first->write()->delete_requested = true;
    console_log::set_console_enabled(false);
    ::testing::internal::CaptureStdout();
    const auto again = state.add_texture(png, "again", std::nullopt, 0);
    const std::string printed_quietly = ::testing::internal::GetCapturedStdout();
    // On again before the ASSERT, so a failure there does not leave the print off for later tests.
    console_log::set_console_enabled(true);
    ASSERT_TRUE(again);
    EXPECT_EQ(printed_quietly, "");
    EXPECT_FALSE(first->read()->delete_requested);

    const std::vector<std::uint8_t> broken{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    // The format is given here, so the refusal comes from the bytes themselves.
    EXPECT_FALSE(state.add_texture(broken, "broken", "png", 0));
    EXPECT_EQ(state.textures.size(), 1u);
}

TEST(StateTextures, APictureFileIsNamedByItsStemAndAnUnreadableOneStoresNothing) {
    const auto folder = testing_support::scratch_folder();
    resources::add_folder(folder.string());
    const std::vector<std::uint8_t> png = png_bytes(4, 4, 3);
    testing_support::write_file(folder / "textures/wood.png", std::string(png.begin(), png.end()));
    State state;
    const std::string path = (folder / "textures/wood.png").generic_string();
    auto wood = state.load_texture_file(path, std::nullopt, 0);
    ASSERT_TRUE(wood) << wood.error().to_string();
    EXPECT_EQ(wood->read()->name, "wood");
    ASSERT_TRUE(wood->read()->file);
    EXPECT_EQ(wood->read()->file->path, path);

    EXPECT_FALSE(state.load_texture_file((folder / "textures/none.png").generic_string(), std::nullopt, 0));
    EXPECT_EQ(state.textures.size(), 1u);
}

}  // namespace
}  // namespace tavik
