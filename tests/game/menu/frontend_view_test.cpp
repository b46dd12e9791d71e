// What the menu asks the 3D front end to show, page by page.

#include <gtest/gtest.h>

#include "game/menu/menu_script.hpp"
#include "menu/frontend_view.hpp"

namespace tavik_quil::menu {
namespace {

using P = MenuPage;

// Pages may share a shot, as the three settings pages do with 11. The menu is otherwise at its
// defaults, so SelectCup gives 6, the shot of cup 0.
TEST(FrontendViewRecord, EachPageHasItsShot) {
    const std::pair<MenuPage, int> shots[] = {
        {P::Title, 0},          {P::Main, 1},           {P::ReallyQuit, 1},   {P::SelectCar, 2},
        {P::CarChosen, 3},      {P::SelectTrack, 4},    {P::SelectCup, 6},    {P::ProgressTable, 10},
        {P::Options, 11},       {P::VideoSettings, 11}, {P::ControllerSettings, 11}, {P::EnterName, 12},
        {P::SelectRace, 14},    {P::SelectMode, 14},    {P::SplitScreen, 14}, {P::BattleSettings, 14},
        {P::BestTrialTimes, 15}, {P::Summary, 17},
    };
    const auto cars = testing::three_cars();
    const auto tracks = testing::two_tracks();
    for (const auto& [page, shot] : shots) {
        // A fresh menu for each row keeps one page's state from reaching the next.
        Menu menu;
        menu.page = page;
        EXPECT_EQ(frontend_view(menu, cars, tracks).shot, shot) << static_cast<int>(page);
    }
}

TEST(FrontendViewRecord, TheCupShotFollowsTheHighlightedOpenCup) {
    Menu menu;
    menu.page = P::SelectCup;
    menu.save.cups_won = {0, 1, 2};
    menu.cursors[static_cast<std::size_t>(P::SelectCup)] = 9;
    // Shot 9 lies three past cup 0's shot 6. The cursor is not simply added, as 6 + 9 would give
    // 15.
    EXPECT_EQ(frontend_view(menu, {}, {}).shot, 9);
    menu.save.cups_won.clear();
    menu.cursors[static_cast<std::size_t>(P::SelectCup)] = 2;  // closed: on to the next open one, cup 0
    EXPECT_EQ(frontend_view(menu, {}, {}).shot, 6);
}

TEST(FrontendViewRecord, TheCarPagesLiftTheBoxAndShowTheChosenCar) {
    const auto cars = testing::three_cars();
    const auto tracks = testing::two_tracks();
    Menu menu;
    menu.page = P::SelectCar;
    // Index 1 picks the second car, whose number is 9 and folder "hatch"; the track cursor of 1
    // picks toy1 in the same way.
    menu.car = 1;
    menu.track_cursor[0] = 1;
    FrontendView view = frontend_view(menu, cars, tracks);
    EXPECT_TRUE(view.car_box_shown);
    EXPECT_EQ(view.car_number, 9u);
    EXPECT_EQ(view.track, std::optional<std::string>("toy1"));
    EXPECT_FALSE(view.car_folder);

    menu.page = P::CarChosen;
    view = frontend_view(menu, cars, tracks);
    EXPECT_FALSE(view.car_box_shown);
    // Holds the car's number while a car is chosen, and falls back to the page's own value when
    // the index finds none.
    EXPECT_EQ(view.page_or_car, 9);
    EXPECT_EQ(view.car_folder, std::optional<std::string>("hatch"));

    // Three cars end at index 2 and two tracks at index 1, so both cursors stand one past the end.
    menu.car = 3;  // past the list: nothing is shown
    menu.track_cursor[0] = 2;
    view = frontend_view(menu, cars, tracks);
    EXPECT_EQ(view.page_or_car, static_cast<int>(P::CarChosen));
    EXPECT_FALSE(view.car_folder);
    EXPECT_FALSE(view.track);
}

}  // namespace
}  // namespace tavik_quil::menu
