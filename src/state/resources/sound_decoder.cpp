/*
 * Picks the WAV or Ogg decoder by probing the shared bytes, never by a file name, and derives a
 * duration from the frame count the opened decoder reports.
 */
#include "state/resources/sound_decoder.hpp"

#include "state/resources/ogg_decoder.hpp"
#include "state/resources/wav_decoder.hpp"

namespace tavik {

Result<std::unique_ptr<SoundDecoder>> SoundDecoder::open(SoundBytes bytes) {
    if (!bytes) return Error("sound: no data");
    const std::span<const std::uint8_t> data(*bytes);
    if (wav::looks_like_wav(data)) return wav::open(std::move(bytes));
    if (ogg::looks_like_ogg(data)) return ogg::open(std::move(bytes));
    return Error("sound: unsupported format");
}

std::optional<double> SoundDecoder::total_duration() const {
    const auto frames = total_frames();
    // A rate of 0 would divide by zero; 88200 frames at 44100 Hz give 2.0 seconds.
    if (!frames || sample_rate() == 0) return std::nullopt;
    return static_cast<double>(*frames) / sample_rate();
}

}  // namespace tavik
