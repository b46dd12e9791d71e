#pragma once
// Names from the legacy game's data that the converter's rules leave to us:
// each is our choice, so a data set with other names changes them here only.
// Names the rules state themselves (the HUD pages "font" and "fxpage2", the
// loading-screen prefixes, the countdown and weapon models) stay with the
// steps that use them.

#include <span>
#include <string_view>

namespace dravon_converter::legacy_content {

// Our choice of the default start car, placed at the start position of the
// converted scenes; tavik-quil-convert --start-car names another.
inline constexpr std::string_view default_start_car = "rc_sedan";

// Our choice of the battle arena that is converted a second time as the
// power-up test scene, and whose converted objects the physics test scene
// starts from (the rules ask for a six-letter folder name).
inline constexpr std::string_view powerup_test_level = "arena1";

// Our choice of the stunt arena's level folder, whose scene the stunt mode opens.
inline constexpr std::string_view stunt_level = "stunts";

// The scenes the converter writes for the two test levels, which the game's
// menus open: the weapons playground and the physics test.
inline constexpr std::string_view powerup_test_scene = "powerup_test";
inline constexpr std::string_view physics_test_scene = "physics_test";

// Our choice of the engine loops of the cars without a sound of their own: the
// combustion engine of the rated classes and the electric one of class 0.
inline constexpr std::string_view combustion_engine_sound = "engine_petrol";
inline constexpr std::string_view electric_engine_sound = "engine_electric";
// Our choice of the two cars with engine sounds of their own in the showroom,
// and of the saucer's sound; the clockwork car plays the clockwork sound.
inline constexpr std::string_view saucer_car_folder = "saucer";
inline constexpr std::string_view saucer_engine_sound = "engine_saucer";
inline constexpr std::string_view clockwork_car_folder = "clockwork";
// Our choice of the display name of the clockwork-car battle mode.
inline constexpr std::string_view clockwork_battle_name = "the clockwork battle";
// Our choice of the clockwork cars' engine sound in the front end.
inline constexpr std::string_view clockwork_engine_sound = "clockwork";

// Our choice of the shared texture pages that no level folder holds: the
// sprite page (23, also the HUD's third page beside "font" and "fxpage2",
// gfx/<file>), one car's page (24 and 32), the front end's three box pages
// (27 to 29 there), the two levels with a page 31 of their own, and the level
// folder whose object pages every level may fall back to.
inline constexpr std::string_view sprite_page_file = "sprites.bmp";
inline constexpr std::string_view shared_car_page_file = "carpage.bmp";
inline constexpr std::string_view frontend_box_page_files[] = {"box1.bmp", "box2.bmp", "box3.bmp"};
struct LevelPage {
    std::string_view level;
    std::string_view file;
};
inline constexpr LevelPage page31_levels[] = {{"lake1", "water.bmp"}, {"harbour1", "harbour.bmp"}};
inline constexpr std::string_view shared_pages_level = "shared";

// Our choice of the four level folders whose skies a level's sky box object may
// borrow, by its first parameter: the two ship levels, the first western level
// and the first neighbourhood level.
inline constexpr std::string_view borrowed_sky_levels[] = {"ship1", "ship2", "wildwest1", "nhood1"};

// Our choice of the two supermarket levels whose conveyor belts are surfaces of
// their own ("conveyor_<folder>").
inline constexpr std::string_view supermarket_levels[] = {"market1", "market2"};

// Our choice of the car folder whose parameters describe the loose body of
// object type 7 (its mass and wheels), and of its own hull file, used when its
// parameters name none.
inline constexpr std::string_view body_car_folder = "trolley";
inline constexpr std::string_view body_car_hull_file = "trolley.hul";

// Our choice of the level families and their ambient sound banks: each bank
// lists converted sound names (wavs/levels/<family>/<n>.wav) in the order the
// levels' sound numbers from 43 up index them; the first is the piano's.
struct SoundBank {
    std::span<const std::string_view> folders;  // lower-case level folder names
    std::span<const std::string_view> sounds;
};
inline constexpr std::string_view garden_folders[] = {"garden1", "garden2"};
inline constexpr std::string_view garden_sounds[] = {"levels_garden_1", "levels_garden_2", "levels_garden_3", "levels_garden_4", "levels_garden_5", "levels_garden_6"};
inline constexpr std::string_view market_folders[] = {"market1", "market2"};
inline constexpr std::string_view market_sounds[] = {"levels_market_1", "levels_market_2", "levels_market_3", "levels_market_4", "levels_market_5", "levels_market_6", "levels_market_7"};
inline constexpr std::string_view toy_folders[] = {"toy1", "toy2", "toy3"};
inline constexpr std::string_view toy_sounds[] = {"levels_toy_1", "levels_toy_2", "levels_toy_3", "levels_toy_4", "levels_toy_5", "levels_toy_6", "levels_toy_7", "levels_toy_8"};
inline constexpr std::string_view lake_folders[] = {"lake1", "lake2", "harbour1"};
inline constexpr std::string_view lake_sounds[] = {"levels_lake_1", "levels_lake_2", "levels_lake_3", "levels_lake_4", "levels_lake_5", "levels_lake_6"};
inline constexpr std::string_view museum_folders[] = {"museum1", "museum2"};
inline constexpr std::string_view museum_sounds[] = {"levels_museum_1", "levels_museum_2", "levels_museum_3", "levels_museum_4", "levels_museum_5", "levels_museum_6", "levels_museum_7", "levels_museum_8"};
inline constexpr std::string_view ghost_folders[] = {"ghost1", "ghost2", "ghost3", "ghost4"};
inline constexpr std::string_view ghost_sounds[] = {"levels_ghost_1", "levels_ghost_2", "levels_ghost_3", "levels_ghost_4", "levels_ghost_5", "levels_ghost_6", "levels_ghost_7", "levels_ghost_8", "levels_ghost_9", "levels_ghost_10", "levels_ghost_11", "levels_ghost_12", "levels_ghost_13"};
inline constexpr std::string_view ship_folders[] = {"ship1", "ship2"};
inline constexpr std::string_view ship_sounds[] = {"levels_ship_1", "levels_ship_2", "levels_ship_3", "levels_ship_4", "levels_ship_5", "levels_ship_6", "levels_ship_7", "levels_ship_8", "levels_ship_9"};
inline constexpr SoundBank level_sound_banks[] = {
    {garden_folders, garden_sounds},
    {market_folders, market_sounds},
    {toy_folders, toy_sounds},
    {lake_folders, lake_sounds},
    {museum_folders, museum_sounds},
    {ghost_folders, ghost_sounds},
    {ship_folders, ship_sounds},
};

// Our choice of the legacy game's Steam application number (names its manifest file).
inline constexpr unsigned steam_app_id = 1000010;

}  // namespace dravon_converter::legacy_content
