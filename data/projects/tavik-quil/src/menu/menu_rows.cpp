// The rows of the list pages: each entry's label beside what Enter on it does.
#include <fmt/format.h>

#include "content/cups.hpp"
#include "menu/menu.hpp"

namespace tavik_quil::menu {

std::vector<MenuEntry> Menu::entries_of(MenuPage of) const {
    const auto to = [](MenuPage target) { return [target](Menu& m) { m.set_page(target); }; };
    const auto physics = [](PhysicsMode mode) { return [mode](Menu& m) { m.pick_physics(mode); }; };
    const auto race_mode = [](GameMode mode) { return [mode](Menu& m) { m.pick_race_mode(mode); }; };
    const auto ask_quit = [](Menu& m) {
        m.cursors[static_cast<std::size_t>(MenuPage::ReallyQuit)] = 1;
        m.set_page(MenuPage::ReallyQuit);
    };
    // A kind with nothing to play says so instead of going on.
    const auto unless_unplayable = [this](GameMode kind, MenuEntry::Action action) -> MenuEntry::Action {
        const auto found = unplayable.find(kind);
        if (found == unplayable.end()) return action;
        return [message = found->second](Menu& m) { m.message = message; };
    };
    const auto battle_goes_on = [](Menu& m) {
        if (m.split) {
            m.ask_players();
        } else {
            m.cursors[static_cast<std::size_t>(MenuPage::SelectMode)] = static_cast<std::uint64_t>(m.settings.mode);
            m.set_page(MenuPage::SelectMode);
        }
    };

    switch (of) {
        case MenuPage::Main:
            return {{"Start Race", true, to(MenuPage::SelectRace)},
                    {"Best Trial Times", true, to(MenuPage::BestTrialTimes)},
                    {"Progress Table", true, to(MenuPage::ProgressTable)},
                    {"Options", true, to(MenuPage::Options)},
                    {"Quit", true, ask_quit}};
        case MenuPage::SelectRace:
            return {
                {"Single Race", true, race_mode(GameMode::SingleRace)},
                {"Championship", true, race_mode(GameMode::Championship)},
                {std::string(game_mode_name(GameMode::Clockwork)), true,
                 unless_unplayable(GameMode::Clockwork, race_mode(GameMode::Clockwork))},
                {"Time Trial", true, race_mode(GameMode::TimeTrial)},
                {"Practice", true, race_mode(GameMode::Practice)},
                {std::string(game_mode_name(GameMode::Stunts)), true,
                 unless_unplayable(GameMode::Stunts,
                                   [](Menu& m) {
                                       m.pick_race_kind(GameMode::Stunts);
                                       m.letter = 0;
                                       m.set_page(MenuPage::EnterName);
                                   })},
                {"Battle Tag", true,
                 unless_unplayable(GameMode::BattleTag,
                                   [](Menu& m) {
                                       m.pick_race_kind(GameMode::BattleTag);
                                       m.set_page(MenuPage::BattleSettings);
                                   })},
                {"Split Screen", true,
                 [](Menu& m) {
                     m.pick_race_kind(m.mode);
                     m.split = true;
                     m.assign_devices(m.gamepads, true);
                     m.set_page(MenuPage::SplitScreen);
                 }},
                {"Car Showroom", true,
                 unless_unplayable(GameMode::CarShowroom,
                                   [](Menu& m) {
                                       m.pick_race_kind(GameMode::CarShowroom);
                                       m.actions.emplace_back(action::CarShowroom{});
                                   })},
                {"Power-Up Test", true,
                 unless_unplayable(GameMode::PowerUpTest,
                                   [](Menu& m) {
                                       m.pick_race_kind(GameMode::PowerUpTest);
                                       m.set_page(MenuPage::SelectCar);
                                   })},
                {"Physics Test", true,
                 unless_unplayable(GameMode::PhysicsTest,
                                   [](Menu& m) {
                                       m.pick_race_kind(GameMode::PhysicsTest);
                                       m.set_page(MenuPage::SelectCar);
                                   })},
            };
        case MenuPage::SelectMode:
            return {{"Simulation", true, physics(PhysicsMode::Simulation)},
                    {"Arcade", true, physics(PhysicsMode::Arcade)},
                    {"Console", true, physics(PhysicsMode::Console)},
                    {"Junior RC", true, physics(PhysicsMode::JuniorRc)}};
        case MenuPage::Options:
            return {{"Game Settings", true, to(MenuPage::GameSettings)},
                    {"Video Settings", true, to(MenuPage::VideoSettings)},
                    {"Audio Settings", true, to(MenuPage::AudioSettings)},
                    {"Controller Settings", true, to(MenuPage::ControllerSettings)},
                    {"View Credits", false, nullptr}};
        case MenuPage::GameSettings:  // Left and Right change their values; Enter does nothing
            return {{"Number of Cars", true, nullptr},
                    {"Number of Laps", true, nullptr},
                    {"Difficulty", true, nullptr},
                    {"Pick ups", true, nullptr},
                    {"Speed Units", true, nullptr}};
        case MenuPage::AudioSettings:
            return {
                {"Master Volume", true, nullptr}, {"Music Volume", true, nullptr}, {"Effects Volume", true, nullptr}};
        case MenuPage::VideoSettings:
            return {{"Fullscreen", true, [](Menu& m) { m.video.fullscreen = !m.video.fullscreen; }},
                    {"Show FPS", true, [](Menu& m) { m.video.show_fps = !m.video.show_fps; }},
                    {"Antialiasing", true,
                     [](Menu& m) { m.video.msaa = stepped_samples(m.video.msaa, m.max_msaa, true, true); }},
                    {"Shadows", true,
                     [](Menu& m) {
                         m.video.shadows =
                             static_cast<ShadowQuality>((static_cast<unsigned>(m.video.shadows) + 1) % 4);
                     }},
                    {"Reset to Defaults", true, [](Menu& m) {
                         m.video.msaa = 8;
                         m.video.shadows = ShadowQuality::Medium;
                         m.video.show_fps = true;
                     }}};
        case MenuPage::ReallyQuit:
            return {{"Yes", true, [](Menu& m) { m.actions.emplace_back(action::Quit{}); }},
                    {"No", true, to(MenuPage::Main)}};
        case MenuPage::SelectCup: {
            std::vector<MenuEntry> list;
            for (std::size_t i = 0; i < content::cups.size(); ++i) {
                list.push_back({std::string(content::cups[i].name), i == 0 || save.cups_won.contains(i - 1),
                                to(MenuPage::Summary)});
            }
            return list;
        }
        case MenuPage::SplitScreen: {  // its values and Enter are its own (split_devices.cpp)
            std::vector<MenuEntry> list{{"Game Mode", true, nullptr}, {"Players", true, nullptr}};
            list.push_back({"Opponents", !split_setup.trial, nullptr});
            list.push_back({"Difficulty", split_setup.opponents > 0 && !split_setup.trial, nullptr});
            for (std::uint64_t k = 0; k < split_setup.players; ++k) {
                list.push_back({fmt::format("Player {}", k + 1), true, nullptr});
                list.push_back({"  Mode", true, nullptr});
            }
            list.push_back({"Start", true, nullptr});
            return list;
        }
        case MenuPage::BattleSettings:  // Enter on any row goes on
            return {{"Opponents", true, battle_goes_on}, {"Difficulty", true, battle_goes_on},
                    {"Pick ups", true, battle_goes_on},  {"Stars", true, battle_goes_on},
                    {"Take Over", true, battle_goes_on}, {"Start", true, battle_goes_on}};
        default:
            return {};
    }
}

void Menu::choose(std::size_t index) {
    const std::vector<MenuEntry> list = entries();
    if (index < list.size() && list[index].action) list[index].action(*this);
}

void Menu::pick_race_kind(GameMode kind) {
    restore_single_player();
    split = false;
    mode = kind;
}

void Menu::pick_race_mode(GameMode kind) {
    pick_race_kind(kind);
    cursors[static_cast<std::size_t>(MenuPage::SelectMode)] = static_cast<std::uint64_t>(settings.mode);
    set_page(MenuPage::SelectMode);
}

void Menu::pick_physics(PhysicsMode physics) {
    settings.mode = physics;
    letter = 0;
    set_page(MenuPage::EnterName);
}

}  // namespace tavik_quil::menu
