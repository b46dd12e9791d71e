/*
 * Checks the defaults that from_game derives from two folders, and the level folder built from
 * them.
 */
#include "core/settings.hpp"

#include <gtest/gtest.h>

namespace dravon_converter {
namespace {

TEST(ConvertSettings, FromGameFillsTheDefaults) {
    const auto settings = ConvertSettings::from_game("/legacy", "/out/project");
    EXPECT_EQ(settings.game_dir, "/legacy");
    EXPECT_EQ(settings.project_dir, "/out/project");
    EXPECT_EQ(settings.source_project_dir, "/out/project");
    EXPECT_EQ(settings.assets_dir, "/out/project/assets");
    EXPECT_FALSE(settings.start_car.empty());
    EXPECT_EQ(settings.scale, 0.01f);
    EXPECT_TRUE(settings.unlit);
    EXPECT_TRUE(settings.uv_inset);
    EXPECT_TRUE(settings.add_to_project);
    EXPECT_FALSE(settings.mirrored);
}

// Lower-casing covers letters beyond ASCII (É to é) and leaves the slash alone, so a reversed
// level stays a subfolder. The mirrored mark is appended to the end of the name.
TEST(ConvertSettings, LevelDirIsLowerCasedAndMarksMirroredLevels) {
    auto settings = ConvertSettings::from_game("/legacy", "/p");
    EXPECT_EQ(settings.level_dir("Track\u00C9/reversed"), "/p/assets/levels/track\u00E9/reversed");
    settings.mirrored = true;
    EXPECT_EQ(settings.level_dir("TRACK1"), "/p/assets/levels/track1_mirrored");
}

}  // namespace
}  // namespace dravon_converter
