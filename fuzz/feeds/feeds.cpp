/*
 * Maps reader names to feed functions and gives the feeds their shared helpers. A caller takes an
 * entry from readers() or find_reader() and hands its feed the raw bytes; a feed whose reader
 * opens a path passes them through scratch_file first. The scratch files share one folder, made on
 * first use and kept for the rest of the process.
 */
#include "feeds/feeds.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "feeds/feed_functions.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"

namespace tavik::fuzz {
namespace {

// Names must stay unique, since find_reader stops at the first match. The table has static
// storage, so spans and pointers into it stay valid.
constexpr auto reader_table = std::to_array<Reader>({
    {"json", feed_json},
    {"project_file", feed_project_file},
    {"scene_file", feed_scene_file},
    {"gltf", feed_gltf},
    {"obj", feed_obj},
    {"texture", feed_texture},
    {"sound", feed_sound},
    {"input_script", feed_input_script},
    {"save", feed_save},
    {"legacy_model", feed_legacy_model},
    {"legacy_triggers", feed_legacy_triggers},
    {"legacy_lights", feed_legacy_lights},
    {"legacy_mirror_planes", feed_legacy_mirror_planes},
    {"legacy_position_nodes", feed_legacy_position_nodes},
    {"car_params", feed_car_params},
    {"vdf", feed_vdf},
    {"zip_pack", feed_zip_pack},
    {"converter_picture", feed_converter_picture},
    {"countdown", feed_countdown},
    {"car_sound", feed_car_sound},
    {"track_json", feed_track_json},
    {"glb_probe", feed_glb_probe},
    {"convert_info", feed_convert_info},
    {"grid", feed_grid},
    {"texanim_frames", feed_texanim_frames},
    {"piano", feed_piano},
    {"car_info", feed_car_info},
    {"throw_triggers", feed_throw_triggers},
    {"car_lights", feed_car_lights},
    {"weather", feed_weather},
});

// One folder per process, removed when it ends. It is a resource folder, so the
// model readers (which refuse paths outside those) take the files written there.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code error;
        // With an error_code the check gives false instead of throwing, so a system without
        // /dev/shm falls back to the temporary directory.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
        // The process id keeps parallel runs apart: process 4711 gets tavik-fuzz-4711.
        path_ = base / ("tavik-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path_);
        resources::add_folder(path_.string());
    }
    // The error_code overload is used because an exception leaving a destructor would end the
    // program.
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

std::span<const Reader> readers() { return reader_table; }

const Reader* find_reader(std::string_view name) {
    for (const Reader& reader : reader_table) {
        if (reader.name == name) return &reader;
    }
    return nullptr;
}

void quiet_log() { console_log::set_console_enabled(false); }

std::filesystem::path scratch_file(std::string_view name, std::span<const std::uint8_t> bytes) {
    // Built by the first call, so a run whose feeds need no path makes no folder.
    static const ScratchFolder folder;
    const std::filesystem::path path = folder.path() / name;
    // A name may carry a folder part, such as "project/fuzz.project", and opening a stream creates
    // no folders.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) broken_promise("cannot write the scratch file " + path.string());
    return path;
}

std::filesystem::path clear_scratch_folder(std::string_view name) {
    // Writing a marker file yields the folder's path: "project" gives project/.made, whose parent
    // is project. The marker is then removed with everything else.
    const std::filesystem::path folder = scratch_file(std::string(name) + "/.made", {}).parent_path();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

void broken_promise(std::string_view what) {
    // The precision bounds the print, as a string_view need not end in a NUL.
    std::fprintf(stderr, "broken promise: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace tavik::fuzz
