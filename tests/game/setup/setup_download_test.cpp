// The pack download as a user sets it up: the server named by the environment
// variable or the user's settings file (HTTPS only, none built in), and the
// whole way from the setup's Download button through the download of a pack
// from a local HTTPS server, its size check and extraction, to the conversion.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <zip.h>

#include "converter/download/tls_test_server.hpp"
#include "download/packs.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/setup/setup_fixture.hpp"
#include "helper/user_storage.hpp"
#include "setup/setup_services.hpp"

namespace tavik_quil::setup {
namespace {

using tavik::testing_support::LogWatch;
using testing::write_text;

// Sets the download server variable for the test's lifetime, or takes it away.
class ServerVariable {
public:
    // The old value is copied into a string before the variable changes, since the pointer from
    // getenv may not survive setenv or unsetenv. nullopt removes the variable, which differs from
    // setting it to an empty text.
    explicit ServerVariable(const std::optional<std::string>& value) {
        if (const char* old = std::getenv(name())) old_ = old;
        if (value) {
            setenv(name(), value->c_str(), 1);
        } else {
            unsetenv(name());
        }
    }
    // Runs on an early return from a failed ASSERT too, so the next test finds the environment as
    // it was. An empty `old_` means the variable was not set before.
    ~ServerVariable() {
        if (old_) {
            setenv(name(), old_->c_str(), 1);
        } else {
            unsetenv(name());
        }
    }
    // A copy would restore the old value a second time, possibly after another instance had set a
    // new one.
    ServerVariable(const ServerVariable&) = delete;
    ServerVariable& operator=(const ServerVariable&) = delete;

private:
    // The constant's data goes to getenv and setenv as a C string, so it has to end in a null
    // character.
    static const char* name() { return download_server_variable.data(); }
    std::optional<std::string> old_;
};

// A zip archive of exactly `size` bytes: the entries, then a stored entry of padding.
std::string zip_of_size(const std::filesystem::path& file,
                        const std::vector<std::pair<std::string, std::string>>& entries, std::uint64_t size) {
    // Writes the whole archive with that much padding and returns its size on disk. ZIP_TRUNCATE
    // discards what an earlier call wrote.
    const auto write = [&](std::size_t padding) {
        int error = 0;
        zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        // libzip does not copy these buffers and reads them only in zip_close, so `all` has to
        // live until then.
        std::vector<std::pair<std::string, std::string>> all = entries;
        all.emplace_back("padding.bin", std::string(padding, 'p'));
        for (const auto& [name, content] : all) {
            zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            // Stored entries grow by one byte per byte of content. Deflate would shrink the run of
            // 'p' and break the size sum below.
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        zip_close(archive);
        return std::filesystem::file_size(file);
    };
    // The first pass measures the archive with an empty padding entry, the second fills the gap:
    // with 400 bytes bare and 1000 wanted, the padding is 600. `size` must not be below the bare
    // size, as the subtraction is unsigned.
    const std::uintmax_t bare = write(0);
    write(static_cast<std::size_t>(size - bare));
    return tavik::testing_support::read_file(file);
}

class SetupDownload : public testing::SetupTest {};

TEST_F(SetupDownload, TheServerIsNamedByTheVariableElseTheSettingsFileOverHttpsOnly) {
    struct Case {
        const char* what;
        std::optional<std::string> variable;
        std::optional<std::string> file;  // the settings file's download_server
        std::string host;
        bool warned;
    };
    // Spaces around the address, the case of its scheme and a closing slash do not matter, but a
    // path or plain http gives an empty host and a warning. Naming no server gives an empty host
    // without one.
    const Case cases[] = {
        {"nothing named: no server", std::nullopt, std::nullopt, "", false},
        {"the settings file", std::nullopt, "files.example:8443", "files.example:8443", false},
        {"the variable over the file", "packs.example", "files.example", "packs.example", false},
        {"an https address's host", " HTTPS://packs.example/ ", std::nullopt, "packs.example", false},
        {"plain http is refused", "http://packs.example", std::nullopt, "", true},
        {"a path is refused", std::nullopt, "packs.example/packs", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ServerVariable variable(c.variable);
        // Removes the file an earlier row saved, which would otherwise name a server for the rows
        // that have none. It lies in the fixture's scratch user folder.
        std::filesystem::remove(user_data / "settings.json");
        if (c.file) {
            ASSERT_TRUE(tavik::user_storage::save_json(
                            user_data_name, "settings",
                            tavik::json::Value(tavik::json::Object{{std::string(download_server_key), *c.file}}))
                            .ok());
        }
        // The watch has to exist before standard_services(), which reads the variable and the
        // settings and logs the refusal.
        const LogWatch watch;
        EXPECT_EQ(standard_services().download_settings.server_host, c.host);
        EXPECT_EQ(watch.saw(tavik::LogLevel::Warning, "setup: download server '"), c.warned);
    }
}

TEST_F(SetupDownload, TheDownloadButtonFetchesChecksAndExtractsThePacksThenConverts) {
    dravon_converter::testing::TlsTestServer server(root / "server.pem");
    // Set before standard_services() below, which takes the server's host from it.
    const ServerVariable variable(server.host());
    // The game's files and the soundtrack came down before (their packs are marked
    // done); the community assets are on the server at their pack's exact size.
    const std::filesystem::path target = dravon_converter::download::target_dir(user_data);
    ASSERT_TRUE(dravon_converter::sample::write_installation(target).ok());
    const auto table = dravon_converter::download::pack_table(server.host());
    for (const auto& pack : table) {
        // The marker holds the pack's address. With the other packs marked, only the community
        // assets are left to fetch.
        if (pack.name != "zorp_assets.zip") write_text(dravon_converter::download::done_marker(target, pack), pack.address);
    }
    const dravon_converter::DownloadPack& assets = table[1];
    // The pack is picked by its position in the table, so a changed order stops the test here.
    ASSERT_EQ(assets.name, "zorp_assets.zip");
    dravon_converter::testing::ServedFile file;
    file.body = zip_of_size(root / "zorp_assets.zip",
                            {{"cars/misc/carbox1.bmp", "box one"}, {"readme.txt", "not a community asset"}}, assets.size);
    // The download compares the body with the pack's size, so a wrong size would fail the job for
    // a reason this test is not about.
    ASSERT_EQ(file.body.size(), assets.size);
    server.serve("/packs/zorp_assets.zip", file);

    const setup::SetupServices standard = standard_services();
    // Only the download is the real one. The Steam lookup, the folder dialog and the converter
    // stay the fixture's scripted ones, and make_setup has to come after these changes because it
    // hands `services` over.
    services.download = standard.download;
    services.download_settings = standard.download_settings;
    services.download_settings.ca_file = root / "server.pem";  // the local server's own certificate
    add_scene("frontend", true);
    setup::Setup setup = make_setup();
    frame(setup);
    ASSERT_TRUE(std::holds_alternative<ChooseSourceState>(setup.state()));
    // A click is followed by a frame, in which the state machine runs; the download starts only
    // after the second click, the agreement.
    setup.click(SetupAction::Download);
    frame(setup);
    setup.click(SetupAction::AgreeDownload);
    frame(setup);
    ASSERT_TRUE(std::holds_alternative<DownloadingState>(setup.state()));
    // Keeps running frames through the download and the conversion that follows it, and adds a
    // failure if they take over a minute.
    run_job(setup);

    EXPECT_TRUE(std::holds_alternative<DoneState>(setup.state()));
    EXPECT_EQ(tavik::testing_support::read_file(target / "cars/misc/carbox1.bmp"), "box one");
    EXPECT_FALSE(std::filesystem::exists(target / "readme.txt")) << "only the community assets are kept";
    EXPECT_TRUE(std::filesystem::exists(dravon_converter::download::done_marker(target, assets)));
    // The first request is already the community assets, so the marked packs were not asked for
    // before it.
    EXPECT_EQ(server.requests().front(), "GET /packs/zorp_assets.zip");
    // The scripted converter stores its settings under the same mutex.
    std::lock_guard lock(work->mutex);
    ASSERT_TRUE(work->settings.has_value()) << "the downloaded folder was converted";
    EXPECT_EQ(work->settings->game_dir, target);
}

}  // namespace
}  // namespace tavik_quil::setup
