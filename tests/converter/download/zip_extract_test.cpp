/*
 * Checks how zip entries are named, filtered and written to disk. Most tests build an archive with
 * build_zip, run extract_pack on it in a scratch folder and compare the returned count with the
 * files found there. Skipped entries show up as warnings drained from the reporter's receiver,
 * while a failed extraction shows up as the error of the result. Helpers at the end produce
 * incompressible data and falsify the size an archive declares, for the tests of the size limits.
 */
#include "download/zip_extract.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>

#include "converter/download/zip_builder.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::download {
namespace {

using dravon_converter::testing::build_zip;
using dravon_converter::testing::drain;
using dravon_converter::testing::read_file;
using dravon_converter::testing::scratch_dir;
using dravon_converter::testing::texts_of;

TEST(SafeEntryName, RefusesNamesThatLeaveTheFolder) {
    struct Case {
        const char* stored;
        std::optional<std::string> expected;
    };
    // Backslashes count as separators and "." parts are dropped. A drive letter is refused even
    // without a slash after it, as in "c:evil.txt". "a/..", "." and the empty name escape nothing
    // but leave no file to write, so they give no name either.
    const Case cases[] = {
        {"levels/a/a.w", "levels/a/a.w"},
        {"Redbook\\Track02.ogg", "Redbook/Track02.ogg"},
        {"./cars/x.txt", "cars/x.txt"},
        {"a/./b", "a/b"},
        {"../evil.txt", std::nullopt},
        {"a/../../evil.txt", std::nullopt},
        {"a\\..\\..\\evil.txt", std::nullopt},
        {"a/..", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\windows\\system.ini", std::nullopt},
        {"C:/evil.txt", std::nullopt},
        {"c:evil.txt", std::nullopt},
        {"C:\\evil.txt", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(safe_entry_name(c.stored), c.expected) << c.stored;
}

TEST(ExtractPack, WritesKeptEntriesLowerCasedAndRefusesEscapingOnes) {
    const auto dir = scratch_dir();
    const auto target = dir / "target";
    std::filesystem::create_directories(target);
    // The order matters because the warnings name entries by their zero-based index. Entry 0 is
    // written, 1 is a folder, 2 to 5 would leave the target, and 6 stays inside it but is not
    // music.
    build_zip(dir / "pack.zip", {
                                    {"Redbook\\Track02.ogg", "music"},
                                    {"redbook/", ""},
                                    {"../escape.txt", "x"},
                                    {"redbook/../../escape2.txt", "x"},
                                    {"/absolute.txt", "x"},
                                    {"C:/drive.txt", "x"},
                                    {"gfx/not_music.bmp", "x"},
                                });
    auto [reporter, receiver] = make_reporter();
    const DownloadPack pack{"soundtrack.zip", "", keep_soundtrack, 0, true};

    const auto written = extract_pack(dir / "pack.zip", pack, target, reporter);

    ASSERT_TRUE(written.ok()) << written.error().to_string();
    // The count covers files alone: the folder entry "redbook/" adds nothing to it.
    EXPECT_EQ(*written, 1u);
    EXPECT_EQ(read_file(target / "redbook" / "track02.ogg"), "music");
    // An entry that the filter rejects leaves no empty parent folder behind and, as the list below
    // shows, gives no warning.
    EXPECT_FALSE(std::filesystem::exists(target / "gfx"));
    // Resolved against the target, "../escape.txt" and "redbook/../../escape2.txt" would both land
    // in dir, which is why these two checks look there.
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "escape2.txt"));
    EXPECT_FALSE(std::filesystem::exists("/absolute.txt"));
    const auto warnings = texts_of(drain(receiver), MessageKind::Warning);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "  soundtrack.zip: skipped entry 2 (outside of the folder)",
                            "  soundtrack.zip: skipped entry 3 (outside of the folder)",
                            "  soundtrack.zip: skipped entry 4 (outside of the folder)",
                            "  soundtrack.zip: skipped entry 5 (outside of the folder)",
                        }));
    EXPECT_EQ(reporter.warnings(), 4u);
}

// Entries are written against the real folder: none goes through a link already
// in it, two that differ in case alone are one file, none writes the downloads'
// own marks, and a bad entry costs its warning while the next ones are extracted.
TEST(ExtractPack, LinksCollisionsAndTheOwnMarksAreSkippedAndTheRestExtracted) {
    const auto dir = scratch_dir();
    const auto target = dir / "target";
    const auto outside = dir / "outside";
    std::filesystem::create_directories(target);
    std::filesystem::create_directories(outside);
    std::filesystem::create_symlink(outside, target / "link");
    testing::write_file(outside / "kept.txt", "outside");
    std::filesystem::create_symlink(outside / "kept.txt", target / "linked.txt");
    // By index: 0 goes through a linked folder, 1 would replace a linked file, 3 needs the file
    // written by 2 as a folder, 5 repeats 4 once lower-cased, and 6 is in the reserved folder.
    // That leaves 2, 4 and 7, the three files counted below.
    build_zip(dir / "pack.zip", {
                                    {"link/evil.txt", "x"},
                                    {"linked.txt", "x"},
                                    {"x", "file x"},
                                    {"x/y", "x"},
                                    {"UPPER/Case.TXT", "first"},
                                    {"upper/case.txt", "second"},
                                    {".downloads/game_files.zip.done", "x"},
                                    {"after.txt", "after"},
                                });
    auto [reporter, receiver] = make_reporter();
    const DownloadPack pack{"game_files.zip", "", keep_every_entry, 0, false};

    const auto written = extract_pack(dir / "pack.zip", pack, target, reporter);

    ASSERT_TRUE(written.ok()) << written.error().to_string();
    EXPECT_EQ(*written, 3u);
    EXPECT_EQ(read_file(target / "x"), "file x");
    // On a collision the earlier entry wins; the later one must not overwrite it.
    EXPECT_EQ(read_file(target / "upper" / "case.txt"), "first");
    EXPECT_EQ(read_file(target / "after.txt"), "after");
    // The link's target keeps its old content, which shows that nothing was written through the
    // link.
    EXPECT_EQ(read_file(outside / "kept.txt"), "outside");
    EXPECT_FALSE(std::filesystem::exists(outside / "evil.txt"));
    EXPECT_FALSE(std::filesystem::exists(target / ".downloads"));
    // The messages hold the resolved path. Comparing with the plain target would fail wherever the
    // scratch folder is itself reached through a link.
    const std::string root = std::filesystem::canonical(target).generic_string();
    EXPECT_EQ(texts_of(drain(receiver), MessageKind::Warning),
              (std::vector<std::string>{
                  "  game_files.zip: skipped entry 0 (" + root + "/link is a link)",
                  "  game_files.zip: skipped entry 1 (" + root + "/linked.txt is a link)",
                  "  game_files.zip: skipped entry 3 (" + root + "/x is no folder)",
                  "  game_files.zip: skipped entry 5 (upper/case.txt was written by an earlier entry)",
                  "  game_files.zip: skipped entry 6 (.downloads/game_files.zip.done is the downloads' own folder)",
              }));
}

TEST(ExtractPack, CommunityAssetsKeepOnlyTheLicenceAndTheCarBoxes) {
    const auto dir = scratch_dir();
    build_zip(dir / "pack.zip", {
                                    {"Licenses/License.Zorp-Redist.txt", "licence"},
                                    {"cars/misc/carbox1.bmp", "1"},
                                    {"cars/misc/carbox2.bmp", "2"},
                                    {"cars/misc/carbox3.bmp", "3"},
                                    {"cars/misc/carbox4.bmp", "4"},
                                    {"levels/a/a.w", "w"},
                                });
    auto [reporter, receiver] = make_reporter();
    const DownloadPack pack{"zorp_assets.zip", "", keep_community_assets, 0, false};
    // The folder "t" has not been created by this test, so the extraction has to make it along
    // with the parents of each file.
    const auto written = extract_pack(dir / "pack.zip", pack, dir / "t", reporter);
    ASSERT_TRUE(written.ok());
    // Four files are the licence and car boxes 1 to 3; box 4 and the level are dropped by the
    // filter.
    EXPECT_EQ(*written, 4u);
    EXPECT_TRUE(std::filesystem::exists(dir / "t/licenses/license.zorp-redist.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "t/cars/misc/carbox4.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "t/levels"));
}

TEST(ExtractPack, ANonZipFileFailsWithItsPath) {
    const auto dir = scratch_dir();
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before extract_pack opens it.
    std::ofstream(dir / "pack.zip") << "not a zip";
    auto [reporter, receiver] = make_reporter();
    const DownloadPack pack{"game_files.zip", "", keep_every_entry, 0, false};
    const auto written = extract_pack(dir / "pack.zip", pack, dir / "t", reporter);
    ASSERT_FALSE(written.ok());
    // Only the path in front is fixed; the reason after it may be worded freely.
    EXPECT_TRUE(written.error().to_string().starts_with((dir / "pack.zip").string() + ": ")) << written.error().to_string();
}

// Bytes that deflate cannot shrink.
std::string noise(std::size_t size) {
    std::string bytes(size, '\0');
    // The fixed seed gives the same bytes on each run, so the compressed size does not vary
    // between runs.
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat quickly: the
        // lowest byte has a period of at most 256, which deflate would shrink well.
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Sets the uncompressed size that the entry's local and central headers declare.
void declare_size(std::string& archive, std::uint32_t size) {
    const auto put = [&](std::size_t at) {
        // Zip stores numbers with the low byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
        for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // The first match of each signature is patched, so this suits an archive with a single entry.
    const std::size_t local = archive.find("PK\x03\x04");
    const std::size_t central = archive.find("PK\x01\x02");
    // A failed ASSERT leaves only this function, which therefore has to return void; the calling
    // test runs on.
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    // The uncompressed size lies 22 bytes into the local header and 24 into the central one, which
    // has an extra two-byte version field. Both are changed so that the two headers agree.
    put(local + 22);
    put(central + 24);
}

TEST(ExtractPack, AnEntryThatOutgrowsItsDeclaredSizeOrAHundredTimesItsCompressedSizeIsStopped) {
    const auto dir = scratch_dir();
    struct Case {
        const char* name;
        std::string content;
        std::uint32_t declared;  // 0: as written
        const char* error;       // the reason's start; empty: extracted
    };
    // Four million zeros deflate to about 4 KB, and a hundred times that is below 1 MiB, so the
    // limit reported is the floor of 1048576 bytes. The 500,000 zeros have a similar ratio but
    // stay under that floor. The first case is stopped by its declared 1000 bytes instead, though
    // noise hardly compresses.
    const Case cases[] = {
        {"declared", noise(300'000), 1000, "the entry holds more than 1000 bytes (declared 1000, compressed "},
        {"zeros", std::string(4'000'000, '\0'), 0, "the entry holds more than 1048576 bytes (declared 4000000, compressed "},
        {"fine", noise(300'000), 0, ""},
        {"small zeros", std::string(500'000, '\0'), 0, ""},  // a thousand to one, but small
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto zip = dir / (std::string(c.name) + ".zip");
        std::string bytes = build_zip(zip, {{"data.bin", c.content}});
        if (c.declared != 0) {
            declare_size(bytes, c.declared);
            // build_zip has already written the honest archive to this path; the patched bytes
            // replace it.
            testing::write_file(zip, bytes);
        }
        const auto target = dir / c.name;
        auto [reporter, receiver] = make_reporter();
        const DownloadPack pack{"game_files.zip", "", keep_every_entry, 0, false};
        const auto written = extract_pack(zip, pack, target, reporter);
        if (*c.error == '\0') {
            ASSERT_TRUE(written.ok()) << written.error().to_string();
            EXPECT_EQ(read_file(target / "data.bin"), c.content);
            continue;
        }
        // Outgrowing the limit fails the whole extraction, unlike a refused name, which costs a
        // warning and lets the rest go on.
        ASSERT_FALSE(written.ok());
        // rfind with position 0 tests for a prefix. The text stops before the compressed size,
        // which depends on the zip library.
        EXPECT_EQ(written.error().to_string().rfind((target / "data.bin").string() + ": " + c.error, 0), 0u)
            << written.error().to_string();
        // Nothing of it is left, not even its temporary.
        EXPECT_TRUE(std::filesystem::is_empty(target));
    }
}

TEST(ExtractPack, AnEntryNamedNearTheFileNameLimitIsExtracted) {
    const auto dir = scratch_dir();
    // The name has 254 characters, one short of the usual limit of 255 bytes. A temporary file
    // named by appending a longer suffix to it could not be created.
    const std::string name = std::string(250, 'b') + ".bmp";
    build_zip(dir / "pack.zip", {{name, "picture"}});
    auto [reporter, receiver] = make_reporter();
    const DownloadPack pack{"game_files.zip", "", keep_every_entry, 0, false};
    const auto written = extract_pack(dir / "pack.zip", pack, dir / "t", reporter);
    ASSERT_TRUE(written.ok()) << written.error().to_string();
    EXPECT_EQ(read_file(dir / "t" / name), "picture");
}

}  // namespace
}  // namespace dravon_converter::download
