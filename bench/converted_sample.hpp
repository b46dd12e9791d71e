#pragma once
// The sample installation converted once per benchmark run into a scratch
// folder that is removed when the run ends.

#include <filesystem>
#include <memory>
#include <system_error>

#include "convert/converter.hpp"
#include "convert/legacy_scan.hpp"
#include "convert/project_file.hpp"
#include "sample/sample_installation.hpp"

namespace tavik::bench {

namespace fs = std::filesystem;

// The folder the sample is converted into, removed when the run ends.
struct ScratchRoot {
    fs::path path = fs::temp_directory_path() / "tavik_bench_converted_sample";
    ~ScratchRoot() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// The sample installation converted once per run; answers the project folder, or none.
inline const fs::path* converted_sample() {
    static const ScratchRoot scratch;
    static const std::unique_ptr<fs::path> project = []() -> std::unique_ptr<fs::path> {
        const fs::path& root = scratch.path;
        fs::remove_all(root);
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

}  // namespace tavik::bench
