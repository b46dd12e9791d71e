#pragma once
// Names taken from the legacy game's data set. They are configuration of the
// converter: a data set with other folder names changes them here only.

#include <string_view>

namespace dravon_converter::legacy_content {

// The car placed at the start position of the converted scenes.
inline constexpr std::string_view default_start_car = "rc_sedan";

// The battle arena that is converted a second time as the power-up test scene,
// and whose converted objects the physics test scene starts from (six letters).
inline constexpr std::string_view powerup_test_level = "arena1";

// File names that the shared steps read, named in their step headings.
inline constexpr std::string_view hud_pages = "gfx/hud_1.bmp, hud_2.bmp ";
inline constexpr std::string_view loading_screens =
    "gfx/load_1.bmp .. load_4.bmp, load_front_1.bmp .. load_front_4.bmp";
inline constexpr std::string_view countdown_models = "count_3.m, count_2.m, count_1.m, count_go.m";
inline constexpr std::string_view weapon_models = "firework.m, ball.m";

// The engine sound sets of the opponent cars, beside the start car's own.
inline constexpr std::string_view opponent_engine_sets[] = {"engine_petrol", "engine_electric"};
// The clockwork cars' engine sound in the front end.
inline constexpr std::string_view clockwork_engine_sound = "clockwork";

// The legacy game's Steam application number (names its manifest file).
inline constexpr unsigned steam_app_id = 1000010;

}  // namespace dravon_converter::legacy_content
