// The real program on a copy of the shipped project, which lists only its boot
// scene: a first start that plays the sample and the starts after it name no
// scene that was never converted, a converted scene whose file is gone is
// warned about, and a deleted boot scene leaves neither the setup nor the
// front end behind a blank screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image.h>

#include "engine/helper/program_run.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "game/helper/game_run.hpp"

namespace tavik_quil::setup {
namespace {

constexpr const char* missing_scenes_warning = "linked scene files are not there";

using game_run::copy_shipped_project;
using game_run::write_file;

// A folder with the project copy "quil", an empty user data folder and home.
std::filesystem::path start_folder(const std::string& name) {
    const auto folder = tavik::testing_support::scratch_folder(name);
    copy_shipped_project(folder / "quil");
    std::filesystem::create_directories(folder / "user");
    std::filesystem::create_directories(folder / "home");
    return folder;
}

// The program on the copy for `frames` frames of a fixed time step, in a 640 by
// 480 window, with no Steam, no sound card and no folder dialog; the last frame in shot.png.
std::string run_game(const std::filesystem::path& folder, int frames, const std::string& script = "") {
    write_file(folder / "run.input", script);
    const tavik::testing_support::ProgramOutcome outcome = tavik::testing_support::run_program(
        {TAVIK_QUIL_PROGRAM, "--project", "quil/app.project", "--frames", std::to_string(frames), "--fixed-dt",
         "0.0166667", "--input-script", "run.input", "--window-width", "640", "--window-height", "480",
         "--screenshot", "shot.png"},
        folder, folder / "output.txt",
        {"TAVIK_USER_DATA_DIR=" + (folder / "user").string(), "HOME=" + (folder / "home").string(),
         "PATH=/nonexistent", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
    return outcome.output;
}

// The choice of source is the first screen: Steam files, Download (no server), Play the sample, Quit.
const std::string play_the_sample = "8 key ArrowDown down\n9 key ArrowDown up\n10 key Enter down\n11 key Enter up\n";

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const { return &rgb[std::size_t(3 * (y * width + x))]; }
    std::size_t colours() const {
        std::set<std::uint32_t> seen;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            seen.insert(std::uint32_t(rgb[i]) << 16 | std::uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
        return seen.size();
    }
};

std::optional<Picture> screenshot(const std::filesystem::path& folder) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load((folder / "shot.png").c_str(), &width, &height, &channels, 3);
    if (pixels == nullptr) return std::nullopt;
    Picture picture{width, height, std::vector<unsigned char>(pixels, pixels + std::size_t(3) * width * height)};
    stbi_image_free(pixels);
    return picture;
}

// The front end's room fills the view with many colours; a cleared frame, or
// the overlay's flat pictures alone, show a handful.
constexpr std::size_t drawn_colours = 200;

TEST(SetupProgram, TheShippedProjectNamesOnlyTheConvertedScenesAndAGoneOneIsWarnedAbout) {
    const auto folder = start_folder("shipped_start");
    const std::string first = run_game(folder, 40, play_the_sample);
    EXPECT_NE(first.find("setup: converted ("), std::string::npos) << first;
    EXPECT_NE(first.find("scene 'frontend' loaded"), std::string::npos) << first;
    EXPECT_EQ(first.find(missing_scenes_warning), std::string::npos) << first;

    const std::string again = run_game(folder, 20);
    EXPECT_NE(again.find("scene 'frontend' loaded"), std::string::npos) << again;
    EXPECT_EQ(again.find(missing_scenes_warning), std::string::npos) << again;

    std::filesystem::remove(folder / "quil" / "garden1_reversed.scene");
    const std::string gone = run_game(folder, 20);
    EXPECT_NE(gone.find("1 linked scene files are not there (yet) - empty until their files exist: "
                        "quil/garden1_reversed.scene"),
              std::string::npos)
        << gone;
    EXPECT_NE(gone.find("setup: convert - 1 scenes are missing (garden1_reversed)"), std::string::npos) << gone;
}

// A deleted boot scene on the converted sample: the log names its file and the
// setup starts without it, which finds the converted files and shows the front end.
TEST(SetupProgram, WithoutTheBootSceneTheConvertedFrontEndStillComesUp) {
    const auto folder = start_folder("no_boot_converted");
    run_game(folder, 40, play_the_sample);
    std::filesystem::remove(folder / "quil" / "boot.scene");
    const std::string output = run_game(folder, 30);
    EXPECT_NE(output.find("setup: the boot scene quil/boot.scene is missing or did not load - starting without it"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("scene 'frontend' loaded"), std::string::npos) << output;
    const std::optional<Picture> picture = screenshot(folder);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    EXPECT_GT(picture->colours(), drawn_colours) << "the front end's room is drawn";
}

// A first start whose boot scene is deleted, or no scene file (the opening
// drops it, and the project has no scene left): the log names it, and the
// setup asks where the game's files are.
TEST(SetupProgram, AFirstStartWithoutABootSceneShowsTheChoiceOfSource) {
    struct Case {
        const char* name;
        const char* contents;  // nullptr: deleted
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"deleted", nullptr, {"setup: the boot scene quil/boot.scene is missing or did not load - starting without it"}},
        {"broken", "not a scene",
         {"failed to parse scene 'quil/boot.scene'",
          "setup: the project quil/app.project has no scene to show - starting without the boot scene"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = start_folder(std::string("no_boot_first_") + c.name);
        if (c.contents == nullptr) {
            std::filesystem::remove(folder / "quil" / "boot.scene");
        } else {
            write_file(folder / "quil" / "boot.scene", c.contents);
        }
        const std::string output = run_game(folder, 20);
        for (const std::string& line : c.logged) EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
        EXPECT_NE(output.find("setup: convert - First start"), std::string::npos) << output;
        const std::optional<Picture> picture = screenshot(folder);
        ASSERT_TRUE(picture.has_value()) << "no screenshot";
        // The first of the four buttons is selected and filled; the last (Quit) is not.
        const unsigned char* steam_files = picture->at(55, 345);
        const unsigned char* quit = picture->at(475, 345);
        EXPECT_EQ((std::vector<int>{steam_files[0], steam_files[1], steam_files[2]}), (std::vector<int>{28, 44, 144}));
        EXPECT_EQ((std::vector<int>{quit[0], quit[1], quit[2]}), (std::vector<int>{12, 12, 20}));
    }
}

}  // namespace
}  // namespace tavik_quil::setup
