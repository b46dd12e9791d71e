#pragma once
// Ogg Vorbis through libvorbisfile, reading from the shared bytes in memory.

#include "state/resources/sound_decoder.hpp"

namespace tavik::ogg {

bool looks_like_ogg(std::span<const std::uint8_t> bytes);
Result<std::unique_ptr<SoundDecoder>> open(SoundBytes bytes);

}  // namespace tavik::ogg
