#pragma once
// The stored records turned into the menus' live settings and back. Stored
// values are clamped and names defaulted here, never when read, so a save
// written by another version still loads and applies.

#include <array>
#include <cstdint>
#include <optional>

#include "menu/split_screen.hpp"
#include "menu/video_options.hpp"
#include "race/race_settings.hpp"
#include "save/multi.hpp"
#include "save/settings.hpp"

namespace tavik_quil::save {

// Onto `live`: counts clamped (cars and laps 1 to 12 and 20, battle bots at most 11),
// none and unknown names leave the live value; no record leaves it all.
void apply_settings(const std::optional<Settings>& stored, race::RaceSettings& live);
// Every stored field; the flags of one race (practice, trial, battle, playground, clockwork) are not kept.
Settings settings_from(const race::RaceSettings& live);

// Master, music and effects levels, each at most 10; all 10 without a record.
using VolumeLevels = std::array<std::uint32_t, 3>;
VolumeLevels volume_levels(const std::optional<Audio>& stored);
Audio audio_from(const VolumeLevels& levels);

// The display options in effect: 8 samples and Medium shadows where none is stored,
// no more samples than the graphics adapter's `max_msaa`.
// The shadows a save without its own choice gets: Medium, and Low on a
// software renderer (`software`), which draws a quarter of Medium's depth texels.
ShadowQuality default_shadows(bool software);
// A choice the save does not hold takes the default.
menu::VideoOptions video_options(const std::optional<Video>& stored, std::uint32_t max_msaa, bool software);
// The samples and shadows only where the player chose them.
Video video_from(const menu::VideoOptions& live);

// One slot record for each of the eight live slots (the menu reads them back, menu/save_exchange.hpp).
Multi multi_from(const menu::SplitScreen& live);

}  // namespace tavik_quil::save
