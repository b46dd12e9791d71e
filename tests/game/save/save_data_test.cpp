// The best-times lists: places, ties, the bound of ten entries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/save_data.hpp"

namespace tavik_quil::save {
namespace {

std::vector<double> times_of(const SaveData& save, const std::string& track) {
    std::vector<double> times;
    for (const Record& record : save.trial_times.at(track)) times.push_back(record.time);
    return times;
}

// A list of `count` entries at 10, 20, 30, ... seconds.
SaveData with_times(std::size_t count) {
    SaveData save;
    for (std::size_t i = 0; i < count; ++i) {
        save.trial_times["toy1"].push_back(Record{10.0 * double(i + 1), "car" + std::to_string(i), "p"});
    }
    return save;
}

TEST(SaveBestTimes, PlacesFollowTheTimes) {
    struct Case {
        std::size_t stored;
        double time;
        std::optional<std::size_t> place;
        std::vector<double> after;
    };
    const std::vector<Case> cases = {
        {0, 99.0, 0, {99}},
        {3, 5.0, 0, {5, 10, 20, 30}},
        {3, 20.0, 2, {10, 20, 20, 30}},  // equal to a stored time: after it
        {3, 31.0, 3, {10, 20, 30, 31}},
        {9, 1000.0, 9, {10, 20, 30, 40, 50, 60, 70, 80, 90, 1000}},
        {10, 100.0, std::nullopt, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},  // equal to the 10th: place 10
        {10, 99.5, 9, {10, 20, 30, 40, 50, 60, 70, 80, 90, 99.5}},
        {10, 1.0, 0, {1, 10, 20, 30, 40, 50, 60, 70, 80, 90}},  // the former 10th drops out
        {12, 25.0, 2, {10, 20, 25, 30, 40, 50, 60, 70, 80, 90}},  // a hand-written list is cut to ten
        {12, 115.0, std::nullopt, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}},
    };
    for (const Case& c : cases) {
        SaveData save = with_times(c.stored);
        EXPECT_EQ(save.insert_trial_time("toy1", c.time, "new", "Ann"), c.place) << c.stored << " " << c.time;
        EXPECT_EQ(times_of(save, "toy1"), c.after) << c.stored << " " << c.time;
    }
}

TEST(SaveBestTimes, TheEntryKeepsItsCarAndNameAndOtherTracksStayApart) {
    SaveData save = with_times(2);
    save.trial_times["toy1 "] = {};
    EXPECT_EQ(save.insert_trial_time("toy1", 15.0, "trolley", "Bo"), 1u);
    EXPECT_EQ(save.trial_times.at("toy1")[1], (Record{15.0, "trolley", "Bo"}));
    EXPECT_TRUE(save.trial_times.at("toy1 ").empty());
    EXPECT_EQ(save.insert_trial_time("garden1", 50.0, "", ""), 0u);
    EXPECT_EQ(save.trial_times.size(), 3u);
}

}  // namespace
}  // namespace tavik_quil::save
