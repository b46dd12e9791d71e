/*
 * Checks the scan of a legacy game folder against small trees written into a scratch directory.
 * One shared tree covers the order, the variants and the names of levels and cars; the other tests
 * build their own for incomplete folders and for name lookup. Names are matched without regard to
 * letter case, but come back spelled as they are on disk.
 */
#include "convert/legacy_scan.hpp"

#include <gtest/gtest.h>

#include "core/files.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::legacy {
namespace {

using testing::scratch_dir;
using testing::write_file;

// A legacy game folder: levels with world files (one with variants), cars with parameters.
std::filesystem::path legacy_folder() {
    const auto game = scratch_dir();
    write_file(game / "levels/beta/BETA.W");
    write_file(game / "levels/beta/reversed/Beta.TAZ");
    write_file(game / "levels/Alpha/alpha.w");
    write_file(game / "levels/Zulu/zulu.w");  // before "beta" in byte order, after it ignoring case
    write_file(game / "levels/alpha/other.w");  // another world name does not count
    // An .inf without a world file does not make a level, so gamma is missing from the expected
    // lists.
    write_file(game / "levels/gamma/gamma.inf");
    write_file(game / "levels/readme.txt");
    write_file(game / "cars/Zeta/parameters.txt", "Name Zed\n");
    write_file(game / "cars/alpha/Parameters.txt", "Name \"Al Pha\"\n");
    write_file(game / "cars/Beta/parameters.txt", "\xFF\xFE garbage\n");  // no name key: listed unnamed
    // Neither a car folder without a parameters file nor a loose file among the cars is listed.
    std::filesystem::create_directories(game / "cars/no_params");
    write_file(game / "cars/file.txt");
    return game;
}

TEST(LegacyScan, ListsLevelsVariantsAndCarsInOrder) {
    const auto game = legacy_folder();
    EXPECT_EQ(list_levels(game), (std::vector<std::string>{"Alpha", "beta", "Zulu"}));
    EXPECT_TRUE(has_reversed(game, "beta"));
    EXPECT_FALSE(has_reversed(game, "Alpha"));
    EXPECT_EQ(list_cars(game), (std::vector<CarFolder>{{"alpha", "Al Pha"}, {"Beta", ""}, {"Zeta", "Zed"}}));

    const auto lists = scan_for_conversion(game);
    // A level with a reversed folder gives four entries, in the order plain, reversed, mirrored,
    // both. Alpha and Zulu have none and give one entry each.
    EXPECT_EQ(lists.levels, (std::vector<std::string>{"Alpha", "beta", "beta/reversed", "beta/mirrored",
                                                      "beta/reversed/mirrored", "Zulu"}));
    EXPECT_EQ(lists.cars, (std::vector<std::string>{"alpha", "Beta", "Zeta"}));
    EXPECT_TRUE(scan_game_folder(game));

    // The cars, levels and reversed folders' own names are legacy names too.
    std::filesystem::rename(game / "cars", game / "Cars");
    EXPECT_EQ(list_cars(game).size(), 3u);
    // The reversed folder is renamed first, while the path through the lower-case "levels" still
    // exists on a case-sensitive file system.
    std::filesystem::rename(game / "levels/beta/reversed", game / "levels/beta/REVERSED");
    std::filesystem::rename(game / "levels", game / "Levels");
    EXPECT_EQ(list_levels(game), (std::vector<std::string>{"Alpha", "beta", "Zulu"}));
    EXPECT_TRUE(has_reversed(game, "beta"));
    EXPECT_FALSE(has_reversed(game, "Alpha"));
}

TEST(LegacyScan, AGameFolderNeedsLevelsAndCars) {
    const auto dir = scratch_dir();
    write_file(dir / "only_levels/levels/a/a.w");
    write_file(dir / "only_cars/cars/c/parameters.txt");
    EXPECT_FALSE(scan_game_folder(dir / "only_levels"));
    EXPECT_FALSE(scan_game_folder(dir / "only_cars"));
    EXPECT_FALSE(scan_game_folder(dir / "missing"));
    // A missing folder gives an empty answer; an exception from the file system would fail the
    // test.
    EXPECT_TRUE(list_levels(dir / "missing").empty());
    EXPECT_FALSE(has_reversed(dir / "missing", "a"));
}

TEST(LegacyScan, FindIgnoringCaseAndLevelFolderNames) {
    const auto dir = scratch_dir();
    write_file(dir / "track.bmp");
    std::filesystem::create_directories(dir / "FrontEnd");
    std::filesystem::create_directories(dir / "frontend2");
    EXPECT_EQ(files::find_ignoring_case(dir, "TRACK.BMP"), dir / "track.bmp");
    EXPECT_EQ(files::find_ignoring_case(dir, "frontEND"), dir / "FrontEnd");
    EXPECT_EQ(files::find_ignoring_case(dir, "none"), std::nullopt);
    EXPECT_EQ(files::find_ignoring_case(dir / "missing", "x"), std::nullopt);

    EXPECT_EQ(level_folder_name(std::filesystem::directory_entry(dir / "FrontEnd")), std::nullopt);
    // The name comes back although frontend2 is empty, so the search for a world file happens
    // elsewhere. Only the exact name, in any letter case, is held back as the front end.
    EXPECT_EQ(level_folder_name(std::filesystem::directory_entry(dir / "frontend2")), "frontend2");
    EXPECT_EQ(level_folder_name(std::filesystem::directory_entry(dir / "track.bmp")), std::nullopt);
}

}  // namespace
}  // namespace dravon_converter::legacy
