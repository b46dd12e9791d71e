// The real program on a first start: a read-only project folder and an empty
// user data folder, no Steam and no folder dialog; the player picks "Play the
// sample" with the keys, the sample is converted into the user data folder and
// the converted front end loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/helper/program_run.hpp"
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

}  // namespace
}  // namespace tavik_quil::setup
