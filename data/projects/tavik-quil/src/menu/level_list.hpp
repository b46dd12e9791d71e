#pragma once
// The levels the menus offer, collected from the project's scenes: one entry
// per race track and per battle arena, each with the scenes of its reversed
// and mirrored variants.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_lists.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::menu {

struct LevelLists {
    std::vector<LevelEntry> tracks;
    std::vector<LevelEntry> arenas;
};

// The four legacy battle arenas, by level folder in any letter case.
bool is_battle_arena(std::string_view folder);

// The "name" extra of the scene's level node (the node tagged dravon_level).
std::optional<std::string> level_display_name(const std::vector<tavik::NodeItem>& scene_nodes);

// In the project's scene order. A track is a scene with track data (from the
// loaded scene, else from its file); an arena is named as one. Scenes named
// with a variant's suffix are variants, never entries of their own. The name
// is the level's own (its level node's, else the one its level file gives,
// loaded or not), else the folder. The front end's own scene, which holds
// a track for its cars, is no level.
LevelLists collect_levels(const tavik::Engine& engine, std::optional<std::uint32_t> front_end_scene);

// The lists as the menu shows them, sorted stably: tracks in the track order,
// arenas in the arena order.
std::vector<LevelEntry> build_track_list(std::vector<LevelEntry> tracks);
std::vector<LevelEntry> build_arena_list(std::vector<LevelEntry> arenas);

}  // namespace tavik_quil::menu
