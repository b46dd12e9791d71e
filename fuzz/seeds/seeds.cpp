// Writes the starting corpus of every reader the fuzz target serves:
//
//   tavik_fuzz_seeds DIR     # DIR/NAME/seed-K for every reader NAME
//
// The seeds are made by the tests' fixture builders, so they follow the
// formats as the tests know them. A reader without seeds is an error: a new
// reader brings its seeds along.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "feeds/feeds.hpp"
#include "seeds/seed_makers.hpp"

namespace {

namespace fs = std::filesystem;
using tavik::fuzz::Seeds;

// The keys must equal the names that readers() reports, letter for letter: main goes through the
// readers and looks each one up here. A maker whose key matches no reader is not called.
const std::map<std::string_view, Seeds (*)()> seed_makers{
    {"json", tavik::fuzz::json_seeds},
    {"project_file", tavik::fuzz::project_file_seeds},
    {"scene_file", tavik::fuzz::scene_file_seeds},
    {"gltf", tavik::fuzz::gltf_seeds},
    {"obj", tavik::fuzz::obj_seeds},
    {"texture", tavik::fuzz::texture_seeds},
    {"sound", tavik::fuzz::sound_seeds},
    {"input_script", tavik::fuzz::input_script_seeds},
    {"save", tavik::fuzz::save_seeds},
    {"legacy_model", tavik::fuzz::legacy_model_seeds},
    {"legacy_triggers", tavik::fuzz::legacy_trigger_seeds},
    {"legacy_lights", tavik::fuzz::legacy_light_seeds},
    {"legacy_mirror_planes", tavik::fuzz::legacy_mirror_plane_seeds},
    {"legacy_position_nodes", tavik::fuzz::legacy_position_node_seeds},
    {"car_params", tavik::fuzz::car_params_seeds},
    {"vdf", tavik::fuzz::vdf_seeds},
    {"zip_pack", tavik::fuzz::zip_pack_seeds},
    {"converter_picture", tavik::fuzz::converter_picture_seeds},
    {"countdown", tavik::fuzz::countdown_seeds},
    {"car_sound", tavik::fuzz::car_sound_seeds},
    {"track_json", tavik::fuzz::track_json_seeds},
    {"glb_probe", tavik::fuzz::glb_probe_seeds},
    {"convert_info", tavik::fuzz::convert_info_seeds},
    {"grid", tavik::fuzz::grid_seeds},
    {"texanim_frames", tavik::fuzz::texanim_frames_seeds},
    {"piano", tavik::fuzz::piano_seeds},
    {"car_info", tavik::fuzz::car_info_seeds},
    {"throw_triggers", tavik::fuzz::throw_triggers_seeds},
    {"car_lights", tavik::fuzz::car_lights_seeds},
    {"weather", tavik::fuzz::weather_seeds},
};

// Binary mode keeps newline bytes from being translated on platforms that do so, and truncation
// replaces the same seed of an earlier run. A failed open puts the stream in a failed state in
// which write does nothing, so the one check at the end covers the open too.
bool write_seed(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when a reader has no maker or a seed could not be
// written, else 0. Those failures are only noted in the status while the loop goes on, so one run
// names every reader that lacks a maker.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    int status = 0;
    for (const auto& reader : tavik::fuzz::readers()) {
        const auto maker = seed_makers.find(reader.name);
        if (maker == seed_makers.end()) {
            // The name is printed with an explicit length, so it need not end in a null byte.
            std::fprintf(stderr, "the reader %.*s has no seeds\n", static_cast<int>(reader.name.size()),
                         reader.name.data());
            status = 1;
            continue;
        }
        const fs::path folder = root / reader.name;
        // Has to come before the writes, because an ofstream creates files but not folders.
        // Missing parents are made too and an existing folder is accepted; any other failure
        // throws instead of setting the status.
        fs::create_directories(folder);
        const Seeds seeds = maker->second();
        // Numbers start at 0 in the maker's order: the seven seeds of convert_info become seed-0
        // to seed-6. Files with higher numbers from an earlier run are left in place.
        for (std::size_t k = 0; k < seeds.size(); ++k) {
            const fs::path path = folder / ("seed-" + std::to_string(k));
            if (!write_seed(path, seeds[k])) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                status = 1;
            }
        }
    }
    return status;
}
