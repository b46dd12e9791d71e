/*
 * Copies the menu's live values into the save and back, converting each group between its live and
 * its stored form. apply_to_save writes and reports a change; load_from_save reads, and leaves the
 * split-screen part to multi_from_save, which brings stored numbers into the ranges the menu works
 * with.
 */
#include "menu/save_exchange.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "menu/live_settings.hpp"

namespace tavik_quil::menu {

namespace {

constexpr std::uint64_t most_players = 8;
constexpr std::uint64_t fewest_players = 2;
constexpr std::uint64_t most_racers = 12;  // players and bots together
constexpr std::uint64_t default_bots = 4;

}  // namespace

// Compares the groups in their stored form, after conversion, against a copy taken beforehand.
// Other parts of the save, such as the track records, are neither written nor compared.
bool apply_to_save(const Menu& menu, save::SaveData& save) {
    const save::SaveData before = save;
    // While split-screen names are asked, `name` holds a slot's: the single player's is kept aside.
    save.name = menu.saved_name.value_or(menu.name);
    save.multi = save::multi_from(menu.split_setup);
    save.settings = save::settings_from(menu.settings);
    save.audio = save::audio_from(menu.volumes);
    save.video = save::video_from(menu.video);
    return save.name != before.name || save.settings != before.settings || save.multi != before.multi ||
           save.audio != before.audio || save.video != before.video;
}

void load_from_save(Menu& menu, const save::SaveData& save) {
    menu.name = save.name;
    save::apply_settings(save.settings, menu.settings);
    menu.volumes = save::volume_levels(save.audio);
    // Reads max_msaa and software_renderer from the menu, so both must be set before the save is
    // loaded.
    menu.video = save::video_options(save.video, menu.max_msaa, menu.software_renderer);
    menu.split_setup = multi_from_save(save.multi);
    menu.save = save;
}

SplitScreen multi_from_save(const std::optional<save::Multi>& stored) {
    SplitScreen live;
    if (!stored) return live;
    live.trial = stored->trial;
    // Trial wins if a record has both flags, because the menu never holds the two together.
    live.battle = stored->battle && !stored->trial;
    // Stored counts of 0 to 2 become 2, and 20 becomes 8.
    live.players = stored->players < 3 ? fewest_players : std::min(stored->players, most_players);
    // A record without a number of opponents falls back on its bots flag: 4 bots when set, none
    // otherwise.
    const std::uint64_t bots = stored->opponents.value_or(stored->bots ? default_bots : 0);
    // Needs the player count already limited, or the subtraction could wrap: 8 players with 10
    // stored bots leave 12 - 8 = 4.
    live.opponents = std::min(bots, most_racers - live.players);
    live.difficulty = difficulty_from_name(stored->difficulty).value_or(Difficulty::Medium);
    const std::size_t kept = std::min(stored->slots.size(), live.slots.size());
    for (std::size_t i = 0; i < kept; ++i) {
        const save::MultiSlot& slot = stored->slots[i];
        live.slots[i] = PlayerSlot{
            .device = pad::scheme_from_name(slot.device),
            .name = slot.name,
            .car = slot.car,
            .mode = physics_mode_from_name(slot.mode).value_or(PhysicsMode::Arcade),
        };
    }
    return live;
}

}  // namespace tavik_quil::menu
