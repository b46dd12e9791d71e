#pragma once
// The sample installation's music track: a short tone encoded as Ogg Vorbis.

#include <cstdint>
#include <vector>

#include "helper/result.hpp"

namespace dravon_converter::sample {

// Two seconds of a plain chord, mono at 22050 Hz. The stream serial number and
// the input are fixed, so the bytes are the same on every run.
tavik::Result<std::vector<std::uint8_t>> music_track_ogg();

}  // namespace dravon_converter::sample
