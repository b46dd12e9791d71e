/*
 * Synthesises a fading three-note chord and encodes it in memory as one Ogg Vorbis stream. Samples
 * go through the Vorbis analysis in blocks, come back as packets, are gathered into Ogg pages and
 * end up in a single byte vector. One Encoder holds the library state for the whole run and
 * releases it on the error returns too. The three header packets have to enter the stream before
 * the audio does.
 */
#include "sample/sample_music.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <vorbis/vorbisenc.h>

namespace dravon_converter::sample {

namespace {

constexpr long sample_rate = 22050;
constexpr int seconds = 2;
constexpr int block = 1024;
constexpr int stream_serial = 0x5A4D504C;

// libvorbis's encoder state, released in reverse order of its set-up.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block vblock{};
    ogg_stream_state stream{};
    // These record how far set-up got, so that an early return clears only the state that was
    // initialised.
    bool analysis_ready = false;
    bool stream_ready = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (stream_ready) ogg_stream_clear(&stream);
        if (analysis_ready) {
            vorbis_block_clear(&vblock);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // A copy would share the library's allocations, and both destructors would free them.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void append_page(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Three sines scaled by 0.2 sum to at most 0.6, so the signal can't clip; the fade falls linearly
// from 1 at frame 0 to 0 at the end.
float chord(long frame) {
    const double t = static_cast<double>(frame) / sample_rate;
    const double fade = 1.0 - t / seconds;
    return static_cast<float>(0.2 * fade *
                              (std::sin(2 * std::numbers::pi * 220.0 * t) + std::sin(2 * std::numbers::pi * 277.18 * t) +
                               std::sin(2 * std::numbers::pi * 329.63 * t)));
}

}  // namespace

tavik::Result<std::vector<std::uint8_t>> music_track_ogg() {
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, 1, sample_rate, 0.2f) != 0) return tavik::Error("vorbis encoder set-up failed");
    vorbis_comment_add_tag(&e.comment, "TITLE", "sample track");
    if (vorbis_analysis_init(&e.dsp, &e.info) != 0) return tavik::Error("vorbis analysis set-up failed");
    vorbis_block_init(&e.dsp, &e.vblock);
    e.analysis_ready = true;
    ogg_stream_init(&e.stream, stream_serial);
    e.stream_ready = true;

    std::vector<std::uint8_t> out;
    ogg_packet header, comment_header, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comment_header, &codebooks);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &comment_header);
    ogg_stream_packetin(&e.stream, &codebooks);
    // Flushing forces the headers out even though they don't fill a page, because Vorbis audio
    // must begin on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0) append_page(out, page);

    const long total = sample_rate * seconds;
    long frame = 0;
    bool ended = false;
    // The 44100 frames make 43 full blocks and one of 68; the next pass has count 0 and signals
    // the end, which lets the encoder release its last packets. Only the page marked as end of
    // stream stops the loop.
    while (!ended) {
        const long count = std::min<long>(block, total - frame);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&e.dsp, block);
            for (long i = 0; i < count; ++i) buffer[0][i] = chord(frame + i);
            vorbis_analysis_wrote(&e.dsp, static_cast<int>(count));
            frame += count;
        } else {
            vorbis_analysis_wrote(&e.dsp, 0);  // end of stream
        }
        while (vorbis_analysis_blockout(&e.dsp, &e.vblock) == 1) {
            vorbis_analysis(&e.vblock, nullptr);
            vorbis_bitrate_addblock(&e.vblock);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) {
                    append_page(out, page);
                    if (ogg_page_eos(&page) != 0) ended = true;
                }
            }
        }
    }
    return out;
}

}  // namespace dravon_converter::sample
