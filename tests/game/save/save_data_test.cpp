// The best-times lists: places, ties, the bound of ten entries.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "save/save_data.hpp"

namespace tavik_quil::save {
namespace {

// Uses at(), so a track without a list throws and fails the test where operator[] would quietly
// add an empty one.
std::vector<double> times_of(const SaveData& save, const std::string& track) {
    std::vector<double> times;
    for (const Record& record : save.trial_times.at(track)) times.push_back(record.time);
    return times;
}

// A list of `count` entries at 10, 20, 30, ... seconds.
SaveData with_times(std::size_t count) {
    // With a count of 0 the loop never runs, so toy1 has no list at all and the insert has to
    // create it.
    SaveData save;
    for (std::size_t i = 0; i < count; ++i) {
        // Appends directly, past insert_trial_time and its bound, which is how a list of twelve
        // can exist.
        save.trial_times["toy1"].push_back(Record{10.0 * double(i + 1), "car" + std::to_string(i), "p"});
    }
    return save;
}

TEST(SaveBestTimes, PlacesFollowTheTimes) {
    struct Case {
        std::size_t stored;
        double time;
        // Counted from 0; empty when the time earns no place.
        std::optional<std::size_t> place;
        std::vector<double> after;
    };
    // With 12 stored, 25.0 goes in at place 2 and the list is cut to ten, so 100, 110 and 120 drop
    // out. 115.0 would come after the tenth entry, so nothing is inserted and the list keeps its
    // twelve.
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
        // Each case starts from a new record, because the insert changes the list.
        SaveData save = with_times(c.stored);
        EXPECT_EQ(save.insert_trial_time("toy1", c.time, "new", "Ann"), c.place) << c.stored << " " << c.time;
        EXPECT_EQ(times_of(save, "toy1"), c.after) << c.stored << " " << c.time;
    }
}

TEST(SaveBestTimes, TheEntryKeepsItsCarAndNameAndOtherTracksStayApart) {
    SaveData save = with_times(2);
    // The trailing space makes this a different track: names are compared as they are, not
    // trimmed.
    save.trial_times["toy1 "] = {};
    EXPECT_EQ(save.insert_trial_time("toy1", 15.0, "trolley", "Bo"), 1u);
    EXPECT_EQ(save.trial_times.at("toy1")[1], (Record{15.0, "trolley", "Bo"}));
    EXPECT_TRUE(save.trial_times.at("toy1 ").empty());
    EXPECT_EQ(save.insert_trial_time("garden1", 50.0, "", ""), 0u);
    // toy1, "toy1 " and garden1, the last one added by the insert above.
    EXPECT_EQ(save.trial_times.size(), 3u);
}

TEST(SaveTrackRecords, AFasterTimeIsARecordAndAnEqualOneIsNot) {
    SaveData save;
    EXPECT_TRUE(save.set_best_lap("garden1", 30.0, "rally", "Ann")) << "the first lap of a track";
    EXPECT_FALSE(save.set_best_lap("garden1", 30.0, "hatch", "Bob")) << "equal to the best lap";
    EXPECT_FALSE(save.set_best_lap("garden1", 31.0, "hatch", "Bob"));
    // Every ordered comparison with NaN is false, so a stored NaN could never be beaten by a later
    // lap using <.
    EXPECT_FALSE(save.set_best_lap("garden1", std::nan(""), "hatch", "Bob"));
    // Compares car and name as well, so a refused call that changed only those would show.
    EXPECT_EQ(save.tracks["garden1"].best_lap, (Record{30.0, "rally", "Ann"}));
    EXPECT_TRUE(save.set_best_lap("garden1", 29.5, "hatch", "Bob"));
    EXPECT_EQ(save.tracks["garden1"].best_lap, (Record{29.5, "hatch", "Bob"}));

    EXPECT_TRUE(save.set_best_race("garden1", 3, 95.0, "rally", "Ann"));
    EXPECT_TRUE(save.set_best_race("garden1", 5, 160.0, "rally", "Ann")) << "each lap count apart";
    EXPECT_FALSE(save.set_best_race("garden1", 3, 95.0, "hatch", "Bob"));
    // Only the 3-lap record is beaten; the 5-lap one must still be 160.0 below.
    EXPECT_TRUE(save.set_best_race("garden1", 3, 94.0, "hatch", "Bob"));
    EXPECT_EQ(save.tracks["garden1"].best_race.at(3), (Record{94.0, "hatch", "Bob"}));
    EXPECT_EQ(save.tracks["garden1"].best_race.at(5).time, 160.0);

    EXPECT_TRUE(save.set_won("toy1")) << "a track without an entry gets one";
    // The result tells whether anything changed, so winning a second time gives false.
    EXPECT_FALSE(save.set_won("toy1"));
    EXPECT_TRUE(save.tracks["toy1"].won);
    // The entry made by the win holds no lap time.
    EXPECT_FALSE(save.tracks["toy1"].best_lap);
}

}  // namespace
}  // namespace tavik_quil::save
