// The race's records on a real save and a scripted race session: trial times
// and challenges, best laps and track records with their notices, players
// keyed by number while they overtake; the stars within reach; and the frame
// step storing what is new in the save document.

#include "app/records.hpp"

#include <gtest/gtest.h>

#include "game/app/visit_fixture.hpp"


#include "app/app.hpp"
#include "core/extras_keys.hpp"
#include "game/helper/scratch_user_data.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "save/document.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/state.hpp"

namespace tavik_quil::app {
namespace {

// The folder in this extra is what comes back as the car in the stored records, "rc_sedan" for a
// player.
tavik::NodeItem car_node(const std::string& folder) {
    tavik::NodeItem car = tavik::Node::create("car");
    car.write()->extras.set_string(dravon_extras::car, folder);
    return car;
}

// A race of `players` local players (racers 0, 1, … by player number) and
// `bots` bots; a time trial when `trial` is set.
RaceSession scripted_race(std::size_t players, std::size_t bots, bool trial = false) {
    RaceSession race;
    race.settings.trial = trial;
    // Player i sits at index i, so racers[0] is ANNA and racers[1] BEN. The tests rely on that
    // when they expect a name in a notice.
    for (std::size_t i = 0; i < players; ++i) {
        race.racers.emplace_back(car_node("rc_sedan"), PlayerDriver{static_cast<std::uint32_t>(i)}, std::nullopt, 0);
        race.racers.back().name = i == 0 ? "ANNA" : "BEN";
    }
    for (std::size_t i = 0; i < bots; ++i) race.racers.emplace_back(car_node("trolley"), BotDriver{}, i, 0);
    return race;
}

// Changes the three lap fields together, as a crossed finish line would. Laps of 20.0 and then
// 21.0 leave laps at 2, last_lap at 21.0 and best_lap at 20.0.
void complete_lap(Racer& racer, double time) {
    ++racer.laps;
    racer.last_lap = time;
    if (!racer.best_lap || time < *racer.best_lap) racer.best_lap = time;
}

TEST(Records, ChallengeTimesFollowTheVariant) {
    // garden1 gives 30 s forwards and 31 s reversed: 30.5 beats only the reversed
    // time. The save holds a faster best lap, whose notice would come last.
    struct Case {
        const char* track;
        const char* notice;
    };
    // Only the reversed track has a challenge that 30.5 beats. The last case shows that reversed
    // and mirrored together do not take over the 31 s of the reversed one.
    const Case cases[] = {
        {"garden1", "New best trial time!"},
        {"garden1_reversed", "Challenge Time Beaten!"},
        {"garden1_mirrored", "New best trial time!"},
        {"garden1_reversed_mirrored", "New best trial time!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        save::SaveData save;
        // With 10.0 already stored, 30.5 is no best lap, and the notice can only be about the
        // trial or the challenge.
        save.set_best_lap(c.track, 10.0, "rc_sedan", "ANNA");
        RecordsSeen seen;
        RaceSession race = scripted_race(1, 0, true);
        complete_lap(race.racers[0], 30.5);
        const RecordsOutcome outcome = watch_records(seen, save, race, c.track);
        EXPECT_EQ(outcome.notice, c.notice);
        EXPECT_TRUE(outcome.save_due);
        ASSERT_EQ(save.trial_times[c.track].size(), 1u);
        EXPECT_EQ(save.trial_times[c.track][0], (save::Record{30.5, "rc_sedan", "ANNA"}));
        // One side is made a string_view so that the text is compared; two plain char pointers
        // would compare addresses.
        EXPECT_EQ(save.challenges.contains(c.track), std::string_view(c.notice) == "Challenge Time Beaten!");
    }
    EXPECT_EQ(challenge_time("nowhere"), std::nullopt);
}

TEST(Records, ABeatenChallengeCountsOnceThenTheBestTrialTimeShows) {
    save::SaveData save;
    save.set_best_lap("garden1", 10.0, "rc_sedan", "ANNA");
    RecordsSeen seen;
    RaceSession race = scripted_race(1, 0, true);
    // 25.0 is below garden1's 30 s and is also the first trial time. The challenge notice wins
    // over the one for the trial time.
    complete_lap(race.racers[0], 25.0);
    EXPECT_EQ(watch_records(seen, save, race, "garden1").notice, "Challenge Time Beaten!");
    // The same frame again: nothing changed, nothing new.
    const RecordsOutcome again = watch_records(seen, save, race, "garden1");
    // RecordsSeen carries what was counted from one call to the next. Without it the unchanged lap
    // would be stored again in each frame.
    EXPECT_FALSE(again.save_due);
    EXPECT_EQ(again.notice, std::nullopt);

    // 24.0 beats the challenge time too, but garden1 is already among the save's challenges, so
    // the best trial time gets its turn.
    complete_lap(race.racers[0], 24.0);
    EXPECT_EQ(watch_records(seen, save, race, "garden1").notice, "New best trial time!");
    complete_lap(race.racers[0], 26.0);  // second in the list: no message
    EXPECT_EQ(watch_records(seen, save, race, "garden1").notice, std::nullopt);
    // The lap of 26.0 gave no notice and is stored all the same: a notice marks a new best, the
    // list takes slower laps too.
    EXPECT_EQ(save.trial_times["garden1"].size(), 3u);
    EXPECT_EQ(save.challenges, (std::set<std::string>{"garden1"}));
}

TEST(Records, TrackRecordsNameThePlayerOnlyInASplitScreenRace) {
    struct Case {
        std::size_t players;
        std::size_t bots;
        const char* notice;
        bool won;
    };
    const Case cases[] = {
        {2, 0, "ANNA: New track record!", false},  // wins count for a single player only
        {1, 3, "New track record!", true},
        {1, 0, "New track record!", false},  // alone: no win
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        save::SaveData save;
        RecordsSeen seen;
        RaceSession race = scripted_race(c.players, c.bots);
        // The number of laps is the key under which the race time is stored, hence best_race.at(3)
        // below.
        race.settings.laps = 3;
        Racer& anna = race.racers[0];
        complete_lap(anna, 31.0);
        // The lap is watched before the finish is set, so each call has one piece of news, and the
        // lap's notice can't stand in the way of the record's.
        EXPECT_EQ(watch_records(seen, save, race, "toy1").notice,
                  c.players == 1 ? "New best lap!" : "ANNA: New best lap!");
        // The finish time makes this a finished race; the racer's own count is still at one lap.
        // Place 1 alone is no win: the save marks the track as won only in the case with one
        // player and three bots.
        anna.finish_time = 95.0;
        anna.place = 1;
        const RecordsOutcome outcome = watch_records(seen, save, race, "toy1");
        EXPECT_EQ(outcome.notice, c.notice);
        EXPECT_TRUE(outcome.save_due);
        EXPECT_EQ(save.tracks["toy1"].best_lap, (save::Record{31.0, "rc_sedan", "ANNA"}));
        EXPECT_EQ(save.tracks["toy1"].best_race.at(3), (save::Record{95.0, "rc_sedan", "ANNA"}));
        EXPECT_EQ(save.tracks["toy1"].won, c.won);
    }
}

TEST(Records, PlayersWhoSwapPlacesAreEachRecordedOnce) {
    save::SaveData save;
    RecordsSeen seen;
    RaceSession race = scripted_race(2, 0, true);
    Racer& anna = race.racers[0];
    Racer& ben = race.racers[1];
    // Both of Anna's laps come before the first call, which sees only last_lap. Her 20.0 is
    // therefore never listed, and the two entries are her 21.0 and Ben's 22.0.
    complete_lap(anna, 20.0);
    complete_lap(anna, 21.0);
    complete_lap(ben, 22.0);
    anna.place = 1;
    ben.place = 2;
    watch_records(seen, save, race, "nhood1");
    ASSERT_EQ(save.trial_times["nhood1"].size(), 2u);

    // Ben overtakes: the race order turns round, the players' counts do not.
    anna.place = 2;
    anna.lap_fraction = 0.9f;
    ben.place = 1;
    // If counts went by place, first place would still stand at 2 laps and Ben's new lap would be
    // missed, while second place would rise from 1 to 2 and Anna's 21.0 would be stored twice.
    ben.laps = 2;
    ben.last_lap = 19.0;
    ben.best_lap = 19.0;
    const RecordsOutcome outcome = watch_records(seen, save, race, "nhood1");
    EXPECT_EQ(outcome.notice, "BEN: New best lap!");
    // The list is ordered by time, not by player or by when a lap was driven, and one player may
    // stand in it more than once.
    const std::vector<save::Record> expected{
        {19.0, "rc_sedan", "BEN"}, {21.0, "rc_sedan", "ANNA"}, {22.0, "rc_sedan", "BEN"}};
    EXPECT_EQ(save.trial_times["nhood1"], expected);
    EXPECT_EQ(save.tracks["nhood1"].best_lap, (save::Record{19.0, "rc_sedan", "BEN"}));
    EXPECT_FALSE(watch_records(seen, save, race, "nhood1").save_due);
}

TEST(Records, ARaceWithoutATrackNameStoresNothing) {
    save::SaveData save;
    RecordsSeen seen;
    RaceSession race = scripted_race(1, 1, true);
    complete_lap(race.racers[0], 20.0);
    // A lap and a finish are both there to be recorded, so it is the lack of a track name alone
    // that keeps the save equal to a new one.
    race.racers[0].finish_time = 60.0;
    const RecordsOutcome outcome = watch_records(seen, save, race, "");
    EXPECT_FALSE(outcome.save_due);
    EXPECT_EQ(outcome.notice, std::nullopt);
    EXPECT_EQ(save, save::SaveData{});
}

TEST(Stars, AreFoundWithinReachAndHidden) {
    std::vector<Star> stars;
    // The car below stands at the same height and depth, so these are the distances themselves:
    // the reach lies between 1.19 and 1.21.
    for (const float x : {1.19f, 1.21f}) {
        tavik::NodeItem node = tavik::Node::create("star");
        node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
            "Transformation", glm::vec3(x, 2.0f, 3.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
        stars.push_back({node});
    }
    // A node without a Transformation stands nowhere.
    stars.push_back({tavik::Node::create("no place")});
    // The result holds indices into the list, not the stars. The flag and the node's visibility
    // are changed in place, and the flag is what keeps a second call from returning the star
    // again.
    EXPECT_EQ(collect_stars_near(stars, {0.0f, 2.0f, 3.0f}), (std::vector<std::size_t>{0}));
    EXPECT_TRUE(stars[0].found);
    EXPECT_FALSE(stars[0].node.read()->settings.visible);
    EXPECT_FALSE(stars[1].found);
    EXPECT_TRUE(stars[1].node.read()->settings.visible);
    EXPECT_FALSE(stars[2].found);
    // Found once only.
    EXPECT_TRUE(collect_stars_near(stars, {0.0f, 2.0f, 3.0f}).empty());

    // The argument is the number still to be found; at zero the count is dropped from the text.
    EXPECT_EQ(star_notice(2), "Star found! 2 left");
    EXPECT_EQ(star_notice(0), "Star found!");
}

// Members are built in the order they are declared: the scratch user data comes before anything
// that could touch a save, and the state before the engine that is made from it. The console is
// switched back on in TearDown because the setting outlasts the test.
class RecordsFrame : public ::testing::Test {
protected:
    void SetUp() override { tavik::console_log::set_console_enabled(false); }
    void TearDown() override { tavik::console_log::set_console_enabled(true); }

    testing::ScratchUserData user_data{"records_test"};
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
};

TEST_F(RecordsFrame, ANewRecordReachesTheStoredSaveAndTheHud) {
    App app;
    // Loading, storing and reading back must all use this name, or the last load would look at
    // another save.
    app.app_name = "records-test";
    app.save = save::load(app.app_name);
    testing::visit_of(app).race = scripted_race(1, 0, true);
    // The race knows only a scene id; the track name used as the key in the save is the name of
    // that scene.
    app.screens.visit->race->scene_id = engine.add_scene("toy1_reversed");
    testing::visit_of(app).hud.emplace("assets");
    complete_lap(app.screens.visit->race->racers[0], 40.0);
    app.update(engine);
    // The lap is a first trial time as well as a best lap. Both are stored, but the HUD has room
    // for one notice and the best lap's comes last.
    EXPECT_EQ(app.screens.hud()->notice, "New best lap!");
    EXPECT_FLOAT_EQ(app.screens.hud()->notice_time, 2.0f);

    // Read back through save::load and not from app.save, so the test fails if the record stays in
    // memory only.
    const save::SaveData stored = save::load(app.app_name);
    ASSERT_EQ(stored.trial_times.count("toy1_reversed"), 1u);
    EXPECT_EQ(stored.trial_times.at("toy1_reversed")[0].time, 40.0);
    EXPECT_EQ(stored.tracks.at("toy1_reversed").best_lap->time, 40.0);
}

// Best Trial Times lists time-trial laps only: a single race's laps give its
// best lap and no trial time, not even one that beats the challenge time.
TEST_F(RecordsFrame, ASingleRaceLapIsNoTrialTime) {
    App app;
    app.app_name = "records-test";
    app.save = save::load(app.app_name);
    // The trial argument is left at false; that is the difference that keeps the 25.0 out of the
    // trial times and the challenges.
    testing::visit_of(app).race = scripted_race(1, 3);
    app.screens.visit->race->scene_id = engine.add_scene("garden1");
    testing::visit_of(app).hud.emplace("assets");
    complete_lap(app.screens.visit->race->racers[0], 25.0);  // below garden1's challenge of 30 s
    app.update(engine);
    EXPECT_EQ(app.screens.hud()->notice, "New best lap!");

    const save::SaveData stored = save::load(app.app_name);
    EXPECT_TRUE(stored.trial_times.empty());
    EXPECT_TRUE(stored.challenges.empty());
    ASSERT_EQ(stored.tracks.count("garden1"), 1u);
    EXPECT_EQ(stored.tracks.at("garden1").best_lap, (save::Record{25.0, "rc_sedan", "ANNA"}));
}

TEST_F(RecordsFrame, ARaceWhoseSceneIsGoneStoresNothing) {
    App app;
    app.app_name = "records-test";
    app.save = save::load(app.app_name);
    testing::visit_of(app).race = scripted_race(1, 0, true);
    // No scene was added, so this id leads to none and the race has no track name to store under.
    app.screens.visit->race->scene_id = 77;
    complete_lap(app.screens.visit->race->racers[0], 40.0);
    app.update(engine);
    EXPECT_TRUE(app.save.trial_times.empty());
    EXPECT_TRUE(app.save.tracks.empty());
}

tavik::NodeItem placed_node(const std::string& name, glm::vec3 position) {
    tavik::NodeItem node = tavik::Node::create(name);
    node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transformation", position, glm::vec3(0.0f), glm::vec3(1.0f)));
    return node;
}

TEST_F(RecordsFrame, APracticeStarNearTheCarIsFoundAndKeptInTheSave) {
    App app;
    testing::visit_of(app).race = scripted_race(1, 0);
    app.screens.visit->race->settings.practice = true;
    app.screens.visit->race->scene_id = engine.add_scene("garden1");
    // The node from scripted_race has no Transformation and so stands nowhere; the star search
    // needs a car with a position.
    app.screens.visit->race->racers[0].node = placed_node("car", {0.0f, 0.0f, 0.0f});
    testing::visit_of(app).hud.emplace("assets");
    // The near star is 1.0 away, within reach, the far one 5.0.
    app.screens.visit->race->practice_stars = {{placed_node("near", {0.0f, 1.0f, 0.0f})},
                                        {placed_node("far", {5.0f, 0.0f, 0.0f})}};
    app.update(engine);
    EXPECT_TRUE(app.screens.race()->practice_stars[0].found);
    EXPECT_FALSE(app.screens.race()->practice_stars[1].found);
    EXPECT_EQ(app.screens.hud()->notice, "Star found! 1 left");
    // The save keeps the track's name, not the single stars, and one found star is enough for it
    // while another is still out.
    EXPECT_EQ(app.save.practice_stars, (std::set<std::string>{"garden1"}));

    // Half a unit from the second star. The first is already found, so none is left and the notice
    // drops its count.
    app.screens.visit->race->racers[0].node = placed_node("car", {5.0f, 0.5f, 0.0f});
    app.update(engine);
    EXPECT_EQ(app.screens.hud()->notice, "Star found!");
}

TEST_F(RecordsFrame, AStuntLevelStarCountsItsPlaceInTheList) {
    App app;
    app.screens.frontend.emplace();
    LevelRun run;
    run.scene_id = engine.add_scene("stunts");
    run.player_cars = {placed_node("car", {0.0f, 0.0f, 0.0f})};
    run.stars = std::vector<Star>{{placed_node("far", {9.0f, 0.0f, 0.0f})}, {placed_node("near", {0.0f, 0.0f, 1.0f})}};
    testing::visit_of(app).run = std::move(run);
    // An earlier find is in the save from the start, to show that a new one is added to the set
    // and does not replace it.
    app.save.stunt_found = {5};
    app.update(engine);
    EXPECT_TRUE((*app.screens.level_run()->stars)[1].found);
    EXPECT_FALSE((*app.screens.level_run()->stars)[1].node.read()->settings.visible);
    // The star is kept by its index in the run's list: the near one is the second entry, hence 1.
    // stunt_stars then follows the size of the set.
    EXPECT_EQ(app.save.stunt_found, (std::set<std::uint64_t>{1, 5}));
    EXPECT_EQ(app.save.stunt_stars, 2u);
    // The menu holds a save of its own, which the step must bring up to date along with the app's.
    EXPECT_EQ(app.screens.frontend->menu.save, app.save);
}

}  // namespace
}  // namespace tavik_quil::app
