// The real program: tavik-quil runs the game's App on the shipped project.

#include <gtest/gtest.h>

#include <filesystem>
#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image.h>

#include "engine/helper/program_run.hpp"
#include "helper/json/write.hpp"
#include "state/scene/camera_json.hpp"

namespace tavik_quil {
namespace {

using ProgramRun = tavik::testing_support::ProgramOutcome;

std::filesystem::path scratch_folder(const std::string& name = "shipped") {
    const char* base = std::getenv("TAVIK_TEST_TMP");
    const auto folder = std::filesystem::path(base != nullptr ? base : "/tmp") / "tavik_quil_program_test" / name;
    std::filesystem::create_directories(folder);
    return folder;
}

// Runs the program with its save in the folder, not the user's, on SDL's
// dummy sound driver: a machine without a sound card would have it log its
// "audio device not found" error, which these tests do not look for.
ProgramRun run_game(const std::filesystem::path& folder, std::vector<std::string> options) {
    options.insert(options.begin(), TAVIK_QUIL_PROGRAM);
    return tavik::testing_support::run_program(
        std::move(options), std::filesystem::current_path(), folder / "output.txt",
        {"TAVIK_USER_DATA_DIR=" + (folder / "user").string(), "SDL_AUDIODRIVER=dummy"});
}

void write_file(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

// The middle pixel of a run's last frame, showing a project of one scene: a
// square glowing red (x 0.2 to 0.7, y 0.3 to 0.8 at z = 0) with the given tags
// and extras, and a camera looking straight at its middle.
std::array<int, 3> middle_pixel(const std::string& name, const std::string& tags, const std::string& extras) {
    const auto folder = scratch_folder(name);
    std::filesystem::copy_file(std::filesystem::path(TAVIK_SOURCE_DIR) / "tests/data/gltf/camera_square.glb",
                               folder / "camera_square.glb", std::filesystem::copy_options::overwrite_existing);
    tavik::CameraData view;
    view.eye_pos = {0.45f, 0.55f, 3};
    view.dir = {0, 0, -1};
    view.fovy = 0.6f;
    const std::string camera = *tavik::json::to_text(tavik::json::to_value(view), {.pretty = false});
    write_file(folder / "level.scene", R"({"name": "level", "objects": [
        {"name": "square", "source": "camera_square.glb", "options": {}, "position": [0, 0, 0],
         "rotation": [0, 0, 0], "scale": [1, 1, 1], "tags": )" + tags + R"(, "extras": )" + extras + R"(}],
        "cameras": [{"id": 0, "uuid": "c", "name": "viewer", "enabled": true, "data": )" + camera +
                                                R"(, "tags": {}, "node": ""}]})");
    write_file(folder / "level.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "Level", "version": "1", "author": "", "description": "", "license": "", "url": "",
                    "build": 1},
        "scenes": [{"path": "level.scene", "active": true}]})");
    const auto shot = folder / "shot.png";
    const ProgramRun run = run_game(folder, {"--project", (folder / "level.project").string(), "--frames", "20",
                                             "--fixed-dt", "0.016", "--screenshot", shot.string()});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("scene 'level' loaded"), std::string::npos) << run.output;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
    if (pixels == nullptr) {
        ADD_FAILURE() << "no screenshot";
        return {};
    }
    const unsigned char* middle = pixels + 3 * ((height / 2) * width + width / 2);
    const std::array<int, 3> colour = {middle[0], middle[1], middle[2]};
    stbi_image_free(pixels);
    return colour;
}

// Thirty frames on the shipped project: the game's App starts (not the
// engine's demo) and nothing is logged as an error.
TEST(Program, RunsTheGamesAppOnTheShippedProject) {
    const ProgramRun run = run_game(scratch_folder(), {"--frames", "30"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("game started"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("editor project: Tavik-Quil"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("save: loaded for 'Tavik-Quil'"), std::string::npos) << run.output;
    // Written to a file, the log carries no colour codes and begins each error line with its word.
    EXPECT_EQ(run.output.find("\x1b["), std::string::npos);
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) EXPECT_FALSE(line.starts_with("error: ")) << line;
}

// A water object of a loaded level turns blue and translucent; a plain object
// keeps its red glow.
TEST(Program, AWaterObjectOfALoadedLevelTurnsBlueAndTranslucent) {
    const std::array<int, 3> plain = middle_pixel("plain", "[]", "{}");
    const std::array<int, 3> water = middle_pixel("water", R"(["dravon_object"])", R"({"dravon_object_type": 6})");
    EXPECT_GT(plain[0], 200);
    EXPECT_LT(plain[1], 40);
    // Blue-tinted and blended over the bluish background: green and blue rise well above the red glow's.
    EXPECT_GT(water[1], plain[1] + 60) << water[0] << " " << water[1] << " " << water[2];
    EXPECT_GT(water[2], plain[2] + 60) << water[0] << " " << water[1] << " " << water[2];
}

}  // namespace
}  // namespace tavik_quil
