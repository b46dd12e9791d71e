// The championship over scripted race results: the opponents drawn per class,
// the verdicts by place and tries, the points counting, retries, the table
// order and the end of the last race.

#include "cup/cup.hpp"

#include <gtest/gtest.h>

#include <set>

#include "content/car_table.hpp"
#include "content/cups.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"

namespace tavik_quil::cup {
namespace {

// Fills in the folder and leaves the other fields at their defaults, so a draw made from these
// cars can go by nothing but the folder.
menu::CarInfo car_info(std::string_view folder) {
    menu::CarInfo car;
    car.folder = folder;
    return car;
}

std::vector<menu::CarInfo> cars_of(std::initializer_list<std::string_view> folders) {
    std::vector<menu::CarInfo> cars;
    for (std::string_view folder : folders) cars.push_back(car_info(folder));
    return cars;
}

// The whole table gives each class enough cars for the seven places of any cup; a shorter list can
// leave the draw short, as the test with two converted cars shows.
std::vector<menu::CarInfo> every_car() {
    std::vector<menu::CarInfo> cars;
    for (const content::CarRow& row : content::car_table) cars.push_back(car_info(row.folder));
    return cars;
}

// A folder that is not in the table gets 99. That lies past the five counters of the draw test, so
// `counts.at` throws there instead of counting the car in a wrong class.
std::uint32_t rating_of(const std::string& folder) {
    for (const content::CarRow& row : content::car_table)
        if (row.folder == folder) return row.rating;
    return 99;
}

pad::MenuControls pressed(std::initializer_list<pad::Control> controls) {
    pad::MenuControls result;
    for (const pad::Control control : controls) result[control] = true;
    return result;
}
// A frame without a key. The tests use it to get past the one frame that the results table ignores
// after a race.
const pad::MenuControls none{};
const pad::MenuControls confirm = pressed({pad::Control::Confirm});

tavik::NodeItem car_node(const std::string& folder) {
    tavik::NodeItem car = tavik::Node::create("car");
    car.write()->extras.set_string(dravon_extras::car, folder);
    return car;
}

// The race as it ended: the player in `player_place`, the opponents in draw
// order filling the other places from the front.
RaceSession finished_race(const Cup& cup, std::uint32_t player_place) {
    RaceSession race;
    race.racers.emplace_back(car_node(cup.car), PlayerDriver{0}, std::nullopt, 0);
    race.racers.back().name = cup.name;
    race.racers.back().place = player_place;
    std::uint32_t place = 1;
    for (const std::string& opponent : cup.opponents) {
        // Leaves the player's place free. With the player second, the opponents in draw order get
        // 1, 3, 4 and so on up to 8, so the first one drawn wins; with the player first, they get
        // 2 to 8.
        if (place == player_place) ++place;
        race.racers.emplace_back(car_node(opponent), BotDriver{}, std::nullopt, 0);
        race.racers.back().name = "Bot " + opponent;
        race.racers.back().place = place++;
    }
    return race;
}

class CupTest : public ::testing::Test {
protected:
    // The console switch outlives the fixture, so TearDown turns it on again for the tests that
    // follow.
    void SetUp() override { tavik::console_log::set_console_enabled(false); }
    void TearDown() override { tavik::console_log::set_console_enabled(true); }

    // The fixed seed gives the same field on every run. The index picks the cup; the first one is
    // the default.
    Cup started(std::size_t index = 0) { return Cup::start(index, "rc_sedan", "ANNA", {}, every_car(), 12345); }
};

TEST_F(CupTest, DrawsSevenDifferentOpponentsByTheCupsClassesAcrossSeeds) {
    for (std::size_t index = 0; index < cup_count; ++index) {
        for (const std::uint32_t seed : {1u, 77u, 0xdeadbeefu, 123456789u}) {
            SCOPED_TRACE(testing::Message() << "cup " << index << " seed " << seed);
            const Cup cup = Cup::start(index, "rc_sedan", "ANNA", {}, every_car(), seed);
            ASSERT_EQ(cup.opponents.size(), 7u);
            // A set drops duplicates, so seven entries left mean that no car was drawn twice.
            EXPECT_EQ(std::set<std::string>(cup.opponents.begin(), cup.opponents.end()).size(), 7u);
            std::array<std::uint32_t, 5> counts{};
            // Tallies the field by class, to be compared as a whole with the numbers the cup's own
            // table asks for.
            for (const std::string& opponent : cup.opponents) ++counts.at(rating_of(opponent));
            EXPECT_EQ(counts, content::cups[index].opponents);
            EXPECT_EQ(cup.rows.size(), 8u);
            // Row 0 is the player and row i + 1 is opponent i. The later tests lean on this when
            // they read `rows[1]` as the first car drawn.
            EXPECT_TRUE(cup.rows[0].player);
            // Until a race is recorded an opponent's row shows its folder; `record_race` then puts
            // the racer's name there.
            EXPECT_EQ(cup.rows[1].name, cup.opponents[0]);
            // `order` holds indices into `rows`, best first. The rows themselves stay where they
            // are when the table is sorted.
            EXPECT_EQ(cup.order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7}));
        }
    }
    // The same seed draws the same field; another seed another order.
    EXPECT_EQ(Cup::start(1, "a", "b", {}, every_car(), 5).opponents,
              Cup::start(1, "a", "b", {}, every_car(), 5).opponents);
}

TEST_F(CupTest, DrawsOnlyAmongTheConvertedCars) {
    // The player's own car can be drawn as an opponent too, while a converted folder without a
    // table row is left out.
    const Cup cup = Cup::start(0, "rc_sedan", "ANNA", {}, cars_of({"trolley", "rc_sedan", "not_in_table"}), 9);
    EXPECT_EQ(std::set<std::string>(cup.opponents.begin(), cup.opponents.end()),
              (std::set<std::string>{"rc_sedan", "trolley"}));
    // Cup 1 wants none of class 0: nothing to draw.
    EXPECT_TRUE(Cup::start(1, "rc_sedan", "ANNA", {}, cars_of({"trolley", "rc_sedan"}), 9).opponents.empty());
}

TEST_F(CupTest, VerdictsFollowThePlaceAndTheTriesLeft) {
    struct Case {
        std::uint32_t place;
        std::uint32_t tries;
        CupState state;
    };
    // The cases sit on both sides of the limit: third still passes, even with no tries left, and
    // fourth does not. With one try left the race is merely failed; with none the cup is over.
    const Case cases[] = {
        {1, 3, CupState::Table}, {3, 0, CupState::Table}, {4, 3, CupState::Failed},
        {8, 1, CupState::Failed}, {4, 0, CupState::GameOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "place " << c.place << " tries " << c.tries);
        // A new cup for each case, because `record_race` appends to the rows' places.
        Cup cup = started();
        // Has to be set before the race is recorded, since the verdict is chosen there from the
        // tries.
        cup.tries = c.tries;
        const auto actions = cup.record_race(finished_race(cup, c.place));
        EXPECT_EQ(actions, (std::vector<CupAction>{action::Sound{2.0f, "menuprev"}}));
        EXPECT_EQ(cup.state, c.state);
        EXPECT_EQ(cup.give_up, 0u);  // "Yes" is chosen
        EXPECT_TRUE(cup.skip_input);
        EXPECT_EQ(cup.rows[0].places, (std::vector<std::uint32_t>{c.place}));
        // The points of the race wait in `new_points`; they reach `points` when the table counts
        // them over.
        EXPECT_EQ(cup.rows[0].new_points, points_for_place(c.place));
        EXPECT_EQ(cup.rows[1].name, "Bot " + cup.opponents[0]);
    }
}

TEST_F(CupTest, PointsCountOnePerRowEveryFifthOfASecondAndConfirmMovesAll) {
    Cup cup = started();
    cup.record_race(finished_race(cup, 2));  // the player gets 6, the winner 10
    // The key that closed the race is not taken again.
    EXPECT_TRUE(cup.handle_results_input(confirm, 0.1f).empty());
    // The frame before this one was swallowed together with its key. Two quiet frames of 0.1 s
    // then bring the first tick.
    EXPECT_TRUE(cup.handle_results_input(none, 0.1f).empty());
    EXPECT_EQ(cup.handle_results_input(none, 0.1f),
              (std::vector<CupAction>{action::Sound{1.0f, "menuleftright"}}));
    // A tick moves one point in every row that still has some: the player's 6 become 1 and 5, the
    // winner's 10 become 1 and 9.
    EXPECT_EQ(cup.rows[0].points, 1u);
    EXPECT_EQ(cup.rows[0].new_points, 5u);
    EXPECT_EQ(cup.rows[1].points, 1u);
    EXPECT_EQ(cup.rows[1].new_points, 9u);
    EXPECT_EQ(cup.rows[7].points, 0u);  // eighth: no points to count
    // With points still waiting, confirm moves the rest at once and does not start a race. The
    // zero frame time rules out a tick, so the sums 1 + 5 and 1 + 9 come from the key alone.
    EXPECT_EQ(cup.handle_results_input(confirm, 0.0f), (std::vector<CupAction>{action::Sound{2.0f, "menunext"}}));
    EXPECT_EQ(cup.rows[0].points, 6u);
    EXPECT_EQ(cup.rows[1].points, 10u);
    // The table is sorted again once the points are in: the winner's 10 put row 1 before the
    // player's row 0.
    EXPECT_EQ(cup.order.front(), 1u);
    // Counted: confirm starts the next race.
    EXPECT_EQ(cup.handle_results_input(confirm, 0.0f),
              (std::vector<CupAction>{action::Sound{2.0f, "menunext"}, action::StartRace{}}));
    EXPECT_EQ(cup.race, 1u);
    EXPECT_EQ(cup.state, CupState::Racing);
    // While a race is running the results input does nothing, so a key still held cannot start a
    // second one.
    EXPECT_TRUE(cup.handle_results_input(confirm, 0.0f).empty());
}

TEST_F(CupTest, ARetryWipesTheFailedRaceAndKeepsItsIndex) {
    Cup cup = started();
    cup.race = 1;
    // One row gets a place and points from the first race, to show that the retry leaves earlier
    // results alone.
    cup.rows[3].places = {1};
    cup.rows[3].points = 10;
    cup.record_race(finished_race(cup, 5));
    ASSERT_EQ(cup.state, CupState::Failed);
    cup.handle_results_input(none, 0.0f);  // the skipped frame
    // The direction keys flip between 0, "Yes", and 1, "No": Left goes to 1 here, Down goes back
    // to 0, and Up goes to 1 again further down.
    EXPECT_EQ(cup.handle_results_input(pressed({pad::Control::Left}), 0.0f),
              (std::vector<CupAction>{action::Sound{2.0f, "menuupdown"}}));
    EXPECT_EQ(cup.give_up, 1u);
    cup.handle_results_input(pressed({pad::Control::Down}), 0.0f);
    EXPECT_EQ(cup.give_up, 0u);
    // The second confirm key works like the first one.
    EXPECT_EQ(cup.handle_results_input(pressed({pad::Control::SecondConfirm}), 0.0f),
              (std::vector<CupAction>{action::Sound{2.0f, "menunext"}, action::StartRace{}}));
    EXPECT_EQ(cup.race, 1u);
    // A cup starts with three tries, and the retry takes one.
    EXPECT_EQ(cup.tries, 2u);
    EXPECT_EQ(cup.state, CupState::Racing);
    for (const CupRow& row : cup.rows) {
        EXPECT_EQ(row.new_points, 0u);
        // At most the place from the first race is left; a place kept from the failed race would
        // make it two in row 3.
        EXPECT_LE(row.places.size(), 1u);
    }
    EXPECT_EQ(cup.rows[3].places, (std::vector<std::uint32_t>{1}));
    // Without the failed race's points, row 3 leads with the 10 it had before.
    EXPECT_EQ(cup.order.front(), 3u);

    // Giving up ends without a place.
    cup.record_race(finished_race(cup, 6));
    cup.handle_results_input(none, 0.0f);
    cup.handle_results_input(pressed({pad::Control::Up}), 0.0f);  // "No"
    EXPECT_EQ(cup.handle_results_input(confirm, 0.0f),
              (std::vector<CupAction>{action::Sound{2.0f, "menunext"}, action::End{}}));
    // Giving up costs no try: the count stays where the retry left it.
    EXPECT_EQ(cup.tries, 2u);
}

TEST_F(CupTest, TiesGoByTheRacePlaceAndAMissingPlaceLast) {
    std::vector<CupRow> rows(4);
    // All three rows with 7 points are told apart by their second place entry, that of race 1: 1
    // for row 0, 3 for row 2, none for row 1. Row 3 leads by its 9 points whatever its place.
    rows[0] = {"a", "a", {5, 1}, 7};
    rows[1] = {"b", "b", {1}, 7};        // no place in race 1
    rows[2] = {"c", "c", {2, 3}, 7};
    rows[3] = {"d", "d", {2, 2}, 9};
    std::vector<std::size_t> order{0, 1, 2, 3};
    sort_table(order, rows, 1);
    EXPECT_EQ(order, (std::vector<std::size_t>{3, 0, 2, 1}));
    // Equal on both keys: the previous order holds.
    rows[0].places = {5, 3};
    // Rows 2 and 0 now have 7 points and third place in race 1 alike. Row 2 stood ahead before, so
    // it must stay ahead, which takes a stable sort.
    order = {2, 0, 3, 1};
    sort_table(order, rows, 1);
    EXPECT_EQ(order, (std::vector<std::size_t>{3, 2, 0, 1}));
}

TEST_F(CupTest, TheLastRaceEndsWithThePlayersPosition) {
    Cup cup = started(3);
    // Race indices start at 0, so this is the last race of the cup.
    cup.race = cup.race_count() - 1;
    EXPECT_EQ(cup.track_scene_name(), "harbour1");
    cup.record_race(finished_race(cup, 1));
    cup.handle_results_input(none, 0.0f);
    cup.handle_results_input(confirm, 0.0f);  // all points at once
    // After the last race confirm ends the cup instead of starting another race, and the action
    // carries the player's position in the table.
    EXPECT_EQ(cup.handle_results_input(confirm, 0.0f),
              (std::vector<CupAction>{action::Sound{2.0f, "menunext"}, action::End{1}}));
    EXPECT_EQ(cup.player_position(), 1u);
    // Pairs of car folder and name, from the top of the table down.
    const auto names = cup.table_names(3);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], (std::pair<std::string, std::string>{"rc_sedan", "ANNA"}));
}

TEST_F(CupTest, GameOverAndRestartsWithoutTriesEndWithoutAPlace) {
    Cup cup = started();
    cup.tries = 0;
    cup.record_race(finished_race(cup, 7));
    ASSERT_EQ(cup.state, CupState::GameOver);
    cup.handle_results_input(none, 0.0f);
    // A game over offers no choice, so the direction keys are ignored and make no sound.
    EXPECT_TRUE(cup.handle_results_input(pressed({pad::Control::Up}), 0.0f).empty());
    EXPECT_EQ(cup.handle_results_input(confirm, 0.0f),
              (std::vector<CupAction>{action::Sound{2.0f, "menunext"}, action::End{}}));
    // Restarting needs a try as well; with none left it ends the cup without a place.
    EXPECT_EQ(cup.restart_race(), (std::vector<CupAction>{action::End{}}));

    Cup again = started();
    EXPECT_EQ(again.restart_race(), (std::vector<CupAction>{action::StartRace{}}));
    EXPECT_EQ(again.tries, 2u);
}

TEST_F(CupTest, SceneNamesCarryTheVariantAndClampTheRace) {
    Cup cup = started(3);
    cup.race = 2;
    // The reversed suffix comes before the mirrored one when a race has both.
    EXPECT_EQ(cup.track_scene_name(), "lake1_reversed_mirrored");
    EXPECT_EQ(cup.race_laps(), 10u);
    cup.race = 3;
    EXPECT_EQ(cup.track_scene_name(), "market2_reversed");
    // An index past the end falls back to the last race, the same harbour1 that the test of the
    // last race sees.
    cup.race = 40;
    EXPECT_EQ(cup.track_scene_name(), "harbour1");
    EXPECT_EQ(started(1).track_scene_name(), "lake1");
}

}  // namespace
}  // namespace tavik_quil::cup
