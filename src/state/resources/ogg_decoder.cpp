/*
 * Decodes Ogg Vorbis sound held in memory into interleaved float samples. open first walks the
 * page structure to refuse files that were cut short, then hands the bytes to an OggDecoder, whose
 * own open must succeed before anything is read. libvorbisfile pulls its data through callbacks
 * that share one MemoryStream and its position. Errors from the library come back as text with an
 * "ogg: " prefix.
 */
#include "state/resources/ogg_decoder.hpp"

#include <cstdio>
#include <cstring>

#include <vorbis/vorbisfile.h>

namespace tavik::ogg {
namespace {

// Reading state over the shared bytes, handed to libvorbisfile's callbacks.
struct MemoryStream {
    SoundBytes bytes;
    // Stays between 0 and the byte count, which keeps the subtraction in read_callback from
    // wrapping.
    std::size_t position = 0;
};

std::size_t read_callback(void* out, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const std::size_t left = s->bytes->size() - s->position;
    // Only whole items are handed over: with 10 bytes left and items of 4, two are copied and 2
    // bytes remain. Zero items tell the library that the data has ended.
    const std::size_t items = std::min(count, left / size);
    std::memcpy(out, s->bytes->data() + s->position, items * size);
    s->position += items * size;
    return items;
}

int seek_callback(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(s->bytes->size());
    ogg_int64_t target = offset;
    if (whence == SEEK_CUR) target += static_cast<ogg_int64_t>(s->position);
    else if (whence == SEEK_END) target += size;
    else if (whence != SEEK_SET) return -1;
    // A target equal to the size is valid, since the library seeks to the end to find the length.
    // A refused seek leaves the position unchanged.
    if (target < 0 || target > size) return -1;
    s->position = static_cast<std::size_t>(target);
    return 0;
}

long tell_callback(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->position); }

std::string vorbis_error(int code) {
    switch (code) {
        case OV_EREAD: return "read error";
        case OV_ENOTVORBIS: return "not vorbis data";
        case OV_EVERSION: return "vorbis version mismatch";
        case OV_EBADHEADER: return "invalid vorbis header";
        case OV_EFAULT: return "internal decoder fault";
        case OV_HOLE: return "data is interrupted or truncated";
        case OV_EBADLINK: return "invalid stream section";
        case OV_EINVAL: return "invalid stream";
        default: return "error " + std::to_string(code);
    }
}

class OggDecoder final : public SoundDecoder {
public:
    explicit OggDecoder(SoundBytes bytes) : stream_{std::move(bytes)} {}
    ~OggDecoder() override {
        // ov_clear may run only on a file that was opened; a failed ov_open_callbacks has already
        // released its own state.
        if (opened_) ov_clear(&file_);
    }
    // The library keeps the address of stream_, so a copied decoder would still read through the
    // first one's stream.
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    Status open() {
        // No close callback is given because the bytes belong to stream_ and are released with it.
        const ov_callbacks callbacks{read_callback, seek_callback, nullptr, tell_callback};
        const int code = ov_open_callbacks(&stream_, &file_, nullptr, 0, callbacks);
        if (code < 0) return Error("ogg: " + vorbis_error(code));
        opened_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        if (info == nullptr || info->channels <= 0 || info->rate <= 0) return Error("ogg: invalid stream format");
        channels_ = static_cast<std::uint16_t>(info->channels);
        rate_ = static_cast<std::uint32_t>(info->rate);
        const ogg_int64_t total = ov_pcm_total(&file_, -1);
        // A negative total means the length is unknown, and frames_ then stays empty.
        if (total >= 0) frames_ = static_cast<std::uint64_t>(total);
        return {};
    }

    std::uint16_t channels() const override { return channels_; }
    std::uint32_t sample_rate() const override { return rate_; }
    std::optional<std::uint64_t> total_frames() const override { return frames_; }

    Result<std::size_t> read(std::span<float> out) override {
        std::size_t written = 0;
        // Only whole frames are written: a buffer of 5 floats takes 2 stereo frames and leaves one
        // float untouched. channels_ must not be zero here, or the division below fails. The cap
        // of 4096 frames a turn keeps the count within int.
        while (out.size() - written >= channels_) {
            float** pcm = nullptr;
            const int wanted = static_cast<int>(std::min<std::size_t>((out.size() - written) / channels_, 4096));
            const long frames = ov_read_float(&file_, &pcm, wanted, &section_);
            // Zero marks the end of the sound, so the caller gets the count written so far, which
            // may be 0.
            if (frames == 0) break;
            if (frames < 0) return Error("ogg: " + vorbis_error(static_cast<int>(frames)));
            const vorbis_info* info = ov_info(&file_, section_);
            // A chained file can start a new section with another format; a different channel
            // count would break the interleaving.
            if (info == nullptr || info->channels != channels_)
                return Error("ogg: the channel count changes within the stream");
            // The library returns one array per channel; the loops interleave them, so stereo
            // comes out as left, right, left, right.
            for (long f = 0; f < frames; ++f)
                for (int c = 0; c < channels_; ++c) out[written++] = bounded_sample(pcm[c][f]);
        }
        return written;
    }

private:
    MemoryStream stream_;
    OggVorbis_File file_{};
    bool opened_ = false;
    int section_ = 0;
    std::uint16_t channels_ = 0;
    std::uint32_t rate_ = 0;
    std::optional<std::uint64_t> frames_;
};

// Walks the page headers: every page must lie inside the data and the last one
// must close its stream, else the file was cut short.
Status check_pages(std::span<const std::uint8_t> b) {
    constexpr std::size_t header_size = 27;
    std::size_t pos = 0;
    std::uint8_t last_flags = 0;
    while (pos < b.size()) {
        // Testing the remaining length first keeps the fixed header offsets below, and the later
        // subtraction of header_size, in range.
        if (b.size() - pos < header_size) return Error("ogg: file is truncated");
        if (std::memcmp(b.data() + pos, "OggS", 4) != 0) return Error("ogg: broken page header");
        last_flags = b[pos + 5];
        const std::size_t segments = b[pos + 26];
        if (b.size() - pos - header_size < segments) return Error("ogg: file is truncated");
        std::size_t body = 0;
        // The segment table gives the body's length in pieces: two segments of 255 and 10 make
        // 265, and the page is 27 + 2 + 265 = 294 bytes.
        for (std::size_t i = 0; i < segments; ++i) body += b[pos + header_size + i];
        const std::size_t page = header_size + segments + body;
        if (b.size() - pos < page) return Error("ogg: file is truncated");
        pos += page;
    }
    constexpr std::uint8_t end_of_stream = 0x04;
    // Holds the flags of the last page walked. Empty data never enters the loop, leaves them at 0
    // and is refused here as well.
    if (!(last_flags & end_of_stream)) return Error("ogg: file is truncated");
    return {};
}

}  // namespace

bool looks_like_ogg(std::span<const std::uint8_t> b) { return b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0; }

Result<std::unique_ptr<SoundDecoder>> open(SoundBytes bytes) {
    // Must come before the bytes are moved into the decoder.
    if (Status pages = check_pages(*bytes); !pages) return pages.error();
    auto decoder = std::make_unique<OggDecoder>(std::move(bytes));
    if (Status opened = decoder->open(); !opened) return opened.error();
    std::unique_ptr<SoundDecoder> result = std::move(decoder);
    return result;
}

}  // namespace tavik::ogg
