// The real program on a first start: a read-only project folder and an empty
// user data folder, no Steam and no folder dialog; the player picks "Play the
// sample" with the keys, the sample is converted into the user data folder and
// the converted front end loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image.h>

#include "engine/helper/program_run.hpp"
#include "engine/state/resources/picture_bytes.hpp"
#include "engine/helper/scratch_folder.hpp"

namespace tavik_quil::setup {
namespace {

void write_file(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

// The program's exit code and its output, run in `folder` with the variables replaced.
std::pair<int, std::string> run_in(const std::filesystem::path& folder, std::vector<std::string> arguments,
                                   const std::vector<std::string>& variables) {
    const tavik::testing_support::ProgramOutcome outcome =
        tavik::testing_support::run_program(std::move(arguments), folder, folder / "output.txt", variables);
    return {outcome.exit_code, outcome.output};
}

TEST(SetupProgram, AScriptedPlayTheSampleConvertsAndTheFrontEndLoads) {
    const auto folder = tavik::testing_support::scratch_folder("setup_program");
    // A project found relative to the working folder, whose folder can not take the converted files.
    const auto project = folder / "firstrun";
    std::filesystem::create_directories(project);
    write_file(project / "assets", "not a folder");
    write_file(project / "boot.scene", R"({"name": "boot", "active": true, "objects": []})");
    write_file(project / "app.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "First run", "version": "1", "author": "", "description": "", "license": "", "url": "",
                    "build": 1},
        "scenes": [{"path": "boot.scene", "active": true}, {"path": "frontend.scene", "active": false},
                   {"path": "cars.scene", "active": false}, {"path": "garden1.scene", "active": false},
                   {"path": "nhood1.scene", "active": false}]})");
    std::filesystem::create_directories(folder / "user");
    std::filesystem::create_directories(folder / "home");
    // The choice of source is the first screen: Steam files, Download (no server), Play the sample, Quit.
    write_file(folder / "run.input", "8 key ArrowDown down\n9 key ArrowDown up\n10 key Enter down\n11 key Enter up\n");

    const auto [exit_code, output] =
        run_in(folder,
               {TAVIK_QUIL_PROGRAM, "--project", "firstrun/app.project", "--frames", "120", "--fixed-dt", "0.02",
                "--input-script", "run.input"},
               {"TAVIK_USER_DATA_DIR=" + (folder / "user").string(), "HOME=" + (folder / "home").string(),
                "PATH=/nonexistent"});
    EXPECT_EQ(exit_code, 0) << output;
    const std::filesystem::path converted = folder / "user" / "tavik-quil" / "firstrun";
    EXPECT_NE(output.find("setup: converted files in the user data folder " + converted.string()), std::string::npos)
        << output;
    EXPECT_NE(output.find("setup: converted ("), std::string::npos) << output;
    EXPECT_NE(output.find("scene 'frontend' loaded"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(converted / "frontend.scene"));
    EXPECT_TRUE(std::filesystem::exists(converted / "assets" / "convert.log"));
}

// A project whose folder can not take the converted files, for a first start in `folder`.
void write_first_run_project(const std::filesystem::path& folder) {
    const auto project = folder / "firstrun";
    std::filesystem::create_directories(project);
    write_file(project / "assets", "not a folder");
    write_file(project / "boot.scene", R"({"name": "boot", "active": true, "objects": []})");
    write_file(project / "app.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "First run", "version": "1", "author": "", "description": "", "license": "", "url": "",
                    "build": 1},
        "scenes": [{"path": "boot.scene", "active": true}, {"path": "frontend.scene", "active": false}]})");
    std::filesystem::create_directories(folder / "user");
    std::filesystem::create_directories(folder / "home");
}

// The colour at a point of the setup's 640 by 480 screen, fitted into the 1920 by 1080 window.
std::array<int, 3> setup_pixel(const std::filesystem::path& shot, float x, float y) {
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
    if (pixels == nullptr) {
        ADD_FAILURE() << "no screenshot " << shot;
        return {};
    }
    const float scale = static_cast<float>(height) / 480.0f;
    const int px = static_cast<int>((static_cast<float>(width) - 640.0f * scale) / 2.0f + x * scale);
    const int py = static_cast<int>(y * scale);
    const unsigned char* at = pixels + 3 * (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + px);
    const std::array<int, 3> colour{at[0], at[1], at[2]};
    stbi_image_free(pixels);
    return colour;
}

// Escape on the choice of source, or a Backspace once too often after a typed
// folder that holds no game, asks "Really Quit?" with No selected: the program
// runs on to its last frame, which shows the question's two buttons.
TEST(SetupProgram, AKeyThatWouldQuitAsksFirst) {
    struct Case {
        const char* name;
        std::string script;
    };
    const std::vector<Case> cases{
        {"escape", "8 key Escape down\n9 key Escape up\n"},
        // Steam files (none) open the typed prompt; "x" is no game folder; then two Backspaces.
        {"backspace", "8 key Enter down\n9 key Enter up\n20 key X down\n21 key X up\n24 key Enter down\n"
                      "25 key Enter up\n30 key Backspace down\n31 key Backspace up\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = tavik::testing_support::scratch_folder(std::string("setup_quit_") + c.name);
        write_first_run_project(folder);
        write_file(folder / "run.input", c.script);
        const auto [exit_code, output] =
            run_in(folder,
                   {TAVIK_QUIL_PROGRAM, "--project", "firstrun/app.project", "--frames", "50", "--fixed-dt", "0.02",
                    "--input-script", "run.input", "--screenshot", "shot.png"},
                   {"TAVIK_USER_DATA_DIR=" + (folder / "user").string(), "HOME=" + (folder / "home").string(),
                    "PATH=/nonexistent"});
        EXPECT_EQ(exit_code, 0) << output;
        // Two buttons: Yes at 185..315, No (selected, filled) at 325..455; 340 lies inside the third
        // of the four buttons of the choice of source, which is not filled.
        EXPECT_EQ(setup_pixel(folder / "shot.png", 340.0f, 345.0f), (std::array<int, 3>{28, 44, 144}));
        EXPECT_EQ(setup_pixel(folder / "shot.png", 200.0f, 345.0f), (std::array<int, 3>{12, 12, 20}));
    }
}

// A killed first conversion left the converted loading picture but no record of
// a finished run: the screen shows the project's own picture, not that one.
TEST(SetupProgram, AfterAKilledConversionTheProjectsOwnPictureIsShown) {
    const auto folder = tavik::testing_support::scratch_folder("setup_killed_picture");
    const auto project = folder / "firstrun";
    std::filesystem::create_directories(project / "ui");
    std::filesystem::create_directories(project / "assets" / "gfx");
    write_file(project / "boot.scene", R"({"name": "boot", "active": true, "objects": []})");
    write_file(project / "app.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "First run", "version": "1", "author": "", "description": "", "license": "", "url": "",
                    "build": 1},
        "scenes": [{"path": "boot.scene", "active": true}, {"path": "frontend.scene", "active": false}]})");
    const auto write_picture = [](const std::filesystem::path& path, std::uint8_t fill) {
        const std::vector<std::uint8_t> bytes = tavik::testing_support::png_bytes(8, 8, 4, fill);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    };
    write_picture(project / "ui" / "loading.png", 250);
    write_picture(project / "assets" / "gfx" / "loading_front.png", 40);
    std::filesystem::create_directories(folder / "user");
    std::filesystem::create_directories(folder / "home");
    const auto [exit_code, output] =
        run_in(folder,
               {TAVIK_QUIL_PROGRAM, "--project", "firstrun/app.project", "--frames", "20", "--fixed-dt", "0.02",
                "--screenshot", "shot.png"},
               {"TAVIK_USER_DATA_DIR=" + (folder / "user").string(), "HOME=" + (folder / "home").string(),
                "PATH=/nonexistent"});
    EXPECT_EQ(exit_code, 0) << output;
    // A corner of the picture's place, clear of the logo and the panels.
    const std::array<int, 3> corner = setup_pixel(folder / "shot.png", 20.0f, 20.0f);
    EXPECT_GT(corner[0], 200) << corner[0] << " " << corner[1] << " " << corner[2];
}

// The first screen with the shipped project's pictures: under the dialog's
// title and lines the background shows only its blue gradient (through the
// panel), none of the picture's lettering, so every line reads on a plain ground.
TEST(SetupProgram, TheDialogsLinesStandOnAPlainGroundOfTheShippedPicture) {
    const auto folder = tavik::testing_support::scratch_folder("setup_dialog_ground");
    write_first_run_project(folder);
    const std::filesystem::path shipped = std::filesystem::path(TAVIK_SOURCE_DIR) / "data/projects/tavik-quil/project";
    std::filesystem::create_directories(folder / "firstrun" / "ui");
    for (const char* name : {"ui/font.png", "ui/loading.png", "tavik-quil_alpha.png"})
        std::filesystem::copy_file(shipped / name, folder / "firstrun" / name,
                                   std::filesystem::copy_options::overwrite_existing);
    const auto [exit_code, output] =
        run_in(folder,
               {TAVIK_QUIL_PROGRAM, "--project", "firstrun/app.project", "--frames", "5", "--fixed-dt", "0.02",
                "--window-width", "640", "--window-height", "480", "--screenshot", "shot.png"},
               {"TAVIK_USER_DATA_DIR=" + (folder / "user").string(), "HOME=" + (folder / "home").string(),
                "PATH=/nonexistent"});
    ASSERT_EQ(exit_code, 0) << output;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load((folder / "shot.png").c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no screenshot";
    ASSERT_EQ(width, 640);
    const auto at = [&](int x, int y) {
        const unsigned char* p = pixels + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The panel from (40, 150); its title, then its lines from y 204, above the buttons at y 340. The
    // lines are light blue and the gradient is blue: warm or grey pixels are the picture's lettering.
    const auto is_yellow = [](const std::array<int, 3>& c) { return c[0] > c[2] + 30; };
    int yellow = 0, grey = 0, subtitle = 0;
    for (int y = 150; y < 336; ++y)
        for (int x = 44; x < 596; ++x) {
            const std::array<int, 3> c = at(x, y);
            yellow += is_yellow(c);
            grey += y >= 195 && c[0] >= c[2] - 8 && (3 * c[0] + 6 * c[1] + c[2]) / 10 > 30;
        }
    // The picture's yellow subtitle stands between the logo and the panel.
    for (int y = 126; y < 150; ++y)
        for (int x = 44; x < 596; ++x) subtitle += is_yellow(at(x, y));
    stbi_image_free(pixels);
    EXPECT_GT(subtitle, 200) << "the shipped picture is shown";
    EXPECT_EQ(yellow, 0) << "yellow lettering under the dialog";
    EXPECT_EQ(grey, 0) << "grey lettering or tiles under the dialog's lines";
}

}  // namespace
}  // namespace tavik_quil::setup
