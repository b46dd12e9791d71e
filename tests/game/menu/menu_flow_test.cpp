// The menu's flow over the real Menu: for every mode, the pages a player goes
// through from the title and what the menu asks of the App at the end; where
// going back leads from each page; and the settings each start carries.

#include <gtest/gtest.h>

#include "content/special_cars.hpp"
#include "game/menu/menu_script.hpp"

namespace tavik_quil::menu {
namespace {

using testing::MenuDriver;
using P = MenuPage;

// Joins the parts in order into one list of words, so that the tables can share the stretches that
// several modes have in common.
std::vector<std::string> script(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Enter leaves the title, and "pick:" chooses a row by its label, so these scripts do not depend
// on where the row stands in its list.
const std::vector<std::string> to_select_race = {"enter", "pick:Start Race"};
// Name, car, and the car-chosen page's 4.5 s.
const std::vector<std::string> name_and_car = {"type:AB", "enter", "enter", "wait:4.5"};

struct Flow {
    // Names the case in a failure's trace.
    const char* what;
    std::vector<std::string> words;
    // Each page the driver passes through, the title it starts on included; a page entered twice
    // is listed twice.
    std::vector<MenuPage> pages;
    // A position in the variant, so reordering its alternatives changes the numbers in the table:
    // 5 is StartRace and 6 is StartChampionship.
    std::size_t action_index;  // the MenuAction variant that ends the flow
};

TEST(MenuFlow, EveryModeRunsItsPagesAndEndsInItsAction) {
    // The modes differ in the pages they leave out or repeat. Clockwork goes from the name
    // straight to the track, without a car. Stunts skip the mode page and are back on the cars
    // once started. Battle Tag puts its settings before the mode page. Split screen asks name and
    // car twice, once for each player, before a single track page. The showroom acts at once and
    // never leaves the list of kinds, and the two test modes take a car but no name.
    const Flow flows[] = {
        {"single race", script({to_select_race, {"pick:Single Race", "enter"}, name_and_car, {"enter"}}),
         {P::Title, P::Main, P::SelectRace, P::SelectMode, P::EnterName, P::SelectCar, P::CarChosen, P::SelectTrack}, 5},
        {"championship", script({to_select_race, {"pick:Championship", "enter"}, name_and_car, {"enter", "enter"}}),
         {P::Title, P::Main, P::SelectRace, P::SelectMode, P::EnterName, P::SelectCar, P::CarChosen, P::SelectCup,
          P::Summary},
         6},
        {"clockwork", script({to_select_race, {"pick:Clockwork Battle", "enter", "type:AB", "enter", "enter"}}),
         {P::Title, P::Main, P::SelectRace, P::SelectMode, P::EnterName, P::SelectTrack}, 5},
        {"time trial", script({to_select_race, {"pick:Time Trial", "enter"}, name_and_car, {"enter"}}),
         {P::Title, P::Main, P::SelectRace, P::SelectMode, P::EnterName, P::SelectCar, P::CarChosen, P::SelectTrack}, 5},
        {"practice", script({to_select_race, {"pick:Practice", "enter"}, name_and_car, {"enter"}}),
         {P::Title, P::Main, P::SelectRace, P::SelectMode, P::EnterName, P::SelectCar, P::CarChosen, P::SelectTrack}, 5},
        {"stunts", script({to_select_race, {"pick:Stunt Arena"}, name_and_car}),
         {P::Title, P::Main, P::SelectRace, P::EnterName, P::SelectCar, P::CarChosen, P::SelectCar}, 0},
        {"battle tag", script({to_select_race, {"pick:Battle Tag", "enter", "enter"}, name_and_car, {"enter"}}),
         {P::Title, P::Main, P::SelectRace, P::BattleSettings, P::SelectMode, P::EnterName, P::SelectCar, P::CarChosen,
          P::SelectTrack},
         5},
        {"split screen",
         script({to_select_race, {"pick:Split Screen", "enter"}, name_and_car, name_and_car, {"enter"}}),
         {P::Title, P::Main, P::SelectRace, P::SplitScreen, P::EnterName, P::SelectCar, P::CarChosen, P::EnterName,
          P::SelectCar, P::CarChosen, P::SelectTrack},
         5},
        {"car showroom", script({to_select_race, {"pick:Car Showroom"}}), {P::Title, P::Main, P::SelectRace}, 1},
        {"power-up test", script({to_select_race, {"pick:Power-Up Test", "enter", "wait:4.5"}}),
         {P::Title, P::Main, P::SelectRace, P::SelectCar, P::CarChosen, P::SelectCar}, 2},
        {"physics test", script({to_select_race, {"pick:Physics Test", "enter", "wait:4.5"}}),
         {P::Title, P::Main, P::SelectRace, P::SelectCar, P::CarChosen, P::SelectCar}, 3},
    };
    for (const Flow& flow : flows) {
        SCOPED_TRACE(flow.what);
        // A fresh driver for each flow, so no cursor, name or car is carried over from the one
        // before.
        MenuDriver driver;
        driver.run(flow.words);
        EXPECT_EQ(driver.pages, flow.pages);
        // Exactly one action, neither lost on the way nor sent twice. It must be an ASSERT, as
        // front() on an empty list is undefined; when it fails the remaining flows are not run.
        ASSERT_EQ(driver.started.size(), 1u);
        EXPECT_EQ(driver.started.front().index(), flow.action_index);
    }
}

TEST(MenuFlow, StartsCarryTheSettingsOfTheirMode) {
    struct Case {
        const char* what;
        // Used to pick the row and, further down, to tell which of the mode flags should be set.
        const char* row;  // of the race kinds
        // The cars in the race as the start asks for them, which need not be the number in the
        // game settings.
        std::uint64_t cars;
        bool pickups;
        std::string car;
        std::uint32_t scene;
    };
    // The settings made below are 6 cars, 4 bots and pickups on. Only the single race takes the 6;
    // Clockwork has its fixed 30, the two solo modes have 1, and Battle Tag has 4 bots + 1 player
    // = 5.
    const Case cases[] = {
        {"single race takes the game settings", "Single Race", 6, true, "hatch", 10},
        {"clockwork has 30 wind-up cars", "Clockwork Battle", 30, true, std::string(content::clockwork_car_folder), 10},
        {"time trial: one car, no pickups", "Time Trial", 1, false, "hatch", 10},
        {"practice: one car, no pickups", "Practice", 1, false, "hatch", 10},
        {"battle tag: its bots and the player, on the arena", "Battle Tag", 5, true, "hatch", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuDriver driver;
        driver.menu.settings.cars = 6;
        driver.menu.settings.battle_bots = 4;
        // On for every case, so the two that expect no pickups show that the mode turns them off.
        driver.menu.settings.pickups = true;
        driver.run(script({to_select_race, {std::string("pick:") + c.row}}));
        // The string_view makes this compare the letters; two plain char pointers would compare
        // addresses.
        if (c.row == std::string_view("Battle Tag")) driver.frame("enter");  // battle settings
        // Enter takes the mode, then two blanks are typed as the name. Blanks are not an empty
        // name, so the second Enter goes on; they are trimmed only for the start.
        driver.run({"enter", "type:  ", "enter"});
        // Clockwork has no car pages, and these words would land on its track page instead. For
        // the others, Right moves from car 0 to car 1, "hatch", which shows that the chosen car is
        // sent and not just the first.
        if (c.row != std::string_view("Clockwork Battle")) driver.run({"right", "enter", "wait:4.5"});
        driver.frame("enter");
        ASSERT_EQ(driver.started.size(), 1u);
        const auto& start = std::get<action::StartRace>(driver.started.front());
        // One player only, who is described by name and car instead of by this list.
        EXPECT_TRUE(start.players.empty());
        EXPECT_EQ(start.name, "Player 1");  // the typed blanks trim to nothing
        EXPECT_EQ(start.car, c.car);
        EXPECT_EQ(start.scene, c.scene);
        EXPECT_EQ(start.settings.cars, c.cars);
        EXPECT_EQ(start.settings.pickups, c.pickups);
        // Each of the four flags is compared in every case, so a flag that is missing in its own
        // mode fails, and so does one that leaks into another.
        EXPECT_EQ(start.settings.trial, c.row == std::string_view("Time Trial"));
        EXPECT_EQ(start.settings.practice, c.row == std::string_view("Practice"));
        EXPECT_EQ(start.settings.clockwork, c.row == std::string_view("Clockwork Battle"));
        EXPECT_EQ(start.settings.battle, c.row == std::string_view("Battle Tag"));
        EXPECT_EQ(start.settings.laps, driver.menu.settings.laps);
    }
}

TEST(MenuFlow, TheChosenVariantsSceneStartsAndAMissingOneFallsBackToNormal) {
    MenuDriver driver;
    driver.menu.page = P::SelectTrack;
    driver.menu.mode = GameMode::SingleRace;
    driver.menu.reversed = true;
    driver.menu.mirrored = true;
    // Starting a race leaves the menu on the track page, which is why a second Enter below can
    // start another.
    driver.frame("enter");
    driver.menu.track_cursor[0] = 1;  // the second track has no reversed-mirrored variant
    driver.frame("enter");
    ASSERT_EQ(driver.started.size(), 2u);
    // Scene 13 is the first track with both flags set. The second track has no such variant, so
    // its normal scene, 20, starts instead of nothing.
    EXPECT_EQ(std::get<action::StartRace>(driver.started[0]).scene, 13u);
    EXPECT_EQ(std::get<action::StartRace>(driver.started[1]).scene, 20u);
}

TEST(MenuFlow, TheChampionshipCupIsAtMostTheLast) {
    for (const std::uint64_t cursor : {0u, 2u, 3u, 7u}) {
        MenuDriver driver;
        // Set directly to the summary: passing through the cup page would move the cursor onto an
        // open cup, and 7 would never reach the start.
        driver.menu.page = P::Summary;
        driver.menu.cursors[static_cast<std::size_t>(P::SelectCup)] = cursor;
        driver.menu.name = "ANNA";
        driver.menu.car = 2;
        driver.frame("enter");
        ASSERT_EQ(driver.started.size(), 1u);
        const auto& start = std::get<action::StartChampionship>(driver.started.front());
        // The cups are 0 to 3, so 0, 2 and 3 pass unchanged and 7 becomes 3.
        EXPECT_EQ(start.cup, std::min<std::uint64_t>(cursor, 3));
        EXPECT_EQ(start.name, "ANNA");
        EXPECT_EQ(start.car, "jeep");
    }
}

TEST(MenuFlow, BackGoesToEachPagesTarget) {
    struct Case {
        MenuPage from;
        GameMode mode;
        bool split;
        MenuPage to;
    };
    // Back undoes the way the mode came in, so one page can have several targets. From the name it
    // leads to the mode page, except for stunts, which have none, and for split screen, which has
    // its own page. From the tracks it leads to the cars, except for Clockwork, which chose no
    // car. From the battle settings it depends on split alone.
    const Case cases[] = {
        {P::Title, GameMode::SingleRace, false, P::Title},
        {P::Main, GameMode::SingleRace, false, P::ReallyQuit},
        {P::SelectRace, GameMode::SingleRace, false, P::Main},
        {P::SelectMode, GameMode::BattleTag, false, P::BattleSettings},
        {P::SelectMode, GameMode::TimeTrial, false, P::SelectRace},
        {P::EnterName, GameMode::Stunts, false, P::SelectRace},
        {P::EnterName, GameMode::Practice, false, P::SelectMode},
        {P::EnterName, GameMode::SingleRace, true, P::SplitScreen},
        {P::SelectCar, GameMode::PowerUpTest, false, P::SelectRace},
        {P::SelectCar, GameMode::PhysicsTest, false, P::SelectRace},
        {P::SelectCar, GameMode::SingleRace, false, P::EnterName},
        {P::CarChosen, GameMode::SingleRace, false, P::SelectCar},
        {P::SelectTrack, GameMode::Clockwork, false, P::EnterName},
        {P::SelectTrack, GameMode::SingleRace, false, P::SelectCar},
        {P::SelectTrack, GameMode::SingleRace, true, P::SelectCar},
        {P::GameSettings, GameMode::SingleRace, false, P::Options},
        {P::AudioSettings, GameMode::SingleRace, false, P::Options},
        {P::VideoSettings, GameMode::SingleRace, false, P::Options},
        {P::ControllerSettings, GameMode::SingleRace, false, P::Options},
        {P::SelectCup, GameMode::Championship, false, P::SelectCar},
        {P::Summary, GameMode::Championship, false, P::SelectCup},
        {P::SplitScreen, GameMode::SingleRace, true, P::SelectRace},
        {P::BattleSettings, GameMode::BattleTag, false, P::SelectRace},
        {P::BattleSettings, GameMode::BattleTag, true, P::SplitScreen},
        {P::Options, GameMode::SingleRace, false, P::Main},
        {P::ReallyQuit, GameMode::SingleRace, false, P::Main},
        {P::BestTrialTimes, GameMode::SingleRace, false, P::Main},
        {P::ProgressTable, GameMode::SingleRace, false, P::Main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        Menu menu;
        menu.page = c.from;
        menu.mode = c.mode;
        menu.split = c.split;
        // Called directly and not through a key, since on the name page the back key deletes a
        // letter as long as there is one.
        menu.back();
        EXPECT_EQ(menu.page, c.to);
        // The title is its own target and leaves no action behind; from every other page in the
        // table, going back leaves at least one.
        EXPECT_EQ(menu.actions.empty(), c.from == P::Title);
    }
}

TEST(MenuFlow, BackFromMainLandsOnNoAndQuitNeedsYes) {
    MenuDriver driver;
    driver.menu.page = P::Main;
    // Put on "Yes" beforehand, so finding the cursor on 1 below shows that entering the page moves
    // it to "No".
    driver.menu.cursors[static_cast<std::size_t>(P::ReallyQuit)] = 0;
    driver.frame("back");
    EXPECT_EQ(driver.menu.page, P::ReallyQuit);
    EXPECT_EQ(driver.menu.cursor_of(P::ReallyQuit), 1u);
    driver.frame("enter");  // "No"
    EXPECT_EQ(driver.menu.page, P::Main);
    EXPECT_TRUE(driver.started.empty());
    // Enter alone would answer "No" again; it takes Up, from 1 to 0, to quit.
    driver.run({"back", "up", "enter"});
    ASSERT_EQ(driver.started.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<action::Quit>(driver.started.front()));
}

TEST(MenuFlow, LeavingSplitScreenPutsTheSinglePlayerBack) {
    MenuDriver driver;
    driver.menu.name = "SOLO";
    driver.menu.car = 2;
    driver.menu.page = P::SelectRace;
    // Row 7 of the race kinds is split screen.
    driver.menu.cursors[static_cast<std::size_t>(P::SelectRace)] = 7;
    driver.run({"enter", "enter"});  // split screen, then every player's name
    EXPECT_EQ(driver.menu.page, P::EnterName);
    // The slot's name now holds a letter, which the back key would delete first. Escape leaves the
    // page at once, so two of them are enough.
    driver.run({"type:X", "escape", "escape"});  // slot 0's page, then back to split screen and out
    EXPECT_EQ(driver.menu.page, P::SelectRace);
    EXPECT_FALSE(driver.menu.split);
    // Neither the typed X nor a slot's car may end up in the single player's choice.
    EXPECT_EQ(driver.menu.name, "SOLO");
    EXPECT_EQ(driver.menu.car, 2u);
}

TEST(MenuFlow, SettingsValuesStayInTheirRanges) {
    struct Case {
        MenuPage page;
        std::size_t entry;
        const char* key;
        int presses;
        std::string shown;
    };
    // The press counts go well past the ranges, so a value that wrapped would not end on the
    // limit. The number of cars runs from 2 to 12, laps from 1 to 20 and opponents from 0 to 11.
    // The two-way rows are pressed once, as a second press would bring them back. A volume is
    // padded to two cells, hence " 0".
    const Case cases[] = {
        {P::GameSettings, 0, "right", 20, "12"}, {P::GameSettings, 0, "left", 20, "2"},
        {P::GameSettings, 1, "right", 30, "20"}, {P::GameSettings, 1, "left", 30, "1"},
        {P::GameSettings, 2, "right", 5, "Extreme"}, {P::GameSettings, 2, "left", 5, "Easy"},
        {P::GameSettings, 3, "right", 1, "Off"},  {P::GameSettings, 4, "left", 1, "mph"},
        {P::AudioSettings, 1, "right", 5, "10"},  {P::AudioSettings, 2, "left", 15, " 0"},
        {P::VideoSettings, 3, "right", 5, "High"}, {P::VideoSettings, 3, "left", 5, "Off"},
        {P::BattleSettings, 0, "right", 20, "11"}, {P::BattleSettings, 0, "left", 20, "0"},
        {P::BattleSettings, 3, "right", 1, "All"}, {P::BattleSettings, 4, "right", 1, "Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(page_title(c.page)) + " " + std::to_string(c.entry) + " " + c.key);
        MenuDriver driver;
        driver.menu.page = c.page;
        driver.menu.cursors[static_cast<std::size_t>(c.page)] = c.entry;
        for (int i = 0; i < c.presses; ++i) driver.frame(c.key);
        EXPECT_EQ(driver.menu.value_text(c.entry), c.shown);
        // Every press sounds, even at the limit: the number of cars has only ten steps from end to
        // end, yet 20 presses make 20 sounds.
        EXPECT_EQ(driver.sounds.size(), static_cast<std::size_t>(c.presses));
    }
}

TEST(MenuFlow, CupsOpenOneByOneAsTheyAreWon) {
    Menu menu;
    menu.page = P::SelectCup;
    const auto enabled = [&] {
        std::vector<bool> list;
        for (const MenuEntry& e : menu.entries()) list.push_back(e.enabled);
        return list;
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
    // A cup opens when the one before it is won, and the first is open from the start. Winning 0
    // and 2 opens 1 and 3, while 2 itself stays closed because 1 is not won.
    menu.save.cups_won = {0, 2};
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, true}));
}

// Enter on every enabled row of the pages that lead on goes somewhere: a row
// left without its action would leave the player on the page.
TEST(MenuFlow, EnterOnEveryEnabledRowOfAPageThatLeadsOnLeavesIt) {
    for (const MenuPage page : {P::Main, P::SelectRace, P::SelectMode, P::Options, P::ReallyQuit, P::SelectCup,
                                P::BattleSettings}) {
        const std::vector<MenuEntry> rows = Menu{}.entries_of(page);
        // Without this, a page with no rows would pass by checking nothing.
        ASSERT_FALSE(rows.empty());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].enabled) continue;
            SCOPED_TRACE(rows[i].label);
            // A new menu for each row, since the choice before may have changed the page or left
            // an action.
            Menu menu;
            menu.page = page;
            menu.choose(i);
            // Some rows, such as "Quit" on its confirmation page or the showroom, stay on the page
            // and show their effect only as an action.
            EXPECT_TRUE(menu.page != page || !menu.actions.empty());
        }
    }
}

TEST(MenuFlow, AKindWithNothingToPlayShowsItsMessageAndGoesNowhere) {
    struct Case {
        const char* row;
        GameMode mode;
    };
    const Case cases[] = {{"Clockwork Battle", GameMode::Clockwork}, {"Stunt Arena", GameMode::Stunts},
                          {"Battle Tag", GameMode::BattleTag},       {"Car Showroom", GameMode::CarShowroom},
                          {"Power-Up Test", GameMode::PowerUpTest},  {"Physics Test", GameMode::PhysicsTest}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        MenuDriver driver;
        // The menu finds the message by mode, while the script picks by label, so each case pairs
        // the two.
        driver.menu.unplayable[c.mode] = {c.row, "nothing here"};
        driver.run(script({to_select_race, {std::string("pick:") + c.row}}));
        EXPECT_EQ(driver.menu.page, P::SelectRace);
        EXPECT_EQ(driver.menu.message, (std::vector<std::string>{c.row, "nothing here"}));
        // The message takes the place of the start, even for the showroom, which otherwise acts at
        // once.
        EXPECT_TRUE(driver.started.empty());
        // Enter takes the message away; the page and the other kinds stay as they were.
        driver.run({"enter"});
        EXPECT_TRUE(driver.menu.message.empty());
        EXPECT_EQ(driver.menu.page, P::SelectRace);
        // Only the kind marked unplayable is held back; the single race still opens its mode page.
        driver.run({"pick:Single Race"});
        EXPECT_EQ(driver.menu.page, P::SelectMode);
    }
}

}  // namespace
}  // namespace tavik_quil::menu
