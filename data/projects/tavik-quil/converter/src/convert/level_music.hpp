#pragma once
// A level scene's music entries: one sound entry per soundtrack track of the
// level's REDBOOK range.

#include "core/report.hpp"
#include "core/settings.hpp"
#include "helper/json/value.hpp"

namespace dravon_converter::music {

// Rewrites the scene's "sounds" list: drops the old music entries ("dravon-music-...")
// and adds one per track of the level's REDBOOK range (music_track_start and
// music_track_end of the level extras, clipped to the fourteen tracks) that the
// music step wrote into the assets.
void level_music_sounds(tavik::json::Object& scene, const ConvertSettings& settings,
                        const tavik::json::Object& level_extras, const Reporter& reporter);

}  // namespace dravon_converter::music
