// The content tables agree with each other and with the rules they follow.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <vector>
#include <string_view>

#include "content/car_list.hpp"
#include "content/car_table.hpp"
#include "content/challenges.hpp"
#include "content/cups.hpp"
#include "content/level_ranks.hpp"
#include "content/special_cars.hpp"

namespace tavik_quil::content {
namespace {

// Cross-checks the constant tables of cars, cups and challenges against one another by folder
// name. Names are collected in sets: comparing one with ranked_tracks shows that neither side has
// a track the other lacks, and a failed insert or a smaller size reveals a repeated car. Exact
// values such as laps and class sizes are spelled out here, so a change to them in a table has to
// be repeated in the test.
template <typename Range>
bool holds(const Range& range, std::string_view name) {
    return std::find(std::begin(range), std::end(range), name) != std::end(range);
}

TEST(CarTable, ClassesHoldEightFiveFiveFourAndFourCarsInRatingOrder) {
    std::array<int, 5> per_class{};
    std::uint32_t previous = 0;
    std::set<std::string_view> folders;
    for (const CarRow& row : car_table) {
        // This has to be an ASSERT: the rating indexes per_class below, and a value of 5 would
        // write past its five counters.
        ASSERT_LT(row.rating, 5u) << row.folder;
        // Equal neighbours pass, so ratings 0, 0, 1 are in order, while 0, 1, 0 fails at the third
        // row.
        EXPECT_GE(row.rating, previous) << row.folder;
        previous = row.rating;
        ++per_class[row.rating];
        EXPECT_TRUE(folders.insert(row.folder).second) << row.folder;
        EXPECT_TRUE(holds(car_list, row.folder)) << row.folder << " is not in the menus' car list";
    }
    EXPECT_EQ(per_class, (std::array<int, 5>{8, 5, 5, 4, 4}));
    EXPECT_EQ(clockwork_sound_car_folder.size(), 7u);
    EXPECT_TRUE(holds(car_list, clockwork_sound_car_folder));
}

TEST(CarList, TheSampleCarsAndTheSpecialCarsAreOffered) {
    EXPECT_EQ(std::set<std::string_view>(car_list.begin(), car_list.end()).size(), car_list.size());
    for (std::string_view folder : {std::string_view("rc_sedan"), std::string_view("trolley"), hover_car_folder})
        EXPECT_TRUE(holds(std::span(car_list).first(regular_car_count), folder)) << folder;
    EXPECT_TRUE(holds(std::span(car_list).subspan(regular_car_count), clockwork_car_folder));
    EXPECT_EQ(steered_spinner_car_folder.size(), 5u);
    EXPECT_EQ(fast_spinner_folder_prefix.size(), 6u);
}

// Seventeen races on thirteen tracks: the recurrences the championship fixes.
TEST(Cups, RacesLapsVariantsAndRecurringLevels) {
    const std::array<std::size_t, 4> races = {4, 4, 4, 5};
    std::set<std::string_view> folders;
    for (std::size_t cup = 0; cup < cups.size(); ++cup) {
        ASSERT_EQ(cups[cup].tracks.size(), races[cup]);
        std::uint32_t opponents = 0;
        for (std::uint32_t count : cups[cup].opponents) opponents += count;
        EXPECT_EQ(opponents, 7u) << cups[cup].name;
        for (const CupTrack& track : cups[cup].tracks) folders.insert(track.folder);
    }
    EXPECT_EQ(folders, std::set<std::string_view>(ranked_tracks.begin(), ranked_tracks.end()));
    // These four matches are the whole difference between races and tracks: one track is driven
    // twice, another three times and a third twice, which takes 1 + 2 + 1 = 4 off 17 and leaves
    // 13.
    EXPECT_EQ(cups[0].tracks[0].folder, cups[1].tracks[1].folder);
    EXPECT_EQ(cups[1].tracks[0].folder, cups[2].tracks[1].folder);
    EXPECT_EQ(cups[1].tracks[0].folder, cups[3].tracks[2].folder);
    EXPECT_EQ(cups[2].tracks[3].folder, cups[3].tracks[3].folder);
    EXPECT_TRUE(cups[1].tracks[1].reversed && !cups[1].tracks[1].mirrored);
    EXPECT_TRUE(cups[2].tracks[1].reversed && !cups[2].tracks[1].mirrored);
    // This track also runs in cups[2], reversed but not mirrored, so mirroring keeps the two races
    // different.
    EXPECT_TRUE(cups[3].tracks[2].reversed && cups[3].tracks[2].mirrored);
    EXPECT_TRUE(cups[3].tracks[3].reversed && !cups[3].tracks[3].mirrored);
    std::vector<std::uint32_t> laps;
    for (const CupInfo& cup : cups)
        for (const CupTrack& track : cup.tracks) laps.push_back(track.laps);
    // Flattened cup by cup, so the groups are 4, 4, 4 and 5 long; the last cup is 6, 6, 10, 6, 6.
    EXPECT_EQ(laps, (std::vector<std::uint32_t>{3, 4, 3, 5, 6, 4, 4, 4, 5, 8, 5, 5, 6, 6, 10, 6, 6}));
}

TEST(Challenges, OneRowPerRankedTrack) {
    std::set<std::string_view> folders;
    for (const Challenge& row : challenges) {
        folders.insert(row.folder);
        EXPECT_GT(row.forward, 0.0) << row.folder;
        EXPECT_GT(row.reversed, 0.0) << row.folder;
    }
    // A row for a track outside ranked_tracks fails here just as a ranked track without a row
    // does.
    EXPECT_EQ(folders, std::set<std::string_view>(ranked_tracks.begin(), ranked_tracks.end()));
    EXPECT_TRUE(holds(ranked_tracks, "garden1"));
    EXPECT_TRUE(holds(ranked_tracks, "toy1"));
}

}  // namespace
}  // namespace tavik_quil::content
