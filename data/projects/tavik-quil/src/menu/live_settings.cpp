/*
 * Converts the save's records to the menus' live values and back. The loading direction limits
 * counts and fills in defaults, while the saving direction copies live values as they are and
 * writes difficulty and physics mode as names. For video, the two chosen flags travel with the
 * values, so that a default in effect is not mistaken for the player's own choice when the record
 * is written again.
 */
#include "menu/live_settings.hpp"

#include <algorithm>
#include <string>

namespace tavik_quil::save {
namespace {

constexpr std::uint64_t most_cars = 12;
constexpr std::uint32_t most_laps = 20;
constexpr std::uint64_t most_battle_bots = 11;
constexpr std::uint32_t full_volume = 10;

// 0 means "not chosen": one; else at most `most`.
template <typename T>
T at_least_one(T stored, T most) {
    // With a limit of 20, a stored 0 gives 1, 7 stays 7 and 25 gives 20.
    return stored == 0 ? T{1} : std::min(stored, most);
}

}  // namespace

void apply_settings(const std::optional<Settings>& stored, race::RaceSettings& live) {
    if (!stored) return;
    live.cars = at_least_one(stored->cars, most_cars);
    live.laps = at_least_one(stored->laps, most_laps);
    live.pickups = stored->pickups;
    live.kmh = stored->kmh;
    // These three fields may be absent from a record, and then the live value stands. A stored 0
    // for battle bots is kept as 0, unlike the car and lap counts.
    if (stored->battle_bots) live.battle_bots = std::min(*stored->battle_bots, most_battle_bots);
    if (stored->one_star) live.one_star = *stored->one_star;
    if (stored->contact) live.contact = *stored->contact;
    if (auto mode = physics_mode_from_name(stored->mode)) live.mode = *mode;
    if (auto difficulty = difficulty_from_name(stored->difficulty)) live.difficulty = *difficulty;
}

Settings settings_from(const race::RaceSettings& live) {
    return Settings{
        .cars = live.cars,
        .laps = live.laps,
        .difficulty = std::string(difficulty_name(live.difficulty)),
        .pickups = live.pickups,
        .kmh = live.kmh,
        .mode = std::string(physics_mode_name(live.mode)),
        .battle_bots = live.battle_bots,
        .one_star = live.one_star,
        .contact = live.contact,
    };
}

VolumeLevels volume_levels(const std::optional<Audio>& stored) {
    if (!stored) return {full_volume, full_volume, full_volume};
    // Only the upper end needs a limit because the levels are unsigned; a stored 0 stays silent.
    return {std::min(stored->master, full_volume), std::min(stored->music, full_volume),
            std::min(stored->effects, full_volume)};
}

Audio audio_from(const VolumeLevels& levels) { return Audio{levels[0], levels[1], levels[2]}; }

ShadowQuality default_shadows(bool software) { return software ? ShadowQuality::Low : ShadowQuality::Medium; }

menu::VideoOptions video_options(const std::optional<Video>& stored, std::uint32_t max_msaa, bool software) {
    menu::VideoOptions live;
    // The renderer's default goes in before the record is read, so value_or below falls back to it
    // when the save holds no shadow choice.
    live.shadows = default_shadows(software);
    if (stored) {
        live.fullscreen = stored->fullscreen;
        live.show_fps = stored->show_fps;
        live.msaa = stored->msaa.value_or(live.msaa);
        live.shadows = stored->shadows.value_or(live.shadows);
        live.msaa_chosen = stored->msaa.has_value();
        live.shadows_chosen = stored->shadows.has_value();
    }
    // Limited last, so that the default obeys the adapter as well as a stored choice: 8 samples
    // with a maximum of 4 give 4. A maximum of 0 gives 0, which effective_samples counts as 1.
    live.msaa = std::min(live.msaa, max_msaa);
    return live;
}

Video video_from(const menu::VideoOptions& live) {
    Video stored{.fullscreen = live.fullscreen, .show_fps = live.show_fps, .msaa = {}, .shadows = {}};
    // An unflagged value stays out of the record, so the next load works out the default afresh
    // for the renderer in use.
    if (live.msaa_chosen) stored.msaa = live.msaa;
    if (live.shadows_chosen) stored.shadows = live.shadows;
    return stored;
}

Multi multi_from(const menu::SplitScreen& live) {
    Multi stored{
        .trial = live.trial,
        .battle = live.battle,
        .players = live.players,
        .bots = live.opponents != 0,
        .opponents = live.opponents,
        .difficulty = std::string(difficulty_name(live.difficulty)),
        .slots = {},
    };
    // Slots are written in order, including those without a device, whose device name is stored
    // empty.
    for (const menu::PlayerSlot& slot : live.slots) {
        stored.slots.push_back(MultiSlot{
            .name = slot.name,
            .device = slot.device ? pad::scheme_name(*slot.device) : std::string(),
            .car = slot.car,
            .mode = std::string(physics_mode_name(slot.mode)),
        });
    }
    return stored;
}

}  // namespace tavik_quil::save
