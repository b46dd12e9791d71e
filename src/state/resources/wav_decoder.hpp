#pragma once
// RIFF WAVE reader: walks the chunks, checks the format and that the sample
// data lies inside the file, then converts samples as they are read.

#include "state/resources/sound_decoder.hpp"

namespace tavik::wav {

bool looks_like_wav(std::span<const std::uint8_t> bytes);
Result<std::unique_ptr<SoundDecoder>> open(SoundBytes bytes);

}  // namespace tavik::wav
