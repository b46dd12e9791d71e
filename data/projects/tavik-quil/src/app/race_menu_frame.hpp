#pragma once
// The in-race menu in the frame: opening it (the game pauses for every kind
// but "Race Over"), its input step on the menu controls, and carrying out the
// choice of a race outside a championship. A championship's race adds its own
// start of the next race and its choices on top of these.

#include <cstdint>
#include <optional>
#include <span>

#include "app/level_setup.hpp"
#include "app/screen.hpp"
#include "menu/level_list.hpp"
#include "menu/race_menu.hpp"
#include "race/pad.hpp"
#include "race/session.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

struct Flow;
struct FrameContext;

// The frame's part during a race: opens the menu on the pause keys (or on
// confirm once the players are through) and serves it.
void race_menu_step(Flow flow, FrameContext& frame);
// A menu with nothing under it any more (no race, and no star hunt or showroom run) closes.
void race_menu_close_step(std::optional<menu::RaceMenu>& race_menu, bool race, const std::optional<LevelRun>& run,
                          Screen screen, FrameContext& frame);

// Opens the menu of `kind` with the project's assets (its entries of the
// menus only `with_front_end`), pauses the game unless the race is over, plays "menunext".
void open_race_menu(std::optional<menu::RaceMenu>& race_menu, bool with_front_end, tavik::Engine& engine,
                    menu::RaceMenuKind kind);
// The open menu's input step on the menu controls: its sounds play; on a choice
// the menu closes and the game's pause ends. None while it stays open.
std::optional<menu::RaceMenuChoice> serve_race_menu(std::optional<menu::RaceMenu>& race_menu,
                                                    const pad::MenuControls& controls, tavik::Engine& engine);

// Whether every player of the race has finished.
bool players_done(const RaceSession& race);

// A choice of the race menu outside a championship: resume, restart, the next
// track, back to the menus; "Give Up Try" leads nowhere there.
void carry_out_race_choice(Flow flow, tavik::Engine& engine, menu::RaceMenuChoice choice);

// The list entry after the one holding `scene_id` in any variant, wrapping
// round (the first when none holds it), with its scene in the same variant
// when it has one, else the normal one. None for an empty list.
struct NextTrack {
    std::size_t index = 0;
    std::uint32_t scene_id = 0;
};
std::optional<NextTrack> next_track(std::span<const menu::LevelEntry> list, std::uint32_t scene_id);
// Leaves the race and starts the remembered request on the next track; nothing
// without a front end, a remembered request or levels to go to.
void start_next_track(Flow flow, tavik::Engine& engine);

}  // namespace tavik_quil::app
