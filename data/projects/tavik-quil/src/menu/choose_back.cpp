// What going back does on each page, where the flow goes once a car is
// chosen, and the single player's race and championship starts.
#include <algorithm>

#include "content/special_cars.hpp"
#include "menu/menu.hpp"

namespace tavik_quil::menu {

namespace {

constexpr std::string_view fallback_name = "Player 1";
constexpr std::uint64_t last_cup = 3;

// These modes have no name page: going back from the car page skips it, and choosing a car starts
// them at once.
bool is_test_mode(GameMode mode) { return mode == GameMode::PowerUpTest || mode == GameMode::PhysicsTest; }

}  // namespace

// saved_name doubles as the mark that something was saved. Clearing it makes a second call do
// nothing, so a name typed since then is not overwritten.
void Menu::restore_single_player() {
    if (!saved_name) return;
    name = *saved_name;
    car = saved_car;
    saved_name.reset();
}

// In split screen name and car are the working copy of the player whose turn it is, and the slots
// keep the others. Store before current_slot changes and load after it; the other order would
// write one player's choice into another's slot.
void Menu::store_into_slot(std::size_t slot) {
    if (slot >= split_setup.slots.size()) return;
    split_setup.slots[slot].name = name;
    split_setup.slots[slot].car = car;
}

void Menu::load_from_slot(std::size_t slot) {
    if (slot >= split_setup.slots.size()) return;
    name = split_setup.slots[slot].name;
    car = split_setup.slots[slot].car;
}

void Menu::back() {
    // Returns before the sound, as there is no page to go back to.
    if (page == MenuPage::Title) return;
    play("menuprev");
    switch (page) {
        case MenuPage::Main:
            // Puts the cursor on the second row each time the question opens, whatever row it was
            // left on.
            cursors[static_cast<std::size_t>(MenuPage::ReallyQuit)] = 1;
            set_page(MenuPage::ReallyQuit);
            return;
        case MenuPage::SelectRace:
            set_page(MenuPage::Main);
            return;
        case MenuPage::SelectMode:
            set_page(mode == GameMode::BattleTag ? MenuPage::BattleSettings : MenuPage::SelectRace);
            return;
        case MenuPage::EnterName:
            if (split && current_slot == 0) {
                store_into_slot(0);
                set_page(split_setup.battle && !split_setup.trial ? MenuPage::BattleSettings : MenuPage::SplitScreen);
            } else if (split) {
                // Steps back to the previous player's car page: from slot 2 the choice is stored
                // there, then slot 1 is loaded. Slot 0 was handled above, so the unsigned index
                // cannot wrap.
                store_into_slot(current_slot);
                --current_slot;
                load_from_slot(current_slot);
                set_page(MenuPage::SelectCar);
            } else {
                set_page(mode == GameMode::Stunts ? MenuPage::SelectRace : MenuPage::SelectMode);
            }
            return;
        case MenuPage::SelectCar:
            if (is_test_mode(mode)) {
                set_page(MenuPage::SelectRace);
            } else {
                letter = 0;
                set_page(MenuPage::EnterName);
            }
            return;
        case MenuPage::CarChosen:
            set_page(MenuPage::SelectCar);
            return;
        case MenuPage::SelectTrack:
            // Clockwork uses a fixed car, see start_race, so there is no car page to return to.
            if (mode == GameMode::Clockwork) {
                letter = 0;
                set_page(MenuPage::EnterName);
            } else {
                set_page(MenuPage::SelectCar);
            }
            return;
        case MenuPage::GameSettings:
        case MenuPage::AudioSettings:
        case MenuPage::VideoSettings:
        case MenuPage::ControllerSettings:
            set_page(MenuPage::Options);
            return;
        case MenuPage::SelectCup:
            set_page(MenuPage::SelectCar);
            return;
        case MenuPage::Summary:
            set_page(MenuPage::SelectCup);
            return;
        case MenuPage::SplitScreen:
            // Puts the single player's own name and car back, since both members held a split
            // screen player's until now.
            restore_single_player();
            split = false;
            set_page(MenuPage::SelectRace);
            return;
        case MenuPage::BattleSettings:
            set_page(split ? MenuPage::SplitScreen : MenuPage::SelectRace);
            return;
        case MenuPage::Options:
        case MenuPage::ReallyQuit:
        case MenuPage::BestTrialTimes:
        case MenuPage::ProgressTable:
            set_page(MenuPage::Main);
            return;
        default:
            return;
    }
}

void Menu::car_chosen(std::span<const CarInfo> cars) {
    if (split) {
        store_into_slot(current_slot);
        // With 2 players, slot 0 leads on to the name page for slot 1, and slot 1 leads to the
        // track page. Nothing is started here in split screen.
        if (current_slot + 1 < split_setup.players) {
            ++current_slot;
            load_from_slot(current_slot);
            letter = 0;
            set_page(MenuPage::EnterName);
        } else {
            set_page(MenuPage::SelectTrack);
        }
        return;
    }
    const std::string folder = car_folder(cars, car);
    const std::string player = start_name(name, fallback_name);
    switch (mode) {
        case GameMode::Championship:
            set_page(MenuPage::SelectCup);
            return;
        case GameMode::Stunts:
            // The page goes back to the car choice before the start is queued, so the menu does
            // not stay on the page of a car already taken. The two test modes do the same.
            set_page(MenuPage::SelectCar);
            actions.emplace_back(action::StartStunts{folder, player});
            return;
        case GameMode::PowerUpTest:
            set_page(MenuPage::SelectCar);
            actions.emplace_back(action::PowerUpTest{folder, player});
            return;
        case GameMode::PhysicsTest:
            set_page(MenuPage::SelectCar);
            actions.emplace_back(action::PhysicsTest{folder, player});
            return;
        default:
            set_page(MenuPage::SelectTrack);
            return;
    }
}

void Menu::start_race(std::span<const CarInfo> cars, std::span<const LevelEntry> tracks) {
    if (tracks.empty()) return;
    // A cursor beyond the list takes the last track. The empty check above has to come first,
    // because size() - 1 would wrap to a huge number.
    const std::uint64_t at = std::min<std::uint64_t>(track_list_cursor(), tracks.size() - 1);
    const LevelEntry& track = tracks[at];

    // Works on a copy, so that what the mode forces below holds for this race and leaves the
    // player's settings as they were.
    race::RaceSettings race = settings;
    switch (mode) {
        case GameMode::TimeTrial:
        case GameMode::Practice:
            race.cars = 1;
            race.pickups = false;
            break;
        case GameMode::BattleTag:
            race.cars = settings.battle_bots + 1;
            // The bots plus the player: 3 bots make a race of 4 cars.
            break;
        case GameMode::Clockwork:
            race.cars = clockwork_cars;
            break;
        default:
            break;
    }
    // The four flags are set from the mode in every case, so a value left in the settings cannot
    // carry over.
    race.practice = mode == GameMode::Practice;
    race.trial = mode == GameMode::TimeTrial;
    race.battle = mode == GameMode::BattleTag;
    race.clockwork = mode == GameMode::Clockwork;

    const std::string folder =
        mode == GameMode::Clockwork ? std::string(content::clockwork_car_folder) : car_folder(cars, car);
    actions.emplace_back(
        action::StartRace{{}, start_name(name, fallback_name), folder, race, variant_scene(track, reversed, mirrored)});
}

void Menu::start_championship(std::span<const CarInfo> cars) {
    // Cups count from 0, so a cursor past the fourth row still starts cup 3.
    const std::uint64_t cup = std::min(cursor_of(MenuPage::SelectCup), last_cup);
    actions.emplace_back(action::StartChampionship{start_name(name, fallback_name), car_folder(cars, car), settings, cup});
}

}  // namespace tavik_quil::menu
