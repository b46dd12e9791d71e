// The standing order of a race: finishers by time, then by distance covered,
// equal racers in racer order.

#include "race/standings.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace tavik_quil {
namespace {

// Builds race entries by hand and checks how they are ranked, through the full order, the places
// and the distance beneath them. The fraction is the part of the lap still to go, so a smaller one
// is further ahead.
StandingsEntry running(std::uint32_t laps, float fraction, bool behind = false) {
    return {std::nullopt, laps, fraction, behind};
}
StandingsEntry finished(double time) { return {time, 3, 0.0f, false}; }
// The fifth value, false, marks the entry as not measured.
StandingsEntry unmeasured(std::optional<std::size_t> slot) { return {std::nullopt, 0, 0.0f, true, false, slot}; }

TEST(Standings, TheOrderTable) {
    struct Case {
        const char* what;
        std::vector<StandingsEntry> racers;
        std::vector<std::size_t> order;
    };
    // On a 400 m lap the unmeasured entries work out at 0 m and the running one beside them at
    // -360 m, yet it ranks ahead: being measured outweighs distance.
    const std::vector<Case> cases = {
        {"finishers by time, before everyone still running",
         {running(5, 0.1f), finished(96.5), finished(95.0), running(2, 0.9f)},
         {2, 1, 0, 3}},
        {"more laps first, then less of the lap to go",
         {running(1, 0.2f), running(2, 0.9f), running(1, 0.1f), running(0, 0.0f)},
         {1, 2, 0, 3}},
        {"equal racers keep their racer order",
         {running(1, 0.5f), running(1, 0.5f), running(1, 0.5f), running(2, 0.5f)},
         {3, 0, 1, 2}},
        {"one lap behind the line equals no lap past it",
         {running(0, 0.3f, false), running(1, 0.3f, true), running(1, 0.3f, false)},
         {2, 0, 1}},
        {"a finish time that is no number comes last of the finishers",
         {finished(std::nan("")), finished(120.0), running(9, 0.0f)},
         {1, 0, 2}},
        {"not yet in a zone: behind the measured, by grid slot, a racer without one last",
         {unmeasured(std::nullopt), unmeasured(5), running(0, 0.9f, true), unmeasured(2), finished(80.0)},
         {4, 2, 3, 1, 0}},
        {"nobody", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(standings::order(c.racers, 400.0f), c.order);
        const std::vector<std::uint32_t> places = standings::places(c.racers, 400.0f);
        // Places are the order turned round: order 2, 1, 0, 3 gives racer 2 place 1.
        for (std::size_t k = 0; k < c.order.size(); ++k) EXPECT_EQ(places[c.order[k]], k + 1);
    }
}

// Covered is laps plus the part done, less one lap while behind the line: 0.25 to go of 400 m
// gives 300.
TEST(Standings, CoveredDistanceCountsTheLapsBeforeTheLine) {
    EXPECT_FLOAT_EQ(standings::covered(running(0, 0.25f), 400.0f), 300.0f);
    EXPECT_FLOAT_EQ(standings::covered(running(2, 1.0f), 400.0f), 800.0f);
    EXPECT_FLOAT_EQ(standings::covered(running(1, 0.75f, true), 400.0f), standings::covered(running(0, 0.75f), 400.0f));
    // Equal entries stand before neither, as a sort's comparison requires.
    EXPECT_FALSE(standings::stands_before(running(1, 0.5f), running(1, 0.5f), 400.0f));
}

}  // namespace
}  // namespace tavik_quil
