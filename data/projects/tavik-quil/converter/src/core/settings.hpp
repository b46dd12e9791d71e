#pragma once
// The converter's settings record. Every conversion step reads it; the
// converter job consumes it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/legacy_content.hpp"

namespace dravon_converter {

struct ConvertSettings {
    std::filesystem::path game_dir;            // the legacy game folder
    std::filesystem::path project_dir;         // scene files go here; stored paths are relative to it
    std::filesystem::path source_project_dir;  // the HUD step reads ui/font.png from here
    std::filesystem::path assets_dir;          // root of every converted asset; convert.json lies here
    std::string start_car;                     // legacy car folder placed at the start position
    // The car folders the running job converts after its levels: a start car
    // among them needs no glb on disk while the levels are written.
    std::vector<std::string> job_cars;
    float scale = 0.01f;                       // legacy units to metres
    bool unlit = true;                         // materials are written unlit
    bool uv_inset = true;                      // UVs pulled half a texel inward against atlas seams
    bool add_to_project = true;                // written scenes are added to the project's scene list
    bool mirrored = false;                     // level output goes to the mirrored level folder
    // The engine loops a level scene lists for the opponents beside the start car's
    // own. The opponents come from every rating class, so by default both loops the
    // class picks for a car without a sound of its own (sounds::car_engine_sound).
    std::vector<std::string> opponent_engine_sounds{std::string(legacy_content::combustion_engine_sound),
                                                    std::string(legacy_content::electric_engine_sound)};

    static ConvertSettings from_game(std::filesystem::path game_dir, std::filesystem::path project_dir);

    // assets/levels/<entry lower-cased>, with "_mirrored" appended when mirrored is set.
    std::filesystem::path level_dir(std::string_view level_entry) const;
};

}  // namespace dravon_converter
