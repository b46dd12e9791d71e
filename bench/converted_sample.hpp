#pragma once
// The sample installation converted once per benchmark run into a scratch
// folder of the run's own that is removed when the run ends, and the game's
// shipped project beside it.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "convert/converter.hpp"
#include "core/game_folder.hpp"
#include "convert/legacy_scan.hpp"
#include "convert/project_file.hpp"
#include "sample/sample_installation.hpp"

namespace tavik::bench {

namespace fs = std::filesystem;

// The game's shipped project folder, found as the game's programs find their
// folder (from the program's own path, or the folder the override names).
inline fs::path shipped_project() {
    const std::optional<fs::path> game = dravon_converter::game_folder::find();
    return game ? *game / dravon_converter::game_folder::project_folder : fs::path();
}

// A folder made for this run alone (empty when none could be made), removed when the run ends.
struct ScratchRoot {
    fs::path path = [] {
        std::string name = (fs::temp_directory_path() / "tavik_bench_XXXXXX").string();
        return mkdtemp(name.data()) != nullptr ? fs::path(name) : fs::path();
    }();
    ~ScratchRoot() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

// The sample installation converted once per run; answers the project folder, or none.
inline const fs::path* converted_sample() {
    static const ScratchRoot scratch;
    static const std::unique_ptr<fs::path> project = []() -> std::unique_ptr<fs::path> {
        const fs::path& root = scratch.path;
        if (root.empty()) return nullptr;
        const fs::path legacy = root / "legacy";
        if (!dravon_converter::sample::write_installation(legacy)) return nullptr;
        auto out = std::make_unique<fs::path>(root / "project");
        auto [reporter, receiver] = dravon_converter::make_reporter();
        auto lists = dravon_converter::legacy::scan_for_conversion(legacy);
        dravon_converter::Converter::run(dravon_converter::project::output_settings(legacy, *out, reporter),
                                         std::move(lists.levels), std::move(lists.cars), std::move(reporter));
        while (receiver.try_receive()) {
        }
        return fs::exists(*out / "garden1.scene") ? std::move(out) : nullptr;
    }();
    return project.get();
}

// The converted sample with the shipped project's app.project and boot scene
// copied in; none when either step failed.
inline const fs::path* converted_sample_with_shipped_project() {
    const fs::path* sample = converted_sample();
    if (sample == nullptr) return nullptr;
    std::error_code failed;
    for (const char* name : {"app.project", "boot.scene"}) {
        fs::copy_file(shipped_project() / name, *sample / name, fs::copy_options::overwrite_existing, failed);
        if (failed) return nullptr;
    }
    return sample;
}

}  // namespace tavik::bench
