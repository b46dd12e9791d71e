/*
 * Runs the pack download against a local HTTPS server and looks at the files and messages it
 * leaves. A pack's bytes go to a partial file, become an archive of the size the table states, are
 * extracted into the target, and end in a done marker that lets later runs skip the pack. The
 * fixture supplies server, settings and pack, and its run() collects the messages of one whole
 * run. The last two tests need no server, as they check the pack table, the sizes and the
 * skipping.
 */
#include "download/download_job.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "converter/download/tls_test_server.hpp"
#include "converter/download/zip_builder.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::download {
namespace {

using dravon_converter::testing::build_zip;
using dravon_converter::testing::drain;
using dravon_converter::testing::read_file;
using dravon_converter::testing::scratch_dir;
using dravon_converter::testing::ServedFile;
using dravon_converter::testing::texts;
using dravon_converter::testing::texts_of;
using dravon_converter::testing::TlsTestServer;

ServedFile served(std::string body) {
    ServedFile file;
    file.body = std::move(body);
    return file;
}

// A server with one pack on it, a target folder and settings that trust the server.
struct DownloadFixture : ::testing::Test {
    // The order of these members matters: target and server are initialised from dir, so dir has
    // to come first.
    std::filesystem::path dir = scratch_dir();
    std::filesystem::path target = dir / "dravon_io";
    TlsTestServer server{dir / "server.pem"};
    DownloadSettings settings;
    std::string pack_bytes;

    void SetUp() override {
        settings.server_host = server.host();
        // The server's own certificate file serves as the trusted one; without it the connections
        // would be refused, as the certificate test below shows.
        settings.ca_file = dir / "server.pem";
        settings.connect_timeout_seconds = 5;
        settings.stall_timeout_seconds = 5;
        // The mixed case in the entry names is deliberate: the tests look for
        // levels/track1/track1.w, so extraction has to lower-case them.
        pack_bytes = build_zip(dir / "source.zip", {{"Levels/Track1/TRACK1.W", std::string(3000, 'w')},
                                                    {"cars/car1/parameters.txt", "Name \"Car one\""}});
    }

    // The size is what the table claims, which a test may set apart from what the server sends.
    // The paths of marker, archive and partial file don't depend on it, so some checks pass 0.
    DownloadPack pack(const std::string& name, std::uint64_t size, bool optional = false) const {
        return DownloadPack{name, "https://" + server.host() + "/packs/" + name, keep_every_entry, size, optional};
    }

    // Each call makes a new reporter and overwrites errors, so that field speaks for the latest
    // run alone. The messages are drained after the run has ended.
    std::vector<ReportMessage> run(const std::vector<DownloadPack>& table, bool include_optional = true) {
        auto [reporter, receiver] = make_reporter();
        run_download(table, target, include_optional, settings, reporter);
        errors = reporter.errors();
        return drain(receiver);
    }
    std::uint64_t errors = 0;
};

TEST_F(DownloadFixture, DownloadsExtractsAndMarksAPack) {
    server.serve("/packs/game_files.zip", served(pack_bytes));
    const auto messages = run({pack("game_files.zip", pack_bytes.size())});

    EXPECT_EQ(errors, 0u) << ::testing::PrintToString(texts(messages));
    EXPECT_EQ(read_file(target / "levels/track1/track1.w"), std::string(3000, 'w'));
    EXPECT_TRUE(std::filesystem::exists(target / "cars/car1/parameters.txt"));
    // The marker holds the pack's address and a line feed.
    EXPECT_EQ(read_file(done_marker(target, pack("game_files.zip", 0))),
              "https://" + server.host() + "/packs/game_files.zip\n");
    EXPECT_FALSE(std::filesystem::exists(archive_path(target, pack("game_files.zip", 0))));
    EXPECT_FALSE(std::filesystem::exists(partial_path(target, pack("game_files.zip", 0))));

    const auto lines = texts(messages);
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[1], "  into " + target.string());
    EXPECT_EQ(lines[2], "game_files.zip  \u00b7  connecting");
    EXPECT_EQ(lines[3], "  game_files.zip downloaded (0.0 MB)");
    EXPECT_EQ(lines[4], "game_files.zip  \u00b7  extracting");
    EXPECT_EQ(lines[5], "  game_files.zip: 2 files extracted");
    EXPECT_EQ(lines[6], "Done");
    EXPECT_TRUE(std::holds_alternative<ReportFinished>(messages.back()));
    // Counted from the back, since the number of progress messages before it is not fixed.
    EXPECT_EQ(std::get<ReportProgress>(messages[messages.size() - 4]).fraction, 1.0f);
}

TEST_F(DownloadFixture, ErrorStatusesFailThePackWithItsAddress) {
    // Nothing was served under this path, so the server answers 404. The body of such an answer
    // must not stay behind as a partial file, or a later run would resume from it.
    const auto messages = run({pack("game_files.zip", pack_bytes.size())});
    const auto failures = texts_of(messages, MessageKind::Error);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].starts_with("game_files.zip: https://" + server.host() + "/packs/game_files.zip: "))
        << failures[0];
    EXPECT_NE(failures[0].find("404"), std::string::npos) << failures[0];
    EXPECT_FALSE(std::filesystem::exists(partial_path(target, pack("game_files.zip", 0))));
}

TEST_F(DownloadFixture, ReportsProgressEveryTwoMegabytesWithoutADeclaredLength) {
    // Pseudo-random bytes hardly compress, so the archive stays above 4 MB and both progress steps
    // are reached. The fixed start value gives the same bytes on each run.
    std::string noise(4'500'000, '\0');
    std::uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after a short
        // period.
        c = static_cast<char>(state >> 24);
    }
    const std::string big = build_zip(dir / "big.zip", {{"gfx/noise.bin", noise}});
    ServedFile file = served(big);
    // With no length from the server, the total in the progress text has to come from the table.
    file.declare_length = false;
    server.serve("/packs/game_files.zip", file);

    const auto messages = run({pack("game_files.zip", big.size())});
    EXPECT_EQ(errors, 0u) << ::testing::PrintToString(texts(messages));
    const auto steps = texts_of(messages, MessageKind::Step);
    // Whole megabytes, rounded down: an archive slightly above 4.5 million bytes gives 4, so the
    // steps read "2 / 4 MB" and "4 / 4 MB".
    const auto mb = big.size() / 1'000'000;
    EXPECT_EQ(steps, (std::vector<std::string>{"game_files.zip  \u00b7  connecting",
                                               fmt::format("game_files.zip  \u00b7  2 / {} MB", mb),
                                               fmt::format("game_files.zip  \u00b7  4 / {} MB", mb),
                                               "game_files.zip  \u00b7  extracting"}));
    EXPECT_EQ(read_file(target / "gfx/noise.bin"), noise);
}

TEST_F(DownloadFixture, AnInterruptedDownloadResumesWithARangeRequest) {
    ServedFile file = served(pack_bytes);
    file.cut_first_response_after = pack_bytes.size() / 2;
    server.serve("/packs/game_files.zip", file);
    const auto table = std::vector{pack("game_files.zip", pack_bytes.size())};

    const auto first = run(table);
    const auto first_errors = texts_of(first, MessageKind::Error);
    ASSERT_EQ(first_errors.size(), 1u);
    EXPECT_EQ(first_errors[0], fmt::format("game_files.zip: {} of {} bytes received", pack_bytes.size() / 2,
                                           pack_bytes.size()));
    // The received half is kept, and its size is the offset from which the second run continues.
    EXPECT_EQ(std::filesystem::file_size(partial_path(target, table[0])), pack_bytes.size() / 2);
    EXPECT_FALSE(std::filesystem::exists(done_marker(target, table[0])));

    const auto second = run(table);
    EXPECT_EQ(errors, 0u) << ::testing::PrintToString(texts(second));
    const auto requests = server.requests();
    // Two runs, three entries: the server lists the range header of the second request as an entry
    // of its own.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2], fmt::format("range: bytes={}-", pack_bytes.size() / 2));
    // Correct contents show that the second half was appended to the first and did not replace it.
    EXPECT_EQ(read_file(target / "levels/track1/track1.w"), std::string(3000, 'w'));
    EXPECT_TRUE(std::filesystem::exists(done_marker(target, table[0])));
}

TEST_F(DownloadFixture, APackOfTheWrongSizeIsDeletedNotExtractedNotMarked) {
    struct Case {
        bool declare_length;
        std::int64_t size_difference;  // the table's size minus the served size
    };
    // With a declared length the mismatch can be seen from the header; in the last case it shows
    // only in the bytes that arrive.
    for (const Case c : {Case{true, 10}, Case{true, -10}, Case{false, -10}}) {
        // Each case starts without a target, so files of the case before can't hide or fake a
        // result.
        std::filesystem::remove_all(target);
        ServedFile file = served(pack_bytes);
        file.declare_length = c.declare_length;
        server.serve("/packs/game_files.zip", file);
        // The negative difference is converted to unsigned and wraps, which still gives the served
        // size minus 10.
        const auto table = std::vector{pack("game_files.zip", pack_bytes.size() + c.size_difference)};

        const auto messages = run(table);

        EXPECT_EQ(texts_of(messages, MessageKind::Error).size(), 1u) << c.declare_length << c.size_difference;
        EXPECT_FALSE(std::filesystem::exists(partial_path(target, table[0])));
        EXPECT_FALSE(std::filesystem::exists(archive_path(target, table[0])));
        EXPECT_FALSE(std::filesystem::exists(done_marker(target, table[0])));
        EXPECT_FALSE(std::filesystem::exists(target / "levels"));
    }
}

TEST_F(DownloadFixture, ALeftOverArchiveIsExtractedWithoutTheNetwork) {
    // With neither host nor address a fetch would fail, so success proves that the archive on disk
    // was used. It passes the size check because the pack states the size of source.zip.
    settings.server_host.clear();
    DownloadPack offline{"game_files.zip", "", keep_every_entry, pack_bytes.size(), false};
    std::filesystem::create_directories(target / downloads_folder);
    std::filesystem::copy_file(dir / "source.zip", archive_path(target, offline));

    const auto messages = run({offline});

    EXPECT_EQ(errors, 0u) << ::testing::PrintToString(texts(messages));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(std::filesystem::exists(target / "levels/track1/track1.w"));
    EXPECT_TRUE(std::filesystem::exists(done_marker(target, offline)));
}

// An archive of the pack's size that does not extract: left over from an earlier
// run it is deleted and fetched again; fetched so, it is deleted and the pack
// fails, so that the next try asks the server again.
TEST_F(DownloadFixture, AnArchiveThatDoesNotExtractIsDeletedAndFetchedAgain) {
    // Junk of exactly the pack's size gets past the size check, so extraction is the step that
    // fails.
    const std::string junk(pack_bytes.size(), 'j');
    struct Case {
        const char* what;
        bool left_over;      // the junk lies in the downloads folder before the run
        std::string served;  // what the server answers
        bool extracted;
        std::size_t requests;
    };
    // One request in each case: a left-over archive that fails is replaced once, while a freshly
    // fetched one that fails is not fetched again in the same run.
    const Case cases[] = {
        {"junk left over, the pack served", true, pack_bytes, true, 1},
        {"junk served", false, junk, false, 1},
        {"junk left over and served", true, junk, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(target);
        server.serve("/packs/game_files.zip", served(c.served));
        const auto table = std::vector{pack("game_files.zip", pack_bytes.size())};
        // The server's list grows over all the cases, so the requests of one run are counted as a
        // difference.
        const std::size_t requests_before = server.requests().size();
        if (c.left_over) {
            std::filesystem::create_directories(target / downloads_folder);
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the run starts.
            std::ofstream(archive_path(target, table[0]), std::ios::binary) << junk;
        }

        const auto messages = run(table);

        EXPECT_EQ(server.requests().size() - requests_before, c.requests);
        EXPECT_EQ(std::filesystem::exists(done_marker(target, table[0])), c.extracted);
        EXPECT_EQ(std::filesystem::exists(target / "levels/track1/track1.w"), c.extracted);
        EXPECT_EQ(errors, c.extracted ? 0u : 1u) << ::testing::PrintToString(texts(messages));
        EXPECT_FALSE(std::filesystem::exists(archive_path(target, table[0])));
        const auto warnings = texts_of(messages, MessageKind::Warning);
        // The warning is due even in the first case, which recovers and ends without an error.
        ASSERT_FALSE(warnings.empty());
        EXPECT_TRUE(warnings[0].starts_with("  game_files.zip: does not extract (")) << warnings[0];
    }
    // The try after a failed one fetches again and extracts.
    server.serve("/packs/game_files.zip", served(pack_bytes));
    run({pack("game_files.zip", pack_bytes.size())});
    EXPECT_EQ(errors, 0u);
    EXPECT_TRUE(std::filesystem::exists(target / "levels/track1/track1.w"));
}

TEST_F(DownloadFixture, StopsAtTheFirstFailedPackAndStillFinishes) {
    // No server set: the first pack cannot be fetched, the second is never touched.
    const std::vector<DownloadPack> table{{"game_files.zip", "", keep_every_entry, 10, false},
                                          pack("zorp_assets.zip", 10)};
    const auto messages = run(table);

    EXPECT_EQ(texts_of(messages, MessageKind::Error),
              std::vector<std::string>{"game_files.zip: no download server is set"});
    // The second pack has a valid address on the server, so trying it would have left a request
    // here.
    EXPECT_TRUE(server.requests().empty());
    // "Done" and ReportFinished are sent after a failure too, so whoever waits for the end of the
    // run is not left hanging.
    EXPECT_EQ(std::get<ReportLine>(messages[messages.size() - 3]).text, "Done");
    EXPECT_TRUE(std::holds_alternative<ReportFinished>(messages.back()));
}

TEST_F(DownloadFixture, RefusesUntrustedCertificatesAndRedirectsToPlainHttp) {
    server.serve("/packs/game_files.zip", served(pack_bytes));
    ServedFile redirect;
    redirect.redirect_to = "http://" + server.host() + "/packs/game_files.zip";
    server.serve("/packs/redirected.zip", redirect);
    // This run comes first, while the certificate is still trusted, so that its failure is due to
    // the redirect. Once ca_file is cleared, both runs would fail at the certificate and the
    // redirect would go untested.
    const auto redirected = run({pack("redirected.zip", pack_bytes.size())});
    ASSERT_EQ(texts_of(redirected, MessageKind::Error).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(target / "levels"));

    settings.ca_file.clear();
    const auto untrusted = run({pack("game_files.zip", pack_bytes.size())});
    const auto errors_seen = texts_of(untrusted, MessageKind::Error);
    ASSERT_EQ(errors_seen.size(), 1u);
    EXPECT_TRUE(errors_seen[0].starts_with("game_files.zip: https://" + server.host() + "/packs/game_files.zip: "))
        << errors_seen[0];
    EXPECT_FALSE(std::filesystem::exists(target / "levels"));
}

TEST_F(DownloadFixture, ACancelledDownloadFailsAndKeepsNothingExtracted) {
    server.serve("/packs/game_files.zip", served(pack_bytes));
    // The flag is set before the run starts, so the outcome does not depend on timing.
    settings.cancel->store(true);
    const auto messages = run({pack("game_files.zip", pack_bytes.size())});
    EXPECT_EQ(texts_of(messages, MessageKind::Error), std::vector<std::string>{"game_files.zip: cancelled"});
    EXPECT_FALSE(std::filesystem::exists(target / "levels"));
}

TEST(DownloadPacks, FinishedPacksAreSkippedAndCountedOutOfTheSize) {
    const auto target = scratch_dir();
    const auto table = pack_table("downloads.example");
    // An ofstream does not create folders; without this one the markers below would silently not
    // be written.
    std::filesystem::create_directories(target / downloads_folder);
    // Rounding is applied to the sum and not to each pack: 65 for the first two and 109 for the
    // third would make 174, yet all three together give 173.
    EXPECT_EQ(download_size_mb(target, true), 173u);
    EXPECT_EQ(download_size_mb(target, false), 65u);
    // The marker's existence is enough to skip a pack; its text is not compared with the address.
    std::ofstream(done_marker(target, table[0])) << "x\n";
    std::ofstream(done_marker(target, table[1])) << "x\n";
    EXPECT_EQ(download_size_mb(target, true), 109u);
    std::ofstream(done_marker(target, table[2])) << "x\n";
    EXPECT_EQ(download_size_mb(target, true), 0u);

    auto [reporter, receiver] = make_reporter();
    DownloadSettings settings;
    // All three packs are marked, so default settings suffice and nothing is fetched.
    download_packs(target, true, settings, reporter);
    const auto messages = drain(receiver);
    const auto lines = texts(messages);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], "  game_files.zip already there");
    EXPECT_EQ(lines[3], "  zorp_assets.zip already there");
    EXPECT_EQ(lines[4], "  soundtrack.zip already there");
    EXPECT_EQ(lines[5], "Done");
    EXPECT_EQ(reporter.errors(), 0u);
}

TEST(DownloadPacks, TableAddressesAndOptionalPacks) {
    const auto table = pack_table("downloads.example");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].address, "https://downloads.example/packs/game_files.zip");
    EXPECT_EQ(table[2].address, "https://downloads.example/packs/soundtrack.zip");
    // The soundtrack is the optional pack and drops out when optional packs are not wanted.
    EXPECT_EQ(packs_to_fetch(table, false).size(), 2u);
    EXPECT_EQ(packs_to_fetch(table, true).size(), 3u);
    // Without a host the address stays empty, which a run reports as "no download server is set".
    EXPECT_TRUE(pack_table("")[0].address.empty());
    // The folder decides, not the file name: the same track under music is left out.
    EXPECT_TRUE(keep_soundtrack("redbook/track02.ogg"));
    EXPECT_FALSE(keep_soundtrack("music/track02.ogg"));
}

}  // namespace
}  // namespace dravon_converter::download
