// The rows of the list pages: each entry's label beside what Enter on it does,
// the value it shows and, on the settings pages, what Left and Right do to it.
#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "content/cups.hpp"
#include "menu/menu.hpp"
#include "menu/value_step.hpp"
#include "race/pad.hpp"
#include "save/choice_names.hpp"

namespace tavik_quil::menu {

namespace {

std::string on_off(bool on) { return on ? "On" : "Off"; }

// An out-of-range value gets the last name instead of reading past the array.
std::string_view shadow_name(ShadowQuality shadows) {
    const auto& names = tavik::json::EnumNames<ShadowQuality>::names;
    return names[std::min<std::size_t>(static_cast<std::size_t>(shadows), names.size() - 1)];
}

}  // namespace

// Builds the rows afresh on each call, so labels, enabled flags and the number of rows follow the
// menu's state at that moment. The actions, texts and steps take the menu as an argument and
// capture only values, so the list stays usable after this method returns.
std::vector<MenuEntry> Menu::entries_of(MenuPage of) const {
    const auto to = [](MenuPage target) { return [target](Menu& m) { m.set_page(target); }; };
    const auto physics = [](PhysicsMode mode) { return [mode](Menu& m) { m.pick_physics(mode); }; };
    const auto race_mode = [](GameMode mode) { return [mode](Menu& m) { m.pick_race_mode(mode); }; };
    const auto ask_quit = [](Menu& m) {
        // Puts the cursor on "No", row 1 of the ReallyQuit list, so pressing Enter twice on "Quit"
        // does not end the program. The two rows and this index have to be changed together.
        m.cursors[static_cast<std::size_t>(MenuPage::ReallyQuit)] = 1;
        m.set_page(MenuPage::ReallyQuit);
    };
    // A kind with nothing to play says so instead of going on.
    const auto unless_unplayable = [this](GameMode kind, MenuEntry::Action action) -> MenuEntry::Action {
        // The lookup happens while the list is built. The message is copied into the replacement
        // action, which therefore needs nothing from the map when it runs. The row itself stays
        // enabled so that it can give the reason.
        const auto found = unplayable.find(kind);
        if (found == unplayable.end()) return action;
        return [message = found->second](Menu& m) { m.message = message; };
    };
    const auto difficulty_text = [](const Menu& m) { return std::string(difficulty_name(m.settings.difficulty)); };
    const auto difficulty_step = [](Menu& m, int step) { m.settings.difficulty = stepped(m.settings.difficulty, step); };
    // Shared by the game settings and the battle settings. Split screen has its own opponents and
    // difficulty but uses this same pick-ups setting.
    const auto pickups_text = [](const Menu& m) { return on_off(m.settings.pickups); };
    const auto pickups_step = [](Menu& m, int) { m.settings.pickups = !m.settings.pickups; };
    // Enter on the battle page either asks for the players, in split screen, or goes on to the
    // physics page with the cursor on the mode last used.
    const auto battle_goes_on = [](Menu& m) {
        if (m.split) {
            m.ask_players();
        } else {
            // The enum value serves as the row index, so the SelectMode rows must stay in the
            // order of PhysicsMode.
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
        // Most kinds go through pick_race_mode to the physics page and then the name page. The
        // kinds with a lambda of their own leave that route, and each calls pick_race_kind first
        // so that nothing of a split-screen setup carries over.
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
                                       // Stunts skips the physics page, where pick_physics would
                                       // otherwise put the letter cursor back to the start.
                                       m.letter = 0;
                                       m.set_page(MenuPage::EnterName);
                                   })},
                {"Battle Tag", true,
                 unless_unplayable(GameMode::BattleTag,
                                   [](Menu& m) {
                                       // This also clears split, so battle_goes_on takes its
                                       // single-player branch from the page opened next.
                                       m.pick_race_kind(GameMode::BattleTag);
                                       m.set_page(MenuPage::BattleSettings);
                                   })},
                {"Split Screen", true,
                 [](Menu& m) {
                     // Passing the current mode leaves it unchanged; the call is made for its
                     // reset of the single-player state. It clears split, so the flag has to be
                     // set after it.
                     m.pick_race_kind(m.mode);
                     m.split = true;
                     m.assign_devices(m.gamepads, true);
                     m.set_page(MenuPage::SplitScreen);
                 }},
                {"Car Showroom", true,
                 unless_unplayable(GameMode::CarShowroom,
                                   [](Menu& m) {
                                       m.pick_race_kind(GameMode::CarShowroom);
                                       // The showroom opens no menu page; it is queued in actions,
                                       // as Quit is.
                                       m.actions.emplace_back(action::CarShowroom{});
                                   })},
                {"Power-Up Test", true,
                 unless_unplayable(GameMode::PowerUpTest,
                                   [](Menu& m) {
                                       m.pick_race_kind(GameMode::PowerUpTest);
                                       // Neither the physics page nor the name page is visited, so
                                       // settings.mode keeps its earlier value here and in the
                                       // physics test.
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
            // The last two arguments of stepped are the bounds: 2 to 12 cars here, 1 to 20 laps
            // below.
            return {{"Number of Cars", true, nullptr, [](const Menu& m) { return std::to_string(m.settings.cars); },
                     [](Menu& m, int step) { m.settings.cars = stepped<std::uint64_t>(m.settings.cars, step, 2, 12); }},
                    {"Number of Laps", true, nullptr, [](const Menu& m) { return std::to_string(m.settings.laps); },
                     [](Menu& m, int step) { m.settings.laps = stepped<std::uint32_t>(m.settings.laps, step, 1, 20); }},
                    {"Difficulty", true, nullptr, difficulty_text, difficulty_step},
                    {"Pick ups", true, nullptr, pickups_text, pickups_step},
                    {"Speed Units", true, nullptr,
                     [](const Menu& m) { return std::string(m.settings.kmh ? "km/h" : "mph"); },
                     [](Menu& m, int) { m.settings.kmh = !m.settings.kmh; }}};
        case MenuPage::AudioSettings: {
            // Makes one row per volume, with the index captured by value so that each row keeps
            // its own. The text is padded to two places, so " 7" lines up with "10".
            const auto volume = [](std::string label, std::size_t i) -> MenuEntry {
                return {std::move(label), true, nullptr,
                        [i](const Menu& m) { return fmt::format("{:>2}", m.volumes[i]); },
                        [i](Menu& m, int step) { m.volumes[i] = stepped<std::uint32_t>(m.volumes[i], step, 0, 10); }};
            };
            return {volume("Master Volume", 0), volume("Music Volume", 1), volume("Effects Volume", 2)};
        }
        case MenuPage::VideoSettings: {  // Enter changes a value too
            // Enter and the step share these toggles. The step lambdas copy them, since the list
            // outlives this scope, and ignore the direction because an on/off value has only one
            // other state.
            const auto fullscreen = [](Menu& m) { m.video.fullscreen = !m.video.fullscreen; };
            const auto show_fps = [](Menu& m) { m.video.show_fps = !m.video.show_fps; };
            return {{"Fullscreen", true, fullscreen, [](const Menu& m) { return on_off(m.video.fullscreen); },
                     [=](Menu& m, int) { fullscreen(m); }},
                    {"Show FPS", true, show_fps, [](const Menu& m) { return on_off(m.video.show_fps); },
                     [=](Menu& m, int) { show_fps(m); }},
                    {"Antialiasing", true,
                     [](Menu& m) {
                         // Enter has no direction, so it passes true where Left and Right pass
                         // step > 0.
                         m.video.msaa = stepped_samples(m.video.msaa, m.max_msaa, true, true);
                         // Set even if the step leaves the sample count as it was: touching the
                         // row counts as choosing.
                         m.video.msaa_chosen = true;
                     },
                     [](const Menu& m) {
                         // The text shows what effective_samples makes of the stored value and
                         // max_msaa, so it may differ from video.msaa, which stays as it is. One
                         // sample per pixel means no multisampling, hence "Off".
                         const std::uint32_t samples = effective_samples(m.video.msaa, m.max_msaa);
                         return samples == 1 ? std::string("Off") : fmt::format("{}x", samples);
                     },
                     [](Menu& m, int step) {
                         m.video.msaa = stepped_samples(m.video.msaa, m.max_msaa, step > 0, false);
                         m.video.msaa_chosen = true;
                     }},
                    {"Shadows", true,
                     [](Menu& m) {
                         // Enter goes round: from 3 it gives (3 + 1) % 4 = 0. The 4 here and the
                         // upper bound 3 in the step below must both follow the number of
                         // ShadowQuality values.
                         m.video.shadows =
                             static_cast<ShadowQuality>((static_cast<unsigned>(m.video.shadows) + 1) % 4);
                         m.video.shadows_chosen = true;
                     },
                     [](const Menu& m) { return std::string(shadow_name(m.video.shadows)); },
                     [](Menu& m, int step) {
                         m.video.shadows = static_cast<ShadowQuality>(
                             stepped<unsigned>(static_cast<unsigned>(m.video.shadows), step, 0u, 3u));
                         m.video.shadows_chosen = true;
                     }},
                    {"Reset to Defaults", true, [](Menu& m) {
                         // The game's own defaults, chosen: a software renderer draws them too.
                         m.video.msaa = 8;
                         m.video.shadows = ShadowQuality::Medium;
                         m.video.show_fps = true;
                         // The reset counts as the player's own choice, just like stepping the two
                         // rows. Fullscreen is not part of it and keeps its state.
                         m.video.msaa_chosen = m.video.shadows_chosen = true;
                     }}};
        }
        case MenuPage::ReallyQuit:
            return {{"Yes", true, [](Menu& m) { m.actions.emplace_back(action::Quit{}); }},
                    {"No", true, to(MenuPage::Main)}};
        case MenuPage::SelectCup: {
            std::vector<MenuEntry> list;
            for (std::size_t i = 0; i < content::cups.size(); ++i) {
                // A cup opens once the one before it is won: the third, i = 2, needs 1 in
                // cups_won. The test for i == 0 comes first, which keeps i - 1 from wrapping round
                // for the first cup.
                list.push_back({std::string(content::cups[i].name), i == 0 || save.cups_won.contains(i - 1),
                                to(MenuPage::Summary)});
            }
            return list;
        }
        // The row count depends on the players: four fixed rows, two per player, then "Start".
        // Player k, counted from 0, has rows 4 + 2k and 5 + 2k, so with three players "Start" is
        // row 10. Code that maps the cursor to a player must keep to this layout.
        case MenuPage::SplitScreen: {  // its steps and Enter are its own (split_devices.cpp)
            std::vector<MenuEntry> list{
                {"Game Mode", true, nullptr,
                 [](const Menu& m) {
                     return std::string(m.split_setup.trial    ? "Time Trial"
                                        : m.split_setup.battle ? "Battle Tag"
                                                               : "Single Race");
                 }},
                {"Players", true, nullptr, [](const Menu& m) { return std::to_string(m.split_setup.players); }}};
            // A time trial has no opponents, so the row is disabled and shows 0, while the stored
            // number is kept for when the trial is switched off.
            list.push_back({"Opponents", !split_setup.trial, nullptr, [](const Menu& m) {
                                return m.split_setup.trial ? std::string("0") : std::to_string(m.split_setup.opponents);
                            }});
            // Difficulty only matters with opponents, so the row is disabled at 0 and in a trial.
            list.push_back({"Difficulty", split_setup.opponents > 0 && !split_setup.trial, nullptr,
                            [](const Menu& m) { return std::string(difficulty_name(m.split_setup.difficulty)); }});
            for (std::uint64_t k = 0; k < split_setup.players; ++k) {
                // Looks the slot up each time a text is asked for instead of keeping a pointer,
                // which would dangle if the vector grew. It gives null when there are fewer slots
                // than players, and the row then shows an empty text.
                const auto slot = [k](const Menu& m) -> const PlayerSlot* {
                    return k < m.split_setup.slots.size() ? &m.split_setup.slots[k] : nullptr;
                };
                list.push_back({fmt::format("Player {}", k + 1), true, nullptr, [slot](const Menu& m) {
                                    const PlayerSlot* player = slot(m);
                                    if (!player) return std::string();
                                    // A slot without a device shows dashes, unlike a missing slot,
                                    // which shows nothing.
                                    return player->device ? pad::scheme_label(*player->device) : "---";
                                }});
                list.push_back({"  Mode", true, nullptr, [slot](const Menu& m) {
                                    const PlayerSlot* player = slot(m);
                                    return player ? std::string(physics_mode_name(player->mode)) : std::string();
                                }});
            }
            list.push_back({"Start", true, nullptr});
            return list;
        }
        case MenuPage::BattleSettings:  // Enter on any row goes on
            return {{"Opponents", true, battle_goes_on,
                     [](const Menu& m) {
                         return std::to_string(m.split ? m.split_setup.opponents : m.settings.battle_bots);
                     },
                     [](Menu& m, int step) {
                         if (m.split) {
                             // Players and opponents together make at most 12, so two players
                             // leave room for 10. The min keeps the unsigned subtraction from
                             // wrapping round if players were ever above 12.
                             const std::uint64_t most = 12 - std::min<std::uint64_t>(m.split_setup.players, 12);
                             m.split_setup.opponents = stepped<std::uint64_t>(m.split_setup.opponents, step, 0, most);
                         } else {
                             // One player and up to 11 bots keep to the same total of 12.
                             m.settings.battle_bots = stepped<std::uint64_t>(m.settings.battle_bots, step, 0, 11);
                         }
                     }},
                    {"Difficulty", true, battle_goes_on,
                     [](const Menu& m) {
                         // Split screen keeps a difficulty apart from the single-player one, so
                         // text and step must pick the same side.
                         return std::string(difficulty_name(m.split ? m.split_setup.difficulty : m.settings.difficulty));
                     },
                     [](Menu& m, int step) {
                         if (m.split) {
                             m.split_setup.difficulty = stepped(m.split_setup.difficulty, step);
                         } else {
                             m.settings.difficulty = stepped(m.settings.difficulty, step);
                         }
                     }},
                    {"Pick ups", true, battle_goes_on, pickups_text, pickups_step},
                    {"Stars", true, battle_goes_on,
                     [](const Menu& m) { return std::string(m.settings.one_star ? "One" : "All"); },
                     [](Menu& m, int) { m.settings.one_star = !m.settings.one_star; }},
                    {"Take Over", true, battle_goes_on,
                     [](const Menu& m) { return std::string(m.settings.contact ? "Ramming" : "Close"); },
                     [](Menu& m, int) { m.settings.contact = !m.settings.contact; }},
                    {"Start", true, battle_goes_on}};
        // Pages that are not lists have no rows, and choose then does nothing for any index.
        default:
            return {};
    }
}

// Runs the action of a row, if the index is in range and the row has one. The list is a local
// copy, so an action may change the page or the settings without destroying the function that is
// being run.
void Menu::choose(std::size_t index) {
    const std::vector<MenuEntry> list = entries();
    if (index < list.size() && list[index].action) list[index].action(*this);
}

// Common start of every race kind. restore_single_player runs while split and mode still hold
// their old values, so keep it first.
void Menu::pick_race_kind(GameMode kind) {
    restore_single_player();
    split = false;
    mode = kind;
}

void Menu::pick_race_mode(GameMode kind) {
    pick_race_kind(kind);
    // Puts the cursor on the physics mode last picked, so Enter alone keeps it.
    cursors[static_cast<std::size_t>(MenuPage::SelectMode)] = static_cast<std::uint64_t>(settings.mode);
    set_page(MenuPage::SelectMode);
}

// The mode goes into the settings, which is where pick_race_mode and battle_goes_on find it for
// the cursor next time.
void Menu::pick_physics(PhysicsMode physics) {
    settings.mode = physics;
    letter = 0;
    set_page(MenuPage::EnterName);
}

}  // namespace tavik_quil::menu
