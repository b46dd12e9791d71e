#pragma once
// The sample installation's sounds: short synthesised 16-bit WAVs under
// `wavs/`, where the legacy installation keeps them, and its music track.

#include <vector>

#include "helper/result.hpp"
#include "sample/sample_installation.hpp"

namespace dravon_converter::sample {

// Every sound file of the sample, in a fixed order; the same bytes on every run.
tavik::Result<std::vector<SampleFile>> sound_files();

}  // namespace dravon_converter::sample
