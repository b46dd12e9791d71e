// Split screen over the real Menu: how devices are handed out so that no two
// players share one, what the page's values do, and the split-screen start.

#include <gtest/gtest.h>

#include "game/menu/menu_script.hpp"

namespace tavik_quil::menu {
namespace {

using testing::MenuDriver;
using P = MenuPage;
using Device = std::optional<pad::ControlDevice>;

// Lists the devices of the slots in play only, so what the slots after the last player hold can't
// affect a comparison. An empty entry is a player without a device. The player count must not
// exceed the number of slots, as the index isn't checked.
std::vector<Device> devices(const Menu& menu) {
    std::vector<Device> list;
    for (std::uint64_t k = 0; k < menu.split_setup.players; ++k) list.push_back(menu.split_setup.slots[k].device);
    return list;
}

TEST(SplitScreenDevices, EachPlayerGetsADeviceNoOtherHolds) {
    struct Case {
        const char* what;
        std::uint64_t players;
        std::vector<std::uint64_t> pads;
        std::vector<Device> expected;
        bool all;
    };
    // The first player gets the whole keyboard when the gamepads suffice for the others. Otherwise
    // the keyboard is split into WASD and arrows for two players, and gamepads follow. With four
    // players and one gamepad that serves three, so the fourth stays empty and the last column is
    // false.
    const Case cases[] = {
        {"four players, one gamepad", 4, {7}, {pad::Wasd{}, pad::Arrows{}, pad::Gamepad{7}, std::nullopt}, false},
        {"two players, one gamepad", 2, {7}, {pad::Keyboard{}, pad::Gamepad{7}}, true},
        {"two players, no gamepad", 2, {}, {pad::Wasd{}, pad::Arrows{}}, true},
        {"three players, two gamepads", 3, {4, 9}, {pad::Keyboard{}, pad::Gamepad{4}, pad::Gamepad{9}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu menu;
        menu.split_setup.players = c.players;
        // Gamepad 99 is in none of the lists above, so a device kept from before would show up in
        // the first slot.
        menu.split_setup.slots[0].device = pad::Gamepad{99};  // fresh: every device goes
        menu.assign_devices(c.pads, true);
        EXPECT_EQ(devices(menu), c.expected);
        EXPECT_EQ(menu.all_players_have_devices(), c.all);
    }
}

TEST(SplitScreenDevices, UnpluggingAndPluggingInTakeEffectInTheSameFrame) {
    MenuDriver driver;
    Menu& menu = driver.menu;
    menu.split = true;
    menu.page = P::SplitScreen;
    menu.split_setup.players = 3;
    menu.assign_devices(std::vector<std::uint64_t>{4, 9}, true);
    ASSERT_EQ(devices(menu), (std::vector<Device>{pad::Keyboard{}, pad::Gamepad{4}, pad::Gamepad{9}}));

    // Only the player who held gamepad 4 loses a device. Gamepad 9 stays with player 3 and doesn't
    // move up into the gap.
    menu.gamepads = {9};  // gamepad 4 is unplugged
    driver.frame("wait");
    EXPECT_EQ(devices(menu), (std::vector<Device>{pad::Keyboard{}, std::nullopt, pad::Gamepad{9}}));
    // Enter is refused while a player in play has no device: the page stays and the sound is the
    // one for going back.
    driver.frame("enter");
    EXPECT_EQ(menu.page, P::SplitScreen);
    EXPECT_EQ(driver.sounds.back(), "menuprev");

    // Gamepad 9 comes first in the list but is already held, so the empty second slot gets 5.
    menu.gamepads = {9, 5};  // another one comes in
    driver.frame("wait");
    EXPECT_EQ(devices(menu), (std::vector<Device>{pad::Keyboard{}, pad::Gamepad{5}, pad::Gamepad{9}}));
    EXPECT_TRUE(menu.all_players_have_devices());
}

TEST(SplitScreenDevices, ThePlayerEntryStepsThroughTheDevicesItMayUse) {
    Menu menu;
    menu.split_setup.players = 2;
    menu.assign_devices(std::vector<std::uint64_t>{3}, true);  // keyboard, gamepad 3
    // The entry goes round keyboard, WASD, arrows and back to keyboard. Gamepad 3 never turns up
    // because player 2 holds it.
    menu.split_step(4, true);  // player 1: only the keyboard is free of player 2's gamepad
    EXPECT_EQ(menu.split_setup.slots[0].device, Device(pad::Wasd{}));
    menu.split_step(4, true);
    EXPECT_EQ(menu.split_setup.slots[0].device, Device(pad::Arrows{}));
    menu.split_step(4, true);
    EXPECT_EQ(menu.split_setup.slots[0].device, Device(pad::Keyboard{}));
    menu.split_step(4, false);
    EXPECT_EQ(menu.split_setup.slots[0].device, Device(pad::Arrows{}));
    menu.split_step(7, false);  // player 2's mode wraps backwards
    EXPECT_EQ(menu.split_setup.slots[1].mode, PhysicsMode::Simulation);
    menu.split_step(7, false);
    EXPECT_EQ(menu.split_setup.slots[1].mode, PhysicsMode::JuniorRc);
}

TEST(SplitScreenDevices, PlayersCutTheOpponentsAndTheModeCycles) {
    Menu menu;
    menu.split_setup.players = 6;
    menu.split_setup.opponents = 6;
    // Three steps from 6 players stop at 8. The race holds twelve cars, so the 6 opponents are cut
    // to 12 - 8 = 4, and the step on the opponents' row below can't raise them again.
    menu.split_step(1, true);
    menu.split_step(1, true);
    menu.split_step(1, true);
    EXPECT_EQ(menu.split_setup.players, 8u);
    EXPECT_EQ(menu.split_setup.opponents, 4u);
    menu.split_step(2, true);
    EXPECT_EQ(menu.split_setup.opponents, 4u);

    // The text of a row depends on the page shown, so the page is set before the values are read.
    menu.page = P::SplitScreen;
    std::vector<std::string> modes;
    for (int i = 0; i < 3; ++i) {
        menu.split_step(0, true);
        modes.push_back(menu.value_text(0));
    }
    EXPECT_EQ(modes, (std::vector<std::string>{"Time Trial", "Battle Tag", "Single Race"}));
    menu.split_step(0, false);
    EXPECT_EQ(menu.value_text(0), "Battle Tag");
    EXPECT_EQ(menu.value_text(4), "Keyboard WASD");
}

TEST(SplitScreenDevices, ASplitTimeTrialHasItsPlayersOnlyAndNoPickups) {
    MenuDriver driver;
    Menu& menu = driver.menu;
    // Pickups are switched on here and five opponents set below, so that the start shows the time
    // trial dropping both: 2 cars and not 7.
    menu.settings.pickups = true;
    menu.page = P::SelectRace;
    menu.cursors[static_cast<std::size_t>(P::SelectRace)] = 7;
    driver.frame("enter");
    menu.split_setup.opponents = 5;
    driver.frame("right");  // game mode: time trial
    // Each player goes through name, car and the car page's wait before the track is chosen.
    // Player 1 takes the first car, and "right" moves player 2 on to the second.
    driver.run({"enter", "type:A", "enter", "enter", "wait:4.5", "up" /* a name: an empty one is not taken */, "enter", "right", "enter", "wait:4.5", "enter"});
    ASSERT_EQ(driver.started.size(), 1u);
    const auto& start = std::get<action::StartRace>(driver.started.front());
    EXPECT_EQ(start.settings.cars, 2u);
    EXPECT_FALSE(start.settings.pickups);
    EXPECT_TRUE(start.settings.trial);
    ASSERT_EQ(start.players.size(), 2u);
    EXPECT_EQ(start.players[0], (SplitPlayer{pad::Wasd{}, "rally", "A", PhysicsMode::Arcade}));
    EXPECT_EQ(start.players[1], (SplitPlayer{pad::Arrows{}, "hatch", "A", PhysicsMode::Arcade}));
    // The start's own name and car are those of player 1.
    EXPECT_EQ(start.name, "A");
    EXPECT_EQ(start.car, "rally");
}

TEST(SplitScreenDevices, ASplitRaceCountsItsOpponentsUpToTwelveCars) {
    MenuDriver driver;
    Menu& menu = driver.menu;
    // Starting on the track page with split already set skips the name and car pages, so a single
    // Enter starts the race. No devices are handed out on this way.
    menu.split = true;
    menu.page = P::SelectTrack;
    menu.split_setup.players = 4;
    menu.split_setup.opponents = 8;
    menu.split_setup.difficulty = Difficulty::Easy;
    menu.split_setup.slots[3].car = 40;  // past the car list
    driver.frame("enter");
    ASSERT_EQ(driver.started.size(), 1u);
    const auto& start = std::get<action::StartRace>(driver.started.front());
    // Four players and eight opponents fill the twelve cars exactly.
    EXPECT_EQ(start.settings.cars, 12u);
    EXPECT_EQ(start.settings.difficulty, Difficulty::Easy);
    ASSERT_EQ(start.players.size(), 4u);
    // Car 40 has no entry in the list, so the default folder is used in its place.
    EXPECT_EQ(start.players[3].car, std::string(default_car_folder()));
    EXPECT_EQ(start.players[3].device, pad::ControlDevice(pad::Keyboard{}));  // none counts as the keyboard
}

}  // namespace
}  // namespace tavik_quil::menu
