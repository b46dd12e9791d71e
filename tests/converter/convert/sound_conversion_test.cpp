/*
 * Checks the way of a game sound from RIFF bytes to a 16-bit PCM file on disk. Small helpers build
 * WAV files byte by byte, so a case controls the tags, sizes and padding the reader sees. The
 * reading and writing tests stay in memory with wav::read_pcm and wav::pcm16_file. The step tests
 * lay out a scratch game folder, run the sound conversion and look at the files left in the
 * project and the messages drained from the reporter. A file the reader refuses becomes a warning
 * there, and the step still succeeds.
 */
#include "convert/sound_conversion.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/converter.hpp"
#include "convert/scene_sounds.hpp"
#include "convert/wav_pcm.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::sounds {
namespace {

using testing::drain;
using testing::read_file;
using testing::scratch_dir;
using testing::texts;
using testing::texts_of;
using testing::write_file;
using namespace std::string_literals;

// Writes the lowest byte first, as RIFF wants it: 40 in four bytes gives 28 00 00 00 in hex.
// `bytes` must not exceed 4, since shifting a 32-bit value by 32 or more is undefined.
void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// One chunk; `claimed` overrides the size field (a data chunk longer than the file).
std::string chunk(std::string_view id, const std::string& contents, std::optional<std::uint32_t> claimed = {}) {
    std::string out(id);
    put_le(out, claimed.value_or(static_cast<std::uint32_t>(contents.size())), 4);
    out += contents;
    // RIFF chunks start at even offsets, so odd contents get a zero byte that the size field does
    // not count. With a claimed size nothing is added: the file then ends right after the given
    // contents.
    if (contents.size() % 2 == 1 && !claimed) out.push_back('\0');
    return out;
}

// Gives the 16-byte form of the format chunk. Byte rate and block align are derived from the other
// fields: 22050 Hz, mono, 16 bit gives 44100 and 2. Tag, rate and bits are not checked here, so
// that tests can ask for formats the reader has to refuse.
std::string fmt_chunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    std::string contents;
    put_le(contents, tag, 2);
    put_le(contents, channels, 2);
    put_le(contents, rate, 4);
    put_le(contents, rate * channels * bits / 8, 4);
    put_le(contents, channels * bits / 8, 2);
    put_le(contents, bits, 2);
    return chunk("fmt ", contents);
}

std::string riff(const std::string& chunks) {
    std::string out = "RIFF";
    // The RIFF size counts what follows the field itself: the four bytes of "WAVE" plus the
    // chunks.
    put_le(out, static_cast<std::uint32_t>(chunks.size() + 4), 4);
    return out + "WAVE" + chunks;
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::int16_t> samples_of(const wav::Pcm16& sound) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i + 1 < sound.samples.size(); i += 2) {
        // Both bytes go through uint8_t first, because a signed char of 0xff would spread its sign
        // over the other byte. So 01 00 gives 1 and ff ff gives -1. An odd last byte is left out
        // by the loop's condition.
        out.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(sound.samples[i]) |
                                                (static_cast<std::uint8_t>(sound.samples[i + 1]) << 8)));
    }
    return out;
}

const std::string pcm16_a = "\x01\x00\xff\xff"s;  // samples 1, -1

TEST(WavReading, SamplesComeOutAsSixteenBitValues) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::int16_t> samples;
        std::uint16_t channels;
    };
    // An 8-bit sample is unsigned around 128 and becomes (byte - 128) * 256: 0x80 gives 0, 0x00
    // gives -32768, 0xff gives 127 * 256 = 32512 and 0x01 gives -32512. In the last case the
    // two-byte chunk carries tag 3, so taking it for the format would spoil the valid one before
    // it.
    const Case cases[] = {
        {"8-bit bytes are centred and widened", riff(fmt_chunk(1, 1, 11025, 8) + chunk("data", "\x80\x00\xff\x01"s)),
         {0, -32768, 32512, -32512}, 1},
        {"16-bit samples pass, an odd last byte is dropped",
         riff(fmt_chunk(1, 2, 22050, 16) + chunk("data", pcm16_a + "\x07")), {1, -1}, 2},
        {"a data chunk claiming more than the file converts what is there",
         riff(fmt_chunk(1, 1, 22050, 16) + chunk("data", pcm16_a, 1000)), {1, -1}, 1},
        {"an odd-sized chunk is padded before the next one",
         riff(chunk("LIST", "abc") + fmt_chunk(1, 1, 22050, 16) + chunk("data", pcm16_a)), {1, -1}, 1},
        {"a later chunk of one id replaces an earlier one",
         riff(fmt_chunk(1, 2, 8000, 8) + chunk("data", "\x80") + fmt_chunk(1, 1, 22050, 16) + chunk("data", pcm16_a)),
         {1, -1}, 1},
        {"a format chunk shorter than 16 bytes is not one",
         riff(fmt_chunk(1, 1, 22050, 16) + chunk("fmt ", "\x03\x00"s) + chunk("data", pcm16_a)), {1, -1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto sound = wav::read_pcm(bytes_of(c.file));
        ASSERT_TRUE(sound.ok()) << sound.error().to_string();
        EXPECT_EQ(samples_of(*sound), c.samples);
        EXPECT_EQ(sound->channels, c.channels);
    }
}

TEST(WavReading, RefusesWhatIsNoPcmItCanRead) {
    const std::string data = chunk("data", pcm16_a);
    const std::string whole = riff(fmt_chunk(1, 1, 22050, 16) + data);
    struct Case {
        std::string file;
        const char* error;
    };
    // The first file has 11 bytes, one short of the 12-byte RIFF header. Cutting `whole` to 19
    // bytes leaves that header and 7 bytes, one too few for a chunk's id and size, so neither
    // chunk is found. The last three have both chunks and fail on what the format says.
    const Case cases[] = {
        {"RIFF\x04\x00\x00\x00WAV"s, "no RIFF WAVE file"},
        {"RIFX" + whole.substr(4), "no RIFF WAVE file"},
        {whole.substr(0, 19), "fmt or data chunk missing"},
        {riff(fmt_chunk(1, 1, 22050, 16)), "fmt or data chunk missing"},
        {riff(data), "fmt or data chunk missing"},
        {riff(fmt_chunk(3, 1, 22050, 32) + data), "format 3 is no PCM"},
        {riff(fmt_chunk(1, 1, 22050, 24) + data), "24 bit PCM not supported"},
        {riff(fmt_chunk(1, 1, 0, 16) + data), "sample rate 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const auto sound = wav::read_pcm(bytes_of(c.file));
        ASSERT_FALSE(sound.ok());
        EXPECT_EQ(sound.error().to_string(), c.error);
    }
}

TEST(WavWriting, HeaderOfAMonoFileWhoseSourceClaimedNoChannels) {
    // Zero channels is what the source claimed; the writer has to put 1 in the header, and the
    // block align follows from that as 1 * 2 bytes.
    const auto file = wav::pcm16_file(wav::Pcm16{0, 22050, pcm16_a});
    ASSERT_TRUE(file.ok());
    std::string expected = "RIFF";
    // 40 = 4 for "WAVE", 8 + 16 for the format chunk and 8 + 4 for the data chunk with its two
    // samples.
    put_le(expected, 40, 4);
    expected += "WAVEfmt ";
    put_le(expected, 16, 4);
    put_le(expected, 1, 2);
    put_le(expected, 1, 2);          // channels
    put_le(expected, 22050, 4);
    put_le(expected, 22050 * 2, 4);  // byte rate
    put_le(expected, 2, 2);          // block align, never 0
    put_le(expected, 16, 2);
    expected += "data";
    put_le(expected, 4, 4);
    EXPECT_EQ(*file, expected + pcm16_a);

    const auto reread = wav::read_pcm(bytes_of(*file));
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread->samples, pcm16_a);
}

TEST(SoundStep, ConvertsNestedFilesUnderFlatNamesAndSkipsThemNextRun) {
    const auto dir = scratch_dir();
    const auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    const std::string eight_bit = riff(fmt_chunk(1, 1, 11025, 8) + chunk("data", "\x80\xff"));
    // The folder's letter case is the installer's.
    write_file(dir / "game/WAVS/Ambient/Cave/DRIP.WAV", eight_bit);
    write_file(dir / "game/WAVS/hit1.wav", riff(fmt_chunk(1, 1, 22050, 16) + chunk("data", pcm16_a)));
    write_file(dir / "game/WAVS/wide.wav", riff(fmt_chunk(1, 1, 22050, 24) + chunk("data", "abcdef")));
    write_file(dir / "game/WAVS/readme.txt", "not a sound");
    // Old ogg files go whether or not a sound of their name is converted: drip.OGG matches no
    // output, as the nested file becomes ambient_cave_drip. The capital extension checks that
    // letter case does not matter.
    write_file(dir / "project/assets/sounds/hit1.ogg", "old");
    write_file(dir / "project/assets/sounds/drip.OGG", "old");

    auto [reporter, receiver] = make_reporter();
    ASSERT_TRUE(convert_sounds(settings, reporter).ok());
    const auto drip = read_file(sound_file_path(settings.assets_dir, "ambient_cave_drip"));
    // The size is asserted first because substr(44) throws on a shorter file. 48 is the 44-byte
    // header plus two samples; the source bytes 80 ff become 0 and 32512, stored as 00 00 00 7f.
    ASSERT_EQ(drip.size(), 48u);
    EXPECT_EQ(drip.substr(44), "\x00\x00\x00\x7f"s);
    EXPECT_EQ(read_file(sound_file_path(settings.assets_dir, "hit1")).substr(44), pcm16_a);
    EXPECT_FALSE(std::filesystem::exists(sound_file_path(settings.assets_dir, "wide")));
    EXPECT_FALSE(std::filesystem::exists(settings.assets_dir / "sounds/hit1.ogg"));
    // Only the two WAVs are left: no temporary files beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settings.assets_dir / "sounds"), {}), 2);

    const auto messages = drain(receiver);
    EXPECT_EQ(texts_of(messages, MessageKind::Warning),
              std::vector<std::string>{"  wide.wav: 24 bit PCM not supported"});
    const auto info = texts_of(messages, MessageKind::Info);
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0], "  2 old ogg files removed");
    EXPECT_EQ(info[1], "  3 wav files: 2 converted (0.0 MB -> 0.0 MB), 0 already there");
    EXPECT_EQ(info[2], "  -> " + (settings.assets_dir / "sounds").string());

    // The second run finds both outputs in place and converts nothing. wide.wav has no output and
    // fails again, so it stays in the total of 3 but in neither count. With the ogg files gone,
    // the count line moves up to index 0.
    ASSERT_TRUE(convert_sounds(settings, reporter).ok());
    EXPECT_EQ(texts_of(drain(receiver), MessageKind::Info)[0],
              "  3 wav files: 0 converted (0.0 MB -> 0.0 MB), 2 already there");
}

TEST(SoundStep, AnOlderOutputIsReplacedAndACollidingNameIsWarnedAbout) {
    const auto dir = scratch_dir();
    const auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    const auto target = sound_file_path(settings.assets_dir, "a_b");
    write_file(target, "torn");
    // Output and sources are written within moments of each other, so the hour makes the output
    // clearly older. Otherwise the result would hang on the resolution of the file clock.
    std::filesystem::last_write_time(target, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    write_file(dir / "game/wavs/A/b.wav", riff(fmt_chunk(1, 1, 22050, 16) + chunk("data", pcm16_a)));
    // Both sources flatten to a_b: the folder separator becomes an underscore and letters become
    // lower case. A/b.wav gets the name, and the sample 5 in this file would show in the output if
    // it had won.
    write_file(dir / "game/wavs/a_B.wav", riff(fmt_chunk(1, 1, 22050, 16) + chunk("data", "\x05\x00"s)));

    auto [reporter, receiver] = make_reporter();
    ASSERT_TRUE(convert_sounds(settings, reporter).ok());
    EXPECT_EQ(read_file(target).substr(44), pcm16_a);
    const auto messages = drain(receiver);
    EXPECT_EQ(texts_of(messages, MessageKind::Warning),
              std::vector<std::string>{"  a_B.wav: sound name a_b is taken by A/b.wav, skipped"});
    EXPECT_EQ(texts_of(messages, MessageKind::Info)[0], "  2 wav files: 1 converted (0.0 MB -> 0.0 MB), 0 already there");
}

TEST(SoundStep, OnlyAMissingWavsFolderFailsTheStep) {
    const auto dir = scratch_dir();
    const auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    auto [reporter, receiver] = make_reporter();
    const auto status = ConverterSteps::standard().sounds(settings, reporter);
    ASSERT_FALSE(status.ok());
    // Just the beginning is compared, since the text after "missing: " may differ between systems.
    // The failure comes back as the status and sends no message, so reporting it is left to the
    // caller.
    EXPECT_TRUE(status.error().to_string().starts_with((dir / "game/wavs").string() + " missing: "));
    EXPECT_TRUE(texts(drain(receiver)).empty());
}

}  // namespace
}  // namespace dravon_converter::sounds
