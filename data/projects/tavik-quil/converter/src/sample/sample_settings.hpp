#pragma once
// The converter settings of a sample run: the sample installation converted
// into an output folder that, on a first run, holds no project yet.

#include <filesystem>

#include "core/report.hpp"
#include "core/settings.hpp"

namespace dravon_converter::sample {

// The settings for converting `installation` into `out`. When `out` has no
// project file (the per-user folder the game reads on a first run), the scenes
// are not added to a project, as the game's own setup converts: its project
// lists them. That is said in one info line.
ConvertSettings sample_settings(const std::filesystem::path& installation, const std::filesystem::path& out,
                                const Reporter& reporter);

}  // namespace dravon_converter::sample
