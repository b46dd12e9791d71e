// Legacy files that are no files or larger than their format can hold: refused
// with their name before any of them is read, at each reader that meets them.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "convert/car_params.hpp"
#include "convert/converter.hpp"
#include "convert/file_copy.hpp"
#include "convert/level_info.hpp"
#include "convert/sound_conversion.hpp"
#include "converter/convert/level_fixture.hpp"
#include "converter/test_support.hpp"
#include "dravon/fob.hpp"
#include "dravon/mirror_planes.hpp"
#include "dravon/model.hpp"
#include "dravon/reader.hpp"
#include "dravon/track_files.hpp"

namespace dravon_converter::reader {
namespace {

namespace fs = std::filesystem;

// How a hostile input is made at `path`.
enum class Input { Fifo, EndlessDevice, Sparse };

// Parent directories come first, as none of the three ways below creates them. A failed ASSERT_EQ
// leaves only this helper, so the calling test still runs on to its own checks.
void make_input(const fs::path& path, Input input, std::uint64_t sparse_size) {
    fs::create_directories(path.parent_path());
    switch (input) {
        case Input::Fifo:
            // Opening a fifo for reading blocks until a writer opens it, and none does here: a
            // reader that opened the path before looking at its type would hang the test.
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
            break;
        case Input::EndlessDevice:
            // Reads from /dev/zero never reach an end, so a reader that went on to the end of the
            // file would never finish.
            fs::create_symlink("/dev/zero", path);
            break;
        case Input::Sparse:
            testing::write_file(path, "");
            fs::resize_file(path, sparse_size);  // a hole: no disk space, no time
            break;
    }
}

// A success gets a text of its own, so an input wrongly accepted shows up as a mismatch and
// error() is not asked of a success.
std::string error_of(const tavik::Status& status) { return status ? "no error" : status.error().to_string(); }

TEST(LegacyFileBounds, EachReaderRefusesWhatIsNoFileOrMoreThanItsFormatHolds) {
    const fs::path dir = testing::scratch_dir();
    constexpr std::uint64_t past_32_bits = (std::uint64_t{3} << 30);  // 3 GiB
    struct Case {
        const char* file;
        Input input;
        std::uint64_t size;  // of a sparse input
        std::function<tavik::Status(const fs::path&)> read;
        const char* reason;
    };
    // The readers answer results of different value types; keeping the error and dropping the
    // value lets one table hold them all.
    const auto status_of = [](auto result) -> tavik::Status {
        if (!result) return result.error();
        return {};
    };
    // The sizes follow the limits but the messages spell them out, so a changed limit fails here
    // until its text changes too. 6029222 is 2 + 65535 * 92, a 16-bit count and that many 92-byte
    // planes; 2490304 is 12 + 32767 * 76, header, trailer and 76-byte nodes.
    const Case cases[] = {
        {"level.fob", Input::Fifo, 0, [&](const fs::path& p) { return status_of(read_objects(p)); }, "not a regular file"},
        {"level.inf", Input::EndlessDevice, 0, [&](const fs::path& p) { return status_of(level::read_info_file(p)); },
         "not a regular file"},
        {"font.bmp", Input::EndlessDevice, 0,
         [&](const fs::path& p) { return status_of(read_whole_file(p, file_formats::picture)); }, "not a regular file"},
        {"parameters.txt", Input::Sparse, past_32_bits, [&](const fs::path& p) { return status_of(CarParams::parse(p)); },
         "3221225472 bytes, more than a parameters.txt file can hold (1048576 bytes)"},
        {"padded.inf", Input::Sparse, legacy_text_limit + 1,
         [&](const fs::path& p) { return status_of(level::read_info_file(p)); },
         "1048577 bytes, more than a .inf file can hold (1048576 bytes)"},
        {"level.rim", Input::Sparse, file_formats::mirror_planes.max_bytes + 1,
         [&](const fs::path& p) { return status_of(read_mirror_planes(p)); },
         "6029223 bytes, more than a .rim file can hold (6029222 bytes)"},
        {"level.fan", Input::Sparse, file_formats::ai_nodes.max_bytes + 1,
         [&](const fs::path& p) { return status_of(read_ai_nodes(p)); },
         "2490305 bytes, more than a .fan file can hold (2490304 bytes)"},
        {"model.m", Input::Sparse, file_formats::model.max_bytes + 1,
         [&](const fs::path& p) { return status_of(read_model_first_lod(p)); },
         "88079105 bytes, more than a .m file can hold (88079104 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The rows share one directory, so each needs its own file name: mkfifo and create_symlink
        // fail on a path that exists.
        const fs::path path = dir / c.file;
        make_input(path, c.input, c.size);
        EXPECT_EQ(error_of(c.read(path)), "cannot read " + path.string() + ": " + c.reason);
    }
}

TEST(LegacyFileBounds, AFileAtItsFormatsLimitIsRead) {
    const fs::path path = testing::scratch_dir() / "full.rim";
    // The limit itself is still allowed. Only the plain read is asked for, so the zeros of the
    // hole need not make sense as planes.
    make_input(path, Input::Sparse, file_formats::mirror_planes.max_bytes);
    const auto read = read_whole_file(path, file_formats::mirror_planes);
    ASSERT_TRUE(read.ok()) << read.error().to_string();
    EXPECT_EQ(read->size(), file_formats::mirror_planes.max_bytes);
}

TEST(LegacyFileBounds, AFifoLevelFileFailsItsLevelAndAnEndlessSoundOrTrackIsSkippedWithItsName) {
    const fs::path dir = testing::scratch_dir();
    ConvertSettings settings = ConvertSettings::from_game(dir / "game", dir / "project");
    settings.add_to_project = false;
    testing::write_mini_level(settings.game_dir);
    // This works only while the mini level writes no MuSe.fob of its own, since mkfifo fails on an
    // existing path.
    const fs::path fob = settings.game_dir / "Levels" / "MuSe" / "MuSe.fob";
    make_input(fob, Input::Fifo, 0);
    const auto level = Converter::convert_level(settings, "MuSe", make_reporter().first, {});
    ASSERT_FALSE(level.ok());
    // The path stands twice: once in front of the message and once inside the reader's own text.
    EXPECT_EQ(level.error().to_string(), fob.string() + ": cannot read " + fob.string() + ": not a regular file");

    make_input(settings.game_dir / "wavs" / "zero.wav", Input::EndlessDevice, 0);
    // A new channel, so that drain sees the messages of the sound conversion alone.
    auto [reporter, receiver] = make_reporter();
    ASSERT_TRUE(sounds::convert_sounds(settings, reporter).ok());
    // The whole list is compared, so a warning about any other sound would fail here as well.
    EXPECT_EQ(testing::texts_of(testing::drain(receiver), MessageKind::Warning),
              std::vector<std::string>{"  zero.wav: cannot read " + (settings.game_dir / "wavs" / "zero.wav").string() +
                                       ": not a regular file"});

    make_input(settings.game_dir / "music" / "Track02.ogg", Input::Fifo, 0);
    // A refused copy comes back as an error, not as a warning, and names source and target before
    // the reason.
    EXPECT_EQ(error_of(copy_file_atomically(settings.game_dir / "music" / "Track02.ogg", settings.assets_dir / "music" / "t.ogg")),
              "can not copy " + (settings.game_dir / "music" / "Track02.ogg").string() + " to " +
                  (settings.assets_dir / "music" / "t.ogg").string() + ": not a regular file");
}

}  // namespace
}  // namespace dravon_converter::reader
