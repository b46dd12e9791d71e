// The game's program at its start, as a user or a file manager starts it: the
// version, a --project file that is not there, a machine without a display or
// without OpenGL 4.5 core, and edit mode from the command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/helper/game_run.hpp"

namespace tavik_quil {
namespace {

namespace fs = std::filesystem;
using game_run::ProgramRun;

// A run's folder with a copy of the shipped project "quil", an empty user data folder and home.
ProgramRun prepared(const std::string& name) {
    ProgramRun run;
    run.folder = game_run::run_folder(name);
    fs::remove_all(run.folder);
    game_run::copy_shipped_project(run.folder / "quil");
    fs::create_directories(run.folder / "user");
    fs::create_directories(run.folder / "home");
    return run;
}

ProgramRun run_with(const std::string& name, std::vector<std::string> arguments,
                    const std::vector<std::string>& variables = {}, const std::vector<std::string>& left_out = {}) {
    ProgramRun run = prepared(name);
    arguments.insert(arguments.begin(), TAVIK_QUIL_PROGRAM);
    std::vector<std::string> all = {"TAVIK_USER_DATA_DIR=" + (run.folder / "user").string(),
                                    "HOME=" + (run.folder / "home").string(), "SDL_AUDIODRIVER=dummy"};
    all.insert(all.end(), variables.begin(), variables.end());
    const auto outcome = tavik::testing_support::run_program(std::move(arguments), run.folder,
                                                             run.folder / "output.txt", all, left_out);
    run.exit_code = outcome.exit_code;
    run.output = outcome.output;
    return run;
}

// What ends a start early ends it with its own code and the reason in words:
// never a signal (abort, a core dump), never success.
TEST(StartupProgram, AStartThatCanNotGoOnSaysWhyAndEndsWithItsCode) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> variables;
        std::vector<std::string> left_out;
        int exit_code;
        std::string said;
    };
    const std::vector<std::string> short_run = {"--frames", "5", "--window-width", "64", "--window-height", "64"};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.end(), short_run.begin(), short_run.end());
        return more;
    };
    const Case cases[] = {
        {"version", {"--version"}, {}, {}, 0, "tavik-quil " TAVIK_VERSION "\n"},
        {"missing_project", with({"--project", "gone/app.project"}), {}, {}, 2,
         "tavik-quil: --project: no project file at "},
        {"no_display", with({}), {"SDL_VIDEODRIVER=x11"}, {"DISPLAY", "WAYLAND_DISPLAY"}, 1,
         "error: window: can not reach a display: "},
        {"no_gl45", with({"--project", "quil/app.project"}), {"MESA_GL_VERSION_OVERRIDE=3.3"}, {}, 1,
         "OpenGL 4.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = run_with(std::string("start_") + c.name, c.arguments, c.variables, c.left_out);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("fatal"), std::string::npos) << run.output;
    }
}

// A bare ".project" argument, as a file manager passes it, keeps the engine's
// way: what is not there opens nothing, and the program goes on.
TEST(StartupProgram, ABareProjectArgumentThatIsNotThereGoesOn) {
    const ProgramRun run = run_with("bare_project", {"gone.project", "--frames", "3", "--window-width", "64",
                                                     "--window-height", "64"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
}

// --edit-mode holds the game as F9 does: the game has started under it (the
// setup's screen is up), not the boot scene's sky alone.
TEST(StartupProgram, EditModeFromTheCommandLineHoldsTheStartedGame) {
    const auto picture_of = [](const std::string& name, bool edit_mode) {
        std::vector<std::string> arguments = {"--project", "quil/app.project", "--fixed-dt", "0.0166667",
                                              "--frames", "20", "--window-width", "320", "--window-height", "180",
                                              "--screenshot", "last.png"};
        if (edit_mode) arguments.push_back("--edit-mode");
        const ProgramRun run = run_with(name, arguments);
        EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_NE(run.output.find("setup: project folder"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("edit mode: on") != std::string::npos, edit_mode) << run.output;
        return game_run::screenshot(run);
    };
    const auto playing = picture_of("edit_mode_off", false);
    const auto editing = picture_of("edit_mode_on", true);
    ASSERT_TRUE(playing && editing);
    ASSERT_EQ(playing->rgb.size(), editing->rgb.size());
    std::size_t same = 0;
    for (std::size_t i = 0; i < playing->rgb.size(); i += 3)
        same += std::equal(playing->rgb.begin() + std::ptrdiff_t(i), playing->rgb.begin() + std::ptrdiff_t(i + 3),
                           editing->rgb.begin() + std::ptrdiff_t(i))
                    ? 1
                    : 0;
    EXPECT_GT(double(same) / double(playing->rgb.size() / 3), 0.9) << "edit mode shows the setup's screen too";
}

}  // namespace
}  // namespace tavik_quil
