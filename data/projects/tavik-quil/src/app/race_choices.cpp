// What the in-race menu's choices do to a race outside a championship.
#include <array>
#include <utility>

#include "app/flow.hpp"
#include "app/level_state.hpp"
#include "app/race_menu_frame.hpp"
#include "app/front_end.hpp"
#include "app/level_request.hpp"
#include "app/level_visit.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";

// The two flags are independent and together name the four scenes an entry can have.
struct Variant {
    bool reversed = false;
    bool mirrored = false;
};

// The variant of the entry whose scene is `scene_id`; none when no variant of it is.
std::optional<Variant> variant_of(const menu::LevelEntry& entry, std::uint32_t scene_id) {
    if (entry.scene == scene_id) return Variant{};
    if (entry.reversed == scene_id) return Variant{true, false};
    if (entry.mirrored == scene_id) return Variant{false, true};
    if (entry.reversed_mirrored == scene_id) return Variant{true, true};
    return std::nullopt;
}

}  // namespace

// Resume changes nothing here, and GiveUpTry is ignored in the same way.
void carry_out_race_choice(Flow flow, tavik::Engine& engine, menu::RaceMenuChoice choice) {
    switch (choice) {
        case menu::RaceMenuChoice::Resume: return;
        case menu::RaceMenuChoice::Restart: restart_race(flow, engine); return;
        case menu::RaceMenuChoice::NextTrack: start_next_track(flow, engine); return;
        case menu::RaceMenuChoice::MainMenu: back_to_menu(flow, engine); return;
        case menu::RaceMenuChoice::GiveUpTry: return;  // a championship's alone
    }
}

// Keeps the variant while moving on one entry, wrapping at the end. With three entries and the
// mirrored scene of entry 2, next is (2 + 1) % 3 = 0 and the answer is entry 0, mirrored. A scene
// found in no entry gives the first entry, neither reversed nor mirrored; a list of one gives the
// same entry again.
std::optional<NextTrack> next_track(std::span<const menu::LevelEntry> list, std::uint32_t scene_id) {
    if (list.empty()) return std::nullopt;
    std::size_t next = 0;
    Variant variant;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (const auto found = variant_of(list[i], scene_id)) {
            next = (i + 1) % list.size();
            variant = *found;
            break;
        }
    }
    return NextTrack{next, menu::variant_scene(list[next], variant.reversed, variant.mirrored)};
}

void start_next_track(Flow flow, tavik::Engine& engine) {
    Screens& screens = flow.screens;
    if (!screens.frontend || !screens.frontend->last_request) return;
    Frontend& front = *screens.frontend;
    // A copy, so last_request is not altered here; only scene_id changes below, and car, players
    // and settings carry over to the next track.
    RaceRequest request = *front.last_request;
    const bool arenas = request.settings.battle;
    const std::vector<menu::LevelEntry>& list = arenas ? front.arenas : front.tracks;
    // The running race knows the scene actually being driven; the request's scene stands in when
    // there is no race.
    const std::uint32_t current = screens.race() ? screens.race()->scene_id : request.scene_id;
    const std::optional<NextTrack> next = next_track(list, current);
    if (!next) return;
    tavik::log_info(log_target, "menu: next track {}", list[next->index].folder);
    // Arenas and tracks have separate cursors, 1 and 0, so the menu's selection follows in the
    // list that was used.
    front.menu.track_cursor[arenas ? 1 : 0] = next->index;
    request.scene_id = next->scene_id;
    // Starting the request leaves the race, its music with it.
    start_request(flow, engine, std::move(request));
}

}  // namespace tavik_quil::app
