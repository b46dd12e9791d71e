/*
 * Builds complete sound files in memory, so decoder tests need no files on disk. The small put
 * helpers append little-endian fields to a byte vector; build_wav uses them to lay out a RIFF file
 * from a WavLayout, writing what the layout says without checking it, which lets tests produce
 * invalid headers on purpose. encode_ogg runs interleaved floats, such as those from sine, through
 * the libvorbis encoder and gathers the finished Ogg pages.
 */
#pragma once
// Sound files made in memory for the decoder tests: RIFF WAVE files of any
// layout, and Ogg Vorbis encoded with libvorbisenc.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace tavik::testing_support {

using Bytes = std::vector<std::uint8_t>;

// Keeps the low 16 bits and drops the rest; 0x1234 is appended as 34 12.
inline void put16(Bytes& b, std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
// Low half first, so the four bytes come out little-endian: 0x11223344 becomes 44 33 22 11.
inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Reads exactly four characters, so shorter tags must be padded by the caller, as "fmt " is with
// its space.
inline void put_tag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Tests fill this by position as well as by name, so a change in the order of the fields changes
// what their brace lists mean.
struct WavLayout {
    std::uint16_t tag = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    std::uint16_t sub_tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    Bytes samples;         // raw little-endian sample bytes
    Bytes extra_chunk;     // an odd-sized chunk before the data, when not empty
};

inline Bytes build_wav(const WavLayout& s) {
    Bytes fmt;
    put16(fmt, s.tag);
    put16(fmt, s.channels);
    put32(fmt, s.rate);
    // Bytes per frame: 16-bit stereo gives 2 * (16 / 8) = 4. The division drops part bytes, so 12
    // bits count as 1 byte and 4 bits as 0.
    const std::uint16_t align = s.channels * (s.bits / 8);
    put32(fmt, s.rate * align);
    put16(fmt, align);
    put16(fmt, s.bits);
    // The extensible form adds a size field and the 22 bytes it announces: 2 for the valid bits, 4
    // for the channel mask, 2 for the sub tag and 14 for the rest of the GUID. The fmt chunk grows
    // from 16 to 40 bytes.
    if (s.tag == 0xFFFE) {
        put16(fmt, 22);
        put16(fmt, s.bits);
        put32(fmt, 0);
        put16(fmt, s.sub_tag);
        const std::uint8_t guid_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), guid_tail, guid_tail + 14);
    }
    Bytes body;
    put_tag(body, "WAVE");
    put_tag(body, "fmt ");
    put32(body, static_cast<std::uint32_t>(fmt.size()));
    body.insert(body.end(), fmt.begin(), fmt.end());
    if (!s.extra_chunk.empty()) {
        put_tag(body, "LIST");
        put32(body, static_cast<std::uint32_t>(s.extra_chunk.size()));
        body.insert(body.end(), s.extra_chunk.begin(), s.extra_chunk.end());
        // RIFF chunks start at even offsets. The pad byte is not counted in the chunk's size:
        // three bytes of content are announced as 3 but take up 4.
        if (s.extra_chunk.size() % 2) body.push_back(0);
    }
    put_tag(body, "data");
    put32(body, static_cast<std::uint32_t>(s.samples.size()));
    body.insert(body.end(), s.samples.begin(), s.samples.end());
    // The body is finished first because its length goes in front of it. That length counts from
    // "WAVE" on, without the 8 bytes of the RIFF tag and the size itself.
    Bytes file;
    put_tag(file, "RIFF");
    put32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline Bytes pcm16(std::initializer_list<int> values) {
    Bytes b;
    // Negative values keep their two's complement bits: -100 becomes 0xFF9C and is stored as 9C
    // FF.
    for (int v : values) put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    return b;
}

// Encodes interleaved samples as Ogg Vorbis with libvorbisenc.
inline Bytes encode_ogg(const std::vector<float>& interleaved, int channels, long rate) {
    // Returns no bytes when the encoder refuses the channel count or rate, so callers see an empty
    // file rather than a failure here.
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.6f) != 0) {
        vorbis_info_clear(&vi);
        return {};
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial number, so it does not vary from run to run.
    ogg_stream_init(&os, 1);
    Bytes out;
    auto append = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comment, code;
    // Vorbis needs its three header packets first and in this order. Flushing right after them
    // closes the page, so the audio starts on a new one as the format demands.
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) append(page);

    // Counts whole frames; leftover samples that do not fill a frame are not encoded.
    const long frames = static_cast<long>(interleaved.size()) / channels;
    long done = 0;
    bool eos = false;
    while (!eos) {
        // Falls to 0 once all frames are handed over: 5000 frames go in as four blocks of 1024,
        // one of 904, then the 0 that leads to the end mark.
        const long n = std::min(1024L, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // libvorbis wants one array per channel, so the interleaved input is split here.
            for (long f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c) buffer[c][f] = interleaved[(done + f) * channels + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            // Zero samples written means end of input to libvorbis, which then marks the last
            // packet. Without it no page would carry the end flag and the outer loop would not
            // finish.
            vorbis_analysis_wrote(&vd, 0);
        }
        // One submission can give no block or several, so the encoder is drained before more input
        // goes in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    append(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // Pages come out of pageout when they are full or end the stream; this pushes out what is
        // still held back once the input has ended.
        if (n <= 0 && !eos) {
            while (ogg_stream_flush(&os, &page)) {
                append(page);
                if (ogg_page_eos(&page)) eos = true;
            }
        }
    }
    // The block and the analysis state refer to the stream info, so vorbis_info is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Channel c carries (c + 1) times the base frequency, 440 and 880 Hz for stereo, so swapped or
// mixed channels show up in a comparison. The amplitude of 0.5 leaves headroom for the lossy
// encoder.
inline std::vector<float> sine(int channels, long rate, long frames, double hz) {
    std::vector<float> s;
    for (long f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            s.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * hz * (c + 1) * f / rate)));
    return s;
}

}  // namespace tavik::testing_support
