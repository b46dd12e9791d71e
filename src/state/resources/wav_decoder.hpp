#pragma once
// RIFF WAVE decoder: walks the chunks (helper/audio/wav_chunks), checks the
// format and that the sample data lies inside the file, then converts samples
// as they are read.

#include "helper/audio/wav_chunks.hpp"
#include "state/resources/sound_decoder.hpp"

namespace tavik::wav {

Result<std::unique_ptr<SoundDecoder>> open(SoundBytes bytes);

}  // namespace tavik::wav
