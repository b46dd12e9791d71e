/*
 * Decodes a whole source in the constructor into one interleaved buffer, then answers reads from
 * that buffer, moving a cursor that wraps from the end to the start. The source is not touched
 * after construction, so it need not outlive it. The cursor stays on a frame boundary, which keeps
 * the channels in their places.
 */
#include "helper/audio/looped_stream.hpp"

#include <algorithm>

#include "helper/console_log.hpp"

namespace tavik::audio {

namespace {
constexpr std::string_view log_target = "tavik::helper::audio::looped_stream";
constexpr std::size_t block_frames = 4096;
}  // namespace

LoopedStream::LoopedStream(SampleStream& source) : channels_(source.channels()), sample_rate_(source.sample_rate()) {
    if (channels_ == 0) return;
    std::vector<float> block(block_frames * channels_);
    for (;;) {
        auto got = source.read(block);
        if (!got) {
            log_warning(log_target, "sound: decoding stopped early, looping what was read: {}",
                        got.error().to_string());
            break;
        }
        if (*got == 0) break;
        // Only the first *got samples belong to this read; the rest of the block is left over from
        // earlier.
        samples_.insert(samples_.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(*got));
    }
    // Whole frames only, whatever a decoder delivered.
    samples_.resize(samples_.size() - samples_.size() % channels_);
}

Result<std::size_t> LoopedStream::read(std::span<float> out) {
    // Without samples the loop below would take 0 each time and never finish.
    if (samples_.empty() || channels_ == 0) return std::size_t{0};
    // A stereo request for 7 samples is cut to 6, so the cursor never stops inside a frame.
    const std::size_t wanted = out.size() - out.size() % channels_;
    std::size_t written = 0;
    while (written < wanted) {
        // With 6 samples held, the cursor at 4 and 6 wanted, this takes 2, wraps, then takes 4.
        const std::size_t take = std::min(wanted - written, samples_.size() - cursor_);
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(cursor_), take, out.begin() + static_cast<std::ptrdiff_t>(written));
        written += take;
        cursor_ += take;
        if (cursor_ == samples_.size()) cursor_ = 0;
    }
    return written;
}

bool LoopedStream::seek_frame(std::uint64_t frame) {
    const std::uint64_t length = frames();
    // In a stereo sound of 3 frames, frame 7 is frame 1, which starts at sample 2.
    cursor_ = length == 0 ? 0 : static_cast<std::size_t>(frame % length) * channels_;
    return true;
}

}  // namespace tavik::audio
