// The game as a package installs it: `cmake --install` into a fresh prefix,
// the installed program started from a folder of its own with no path of the
// checkout or the build, its shipped files read only as a system install
// leaves them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/helper/program_run.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "game/helper/game_run.hpp"

namespace tavik_quil {
namespace {

namespace fs = std::filesystem;

// Takes the write permission off a tree and gives it back when it goes, so the
// scratch folder can be removed again.
class ReadOnlyTree {
public:
    explicit ReadOnlyTree(fs::path root) : root_(std::move(root)) { set(false); }
    ~ReadOnlyTree() { set(true); }
    ReadOnlyTree(const ReadOnlyTree&) = delete;
    ReadOnlyTree& operator=(const ReadOnlyTree&) = delete;

private:
    void set(bool writable) const {
        const auto change = writable ? fs::perm_options::add : fs::perm_options::remove;
        const auto bits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        fs::permissions(root_, bits, change);
        for (const auto& entry : fs::recursive_directory_iterator(root_)) fs::permissions(entry.path(), bits, change);
    }
    fs::path root_;
};

// The installed tree is large: it goes when the test has passed (after its
// write permission is back).
struct RemovedOnSuccess {
    fs::path folder;
    ~RemovedOnSuccess() {
        std::error_code ignored;
        if (!::testing::Test::HasFailure()) fs::remove_all(folder, ignored);
    }
};

fs::path install_into(const fs::path& prefix, const fs::path& folder) {
    const auto installed = tavik::testing_support::run_program(
        {TAVIK_CMAKE_COMMAND, "--install", TAVIK_BUILD_DIR, "--prefix", prefix.string(), "--component", "runtime",
         "--strip"},
        folder,
        folder / "install.txt");
    EXPECT_EQ(installed.exit_code, 0) << installed.output;
    return prefix / "bin" / "tavik-quil";
}

// Installed, the game starts on its shipped project from anywhere, plays the
// sample into the user data folder (its own folder is read only) and shows the
// converted front end.
TEST(InstalledProgram, StartsFromAnywhereAndPlaysTheSampleIntoTheUserDataFolder) {
    const fs::path folder = tavik::testing_support::scratch_folder("installed");
    const RemovedOnSuccess removed{folder};
    const fs::path program = install_into(folder / "prefix", folder);
    ASSERT_TRUE(fs::is_regular_file(program));
    for (const char* file : {"bin/tavik-quil-convert", "share/tavik/resources/shader/base.glsl",
                             "share/tavik-quil/project/app.project", "share/tavik-quil/project/ui/font.png",
                             "share/doc/tavik-quil/LICENSE", "share/doc/tavik-quil/NOTICES.md",
                             "share/applications/tavik-quil.desktop", "share/icons/hicolor/256x256/apps/tavik-quil.png"})
        EXPECT_TRUE(fs::is_regular_file(folder / "prefix" / file)) << file;
    // As a system install leaves it: the shipped project's folder takes no converted
    // files (an "assets" that is no folder stops even a root user), and nothing is writable.
    game_run::write_file(folder / "prefix/share/tavik-quil/project/assets", "not a folder");
    const ReadOnlyTree installed(folder / "prefix");

    fs::create_directories(folder / "run");
    game_run::write_file(folder / "run" / "run.input", game_run::play_the_sample().text());
    const auto run = tavik::testing_support::run_program(
        {program.string(), "--frames", "40", "--fixed-dt", "0.0166667", "--input-script", "run.input",
         "--window-width", "320", "--window-height", "180", "--screenshot", "last.png"},
        folder / "run", folder / "run" / "output.txt",
        {"TAVIK_USER_DATA_DIR=" + (folder / "user").string(), "HOME=" + (folder / "home").string(),
         "PATH=/nonexistent", "SDL_AUDIODRIVER=dummy"},
        {"TAVIK_TEST_TMP", "TAVIK_QUIL_DATA_DIR"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("setup: converted files in the user data folder " +
                              (folder / "user" / "tavik-quil" / "project").generic_string()),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("scene 'frontend' loaded"), std::string::npos) << run.output;
    EXPECT_EQ(game_run::error_lines(run.output), std::vector<std::string>{}) << run.output;
    game_run::ProgramRun shot;
    shot.folder = folder / "run";
    const auto picture = game_run::screenshot(shot);
    ASSERT_TRUE(picture) << "no screenshot";
    EXPECT_GT(picture->colours(0, picture->width), game_run::drawn_colours) << "the front end's room is drawn";
}

}  // namespace
}  // namespace tavik_quil
