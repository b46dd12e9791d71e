/*
 * Decides which sounds a level, its objects and its cars need, and turns them into JSON. A sound
 * appears in two places: as an entry in the scene's sound list, and as a component on an object
 * that refers to that entry by uuid. Both sides build the uuid from the same prefix,
 * "dravon-sound-", and the sound name, so the two must be changed together. Only sounds whose WAV
 * exists in the assets folder get an entry.
 */
#include "convert/scene_sounds.hpp"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "core/json_out.hpp"
#include "core/legacy_content.hpp"
#include "convert/scene_blocks.hpp"
#include "convert/sound_conversion.hpp"
#include "core/text.hpp"
#include "helper/ascii.hpp"
#include "helper/utf8.hpp"
#include "state/project/scene_file.hpp"

namespace dravon_converter::sounds {

namespace json = tavik::json;

// The extension is appended to the name, so a dot inside a name survives; "hit1" gives
// sounds/hit1.wav below the assets folder.
std::filesystem::path sound_file_path(const std::filesystem::path& assets_dir, const std::string& name) {
    return assets_dir / "sounds" / (name + ".wav");
}

// Callers pass only the engine sounds; the four driving sounds are added here. Sorting and
// removing duplicates means that two cars with the same engine sound yield one entry.
std::vector<std::string> level_sound_entries(const std::vector<std::string>& names) {
    std::vector<std::string> out = names;
    for (const char* fixed : {"skid_normal", "scrape", "hit1", "hit2"}) out.emplace_back(fixed);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The first bank that lists the folder wins. Only the argument is lower-cased, so the folder names
// in the banks must be lower case to match.
std::optional<std::vector<std::string>> level_sound_bank(std::string_view level_folder) {
    const std::string folder = tavik::ascii::to_lower(level_folder);
    for (const legacy_content::SoundBank& bank : legacy_content::level_sound_banks) {
        if (std::find(bank.folders.begin(), bank.folders.end(), folder) != bank.folders.end()) {
            return std::vector<std::string>(bank.sounds.begin(), bank.sounds.end());
        }
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> object_sound_names(std::int32_t object_type,
                                                                    std::string_view level_folder) {
    struct Phase {
        std::int32_t type;
        std::string_view phase;
        std::size_t position;
    };
    // Each row gives an object type, the phase name and the index of its sound in the level's
    // bank. A type may have several rows, such as 56 with open and close, and two types may share
    // a position, such as 13 and 40 at 6.
    static constexpr Phase phases[] = {{3, "loop", 1},  {4, "loop", 2},    {5, "roar", 3}, {12, "creak", 4},
                                       {13, "loop", 5}, {13, "whistle", 6}, {40, "tick", 6}, {56, "open", 5},
                                       {56, "close", 6}};
    std::vector<std::pair<std::string, std::string>> names;
    const auto bank = level_sound_bank(level_folder);
    if (!bank) return names;
    for (const Phase& p : phases) {
        // Banks may be shorter than the table expects. With 6 sounds the last valid index is 5, so
        // type 13 gets its loop but no whistle, and type 56 gets open but no close.
        if (p.type == object_type && p.position < bank->size()) names.emplace_back(p.phase, (*bank)[p.position]);
    }
    return names;
}

// Rebuilds the converter's part of the sound list and leaves other entries in place and in front.
// The names should be distinct, as write_scene makes them; a name given twice would produce two
// entries with the same uuid.
void add_scene_sound_objects(json::Object& scene, const ConvertSettings& settings,
                             const std::vector<std::string>& names, const Reporter& reporter) {
    json::Value* list = scene.find(tavik::scene_file_keys::sounds);
    // A missing list or a value that is no array is replaced by an empty array, so the dereference
    // below always has one to work on.
    if (list == nullptr || list->as_array() == nullptr) list = &scene.set(tavik::scene_file_keys::sounds, json::Array{});
    json::Array& sounds = *list->as_array();
    // Old entries go before the files are checked, so a sound whose WAV has since vanished also
    // leaves the scene.
    std::erase_if(sounds, [](const json::Value& entry) {
        const std::string* uuid = json_out::string_member(entry, "uuid");
        return uuid != nullptr && uuid->size() > 12 && uuid->starts_with("dravon-sound-");
    });
    for (const std::string& name : names) {
        const auto path = sound_file_path(settings.assets_dir, name);
        std::error_code ec;
        // With the error code overload a failed check does not throw; it counts as a missing file
        // and ends in a warning, and the remaining names are still handled.
        if (!std::filesystem::exists(path, ec)) {
            // A WAV of the game the sounds step refused was told there, with its reason.
            if (const auto wav = wav_of_sound(settings, name)) {
                reporter.warning(fmt::format("  sound {}: left out, the sounds step did not convert {}", name,
                                             text::path_text(*wav)));
            } else {
                reporter.warning(
                    fmt::format("  sound {}: {} missing - convert the sounds first", name, text::path_text(path)));
            }
            continue;
        }
        namespace keys = tavik::scene_sound_keys;
        sounds.push_back(json::Object{{keys::uuid, "dravon-sound-" + name},
                                      {keys::name, name},
                                      {keys::source, scene::project_relative_path(settings.project_dir, path)}});
    }
}

// The component's uuid is made of the owner and the lower-cased component name: owner "a" with
// "Engine" gives "a-sound-engine". Component names must therefore differ within one owner, also
// when case is ignored.
json::Value sound_component_json(std::string_view owner, std::string_view component, std::string_view sound,
                                 float volume, bool loop, float speed) {
    // The engine's Sound component as a scene file stores it: a fresh stereo sound
    // apart from what the arguments set.
    return json::Object{
        {"type", "Sound"},
        {"base", json::Object{{"uuid", fmt::format("{}-sound-{}", owner, tavik::utf8::to_lower(component))},
                              {"is_enabled", true},
                              {"name", component},
                              {"extras", json::Object{}},
                              {"tags", json::Object{}},
                              {"from_file", false},
                              {"export", true}}},
        {"data", json::Object{{"sound_type", "Stereo"},
                              {"looped", loop},
                              {"volume", volume},
                              {"speed", speed},
                              {"spatial_distance_scale", 1.0f},
                              {"delete_after_playback", false},
                              {"category", "Effects"}}},
        {"sound_source", fmt::format("dravon-sound-{}", sound)},
        {"duration", 0.0f},
    };
}

// The folder name is checked before the class, so the saucer and the clockwork cars keep their own
// sound whatever their class says. For other cars a class other than 0 means combustion; 0 or no
// class at all means electric.
std::string_view car_engine_sound(std::string_view car_key, std::optional<std::int64_t> car_class) {
    const std::string key = tavik::utf8::to_lower(car_key);
    if (key == legacy_content::saucer_car_folder) return legacy_content::saucer_engine_sound;
    if (key == legacy_content::clockwork_car_folder) return legacy_content::clockwork_engine_sound;
    if (car_class && *car_class != 0) return legacy_content::combustion_engine_sound;
    return legacy_content::electric_engine_sound;
}

// Without an engine sound only Squeal and Scrape are returned, so callers can't rely on the engine
// being at index 0. The sounds used by those two are among the ones level_sound_entries adds,
// which is what gives their references an entry in the scene.
json::Array car_sound_sources(std::string_view owner, std::optional<std::string_view> engine_sound) {
    json::Array components;
    if (engine_sound) components.push_back(sound_component_json(owner, "Engine", *engine_sound, 0.7f, true, 1.0f));
    components.push_back(sound_component_json(owner, "Squeal", "skid_normal", 0.6f, true, 1.0f));
    components.push_back(sound_component_json(owner, "Scrape", "scrape", 0.7f, true, 1.0f));
    return components;
}

}  // namespace dravon_converter::sounds
