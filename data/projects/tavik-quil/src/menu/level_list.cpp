/*
 * Walks the project's scenes once and splits them into race tracks and arenas, skipping the front
 * end's scene, the variants and the levels that offer nothing to play. The facts of each remaining
 * scene come from its nodes when it is loaded and from its files otherwise, while its variants are
 * found by name in the same scene list. The collected lists keep the scene order; the two build
 * functions sort them for display afterwards.
 */
#include "menu/level_list.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "content/level_ranks.hpp"
#include "interface/engine.hpp"
#include "level/level_order.hpp"
#include "level/node_extras.hpp"
#include "race/track_data.hpp"

namespace tavik_quil::menu {

namespace {

// Longest first: "_reversed_mirrored" also ends in "_mirrored".
constexpr std::array<std::string_view, 3> variant_suffixes = {"_reversed_mirrored", "_reversed", "_mirrored"};

// The strict size test needs a base name before the suffix: a scene called just "_mirrored" is not
// a variant.
bool is_variant(std::string_view name) {
    return std::any_of(variant_suffixes.begin(), variant_suffixes.end(),
                       [&](std::string_view suffix) { return name.size() > suffix.size() && name.ends_with(suffix); });
}

std::optional<std::uint32_t> scene_id_named(const std::vector<tavik::SceneInfo>& scenes, const std::string& name) {
    for (const tavik::SceneInfo& info : scenes) {
        if (info.name == name) return info.id;
    }
    return std::nullopt;
}

struct LevelFacts {
    std::optional<std::string> name;
    std::optional<float> length;  // set for a track only
};

LevelFacts facts_of(const tavik::Engine& engine, const tavik::SceneInfo& info, bool arena) {
    LevelFacts facts;
    if (info.load_state == tavik::Scene::Loaded) {
        if (const auto scene = engine.scene(info.id)) {
            facts.name = level_display_name((*scene)->nodes);
            if (!arena) {
                if (const auto track = track::load_track_data((*scene)->nodes)) facts.length = track->lap_length;
            }
            // A converted level keeps its name in its level file, which its level node only points to.
            if (!facts.name) facts.name = track::read_level_file_info(info.file_path);
            // Returns even when no lap length was found, so a loaded scene without track data is
            // not tried again from its file and collect_levels drops it. Only a failed scene
            // lookup falls through to the file reads below.
            return facts;
        }
    }
    if (arena) {
        facts.name = track::read_level_file_info(info.file_path);
    } else if (auto file = track::read_track_data_file(info.file_path)) {
        facts.name = std::move(file->level_name);
        facts.length = file->track.lap_length;
    }
    return facts;
}

}  // namespace

bool is_battle_arena(std::string_view folder) {
    // Folder names are compared in lower case: the legacy data is read from Windows folders.
    std::string lower(folder);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(content::ranked_arenas.begin(), content::ranked_arenas.end(), lower) !=
           content::ranked_arenas.end();
}

std::optional<std::string> level_display_name(const std::vector<tavik::NodeItem>& scene_nodes) {
    std::optional<std::string> name;
    // The predicate carries the result out through `name` and accepts the tagged node whether or
    // not it has a name, so a nameless level node leaves the result empty.
    track::find_node(scene_nodes, [&](const tavik::Node& node) {
        if (!node.tags.contains(track_keys::level_tag)) return false;
        if (const std::string* text = app::get_str(node.extras, "name")) name = *text;
        return true;
    });
    return name;
}

LevelLists collect_levels(const tavik::Engine& engine, std::optional<std::uint32_t> front_end_scene) {
    const std::vector<tavik::SceneInfo> scenes = engine.scenes();
    LevelLists lists;
    for (const tavik::SceneInfo& info : scenes) {
        // With no front end scene the optional compares unequal to each id, and nothing is skipped
        // on its account.
        if (info.id == front_end_scene || is_variant(info.name)) continue;
        const bool arena = is_battle_arena(info.name);
        // An arena is offered once converted, as a track is once its track data reads.
        if (arena && info.load_state != tavik::Scene::Loaded && !track::has_scene_file(info.file_path)) continue;
        LevelFacts facts = facts_of(engine, info, arena);
        // Arenas pass without a length and get 0 below; for a track, a missing length means its
        // track data could not be read.
        if (!arena && !facts.length) continue;
        LevelEntry entry;
        entry.folder = info.name;
        entry.name = facts.name.value_or(info.name);
        entry.scene = info.id;
        entry.length = facts.length.value_or(0.0f);
        // For a folder "bay" this looks for "bay_reversed". A missing variant stays empty, and
        // variant_scene then falls back to the normal scene.
        entry.reversed = scene_id_named(scenes, info.name + "_reversed");
        entry.mirrored = scene_id_named(scenes, info.name + "_mirrored");
        entry.reversed_mirrored = scene_id_named(scenes, info.name + "_reversed_mirrored");
        (arena ? lists.arenas : lists.tracks).push_back(std::move(entry));
    }
    return lists;
}

std::vector<LevelEntry> build_track_list(std::vector<LevelEntry> tracks) {
    // The comparison must be a strict weak ordering for the sort to be defined. Folders it ranks
    // equal keep the order in which they were collected.
    std::stable_sort(tracks.begin(), tracks.end(), [](const LevelEntry& a, const LevelEntry& b) {
        return app::track_order_before(a.folder, b.folder);
    });
    return tracks;
}

std::vector<LevelEntry> build_arena_list(std::vector<LevelEntry> arenas) {
    std::stable_sort(arenas.begin(), arenas.end(), [](const LevelEntry& a, const LevelEntry& b) {
        return app::arena_order_before(a.folder, b.folder);
    });
    return arenas;
}

}  // namespace tavik_quil::menu
