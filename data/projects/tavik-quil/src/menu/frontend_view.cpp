/*
 * Turns the menu's state into a FrontendView, a plain value saying what the scene behind the pages
 * should show. frontend_view fills it from the cursors and the two lists and leaves the track or
 * car empty when its cursor lies past the list. The camera station comes from the page alone,
 * except on the cup page, where it follows the cup.
 */
#include "menu/frontend_view.hpp"

#include <algorithm>

namespace tavik_quil::menu {

namespace {

// The cup the cup page highlights: its cursor moved on to an enabled cup, at most the last.
std::uint8_t cup_shot(const Menu& menu) {
    const std::vector<MenuEntry> list = menu.entries_of(MenuPage::SelectCup);
    if (list.empty()) return 6;
    std::size_t at = std::min<std::size_t>(menu.cursor_of(MenuPage::SelectCup), list.size() - 1);
    // Counting the tries ends the search after one full round when no cup is enabled. With only
    // cup 0 enabled and the cursor on 2 of 4, it goes 2, 3, 0.
    for (std::size_t tried = 0; tried < list.size() && !list[at].enabled; ++tried) at = (at + 1) % list.size();
    // Cups use stations 6 to 9; entries past the fourth share station 9.
    return static_cast<std::uint8_t>(6 + std::min<std::size_t>(at, 3));
}

std::uint8_t shot_of(const Menu& menu) {
    switch (menu.page) {
        case MenuPage::Title: return 0;
        case MenuPage::Main:
        case MenuPage::ReallyQuit: return 1;
        case MenuPage::SelectCar: return 2;
        case MenuPage::CarChosen: return 3;
        case MenuPage::SelectTrack: return 4;
        case MenuPage::SelectCup: return cup_shot(menu);
        case MenuPage::ProgressTable: return 10;
        case MenuPage::Options:
        case MenuPage::GameSettings:
        case MenuPage::AudioSettings:
        case MenuPage::VideoSettings:
        case MenuPage::ControllerSettings: return 11;
        case MenuPage::EnterName: return 12;
        case MenuPage::SelectRace:
        case MenuPage::SelectMode:
        case MenuPage::SplitScreen:
        case MenuPage::BattleSettings: return 14;
        case MenuPage::BestTrialTimes: return 15;
        case MenuPage::Summary: return 17;
    }
    return 0;
}

}  // namespace

FrontendView frontend_view(const Menu& menu, std::span<const CarInfo> cars, std::span<const LevelEntry> tracks) {
    FrontendView view;
    // Battle tag keeps its own track cursor, in slot 1.
    const std::uint64_t track_at = menu.track_cursor[menu.mode == GameMode::BattleTag ? 1 : 0];
    if (track_at < tracks.size()) view.track = tracks[track_at].folder;
    view.page_or_car = static_cast<std::uint8_t>(menu.page);
    view.shot = shot_of(menu);
    view.letter = menu.letter;
    if (menu.car < cars.size()) {
        const CarInfo& car = cars[menu.car];
        // A special car has no place in the fixed list and so no box to lift.
        if (menu.page == MenuPage::SelectCar && car.number) {
            view.car_box_shown = true;
            view.car_number = *car.number;
        } else if (menu.page == MenuPage::CarChosen) {
            // A car without a number leaves the page number here, yet its folder is still passed
            // on.
            if (car.number) view.page_or_car = static_cast<std::uint8_t>(*car.number);
            view.car_folder = car.folder;
        }
    }
    return view;
}

}  // namespace tavik_quil::menu
