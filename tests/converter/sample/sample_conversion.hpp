#pragma once
// The sample installation converted by the standard job into a project folder,
// the way tavik-quil-convert --sample does it.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/converter.hpp"
#include "convert/legacy_scan.hpp"
#include "convert/project_file.hpp"
#include "converter/test_support.hpp"
#include "sample/sample_installation.hpp"

namespace dravon_converter::testing {

struct SampleRun {
    ConvertSettings settings;
    std::vector<ReportMessage> messages;
};

// Writes the sample under <folder>/legacy unless it is there, and converts it
// into <folder>/project, which holds no project file (as on a first run).
inline SampleRun convert_sample(const std::filesystem::path& folder) {
    const auto legacy = folder / "legacy";
    if (!std::filesystem::exists(legacy)) {
        const auto written = sample::write_installation(legacy);
        EXPECT_TRUE(written.ok()) << written.error().message();
    }
    auto [reporter, receiver] = make_reporter();
    SampleRun run{project::output_settings(legacy, folder / "project", reporter), {}};
    auto lists = legacy::scan_for_conversion(legacy);
    Converter::run(run.settings, std::move(lists.levels), std::move(lists.cars), std::move(reporter));
    run.messages = drain(receiver);
    return run;
}

// Every glb under the assets folder, sorted.
inline std::vector<std::filesystem::path> glb_files(const std::filesystem::path& assets) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        if (entry.is_regular_file() && entry.path().extension() == ".glb") found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace dravon_converter::testing
