#pragma once
// The game as a new user meets it, in its own program: the real tavik-quil on a
// copy of the shipped project and an empty user data folder, under a fixed
// frame time with an input script and a small window. The helpers that build
// the scripts, start the runs and read back their log and screenshots.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/helper/program_run.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"

namespace tavik_quil::game_run {

inline constexpr int frames_per_second = 60;
inline constexpr int window_width = 320;
inline constexpr int window_height = 180;
// Under a fixed frame time the setup waits for the conversion, so the
// converted front end is up by this frame in every run.
inline constexpr int front_end_frame = 20;
// The player's name; the bots go by the names of their cars.
inline constexpr const char* player_name = "P";

// The events of an input script by frame: keys tapped one after another.
class Script {
public:
    Script& tap(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            text_ += fmt::format("{} key {} down\n{} key {} up\n", frame_, key, frame_ + 2, key);
            frame_ += 4;
        }
        return *this;
    }
    Script& type(const std::string& keys) {
        for (const char c : keys) tap(std::string(1, c));
        return *this;
    }
    Script& wait_until(int frame) {
        frame_ = std::max(frame_, frame);
        return *this;
    }
    Script& wait(int frames) { return wait_until(frame_ + frames); }
    Script& hold(const std::string& key) {
        text_ += fmt::format("{} key {} down\n", frame_, key);
        return *this;
    }
    // A click of the left button at window pixel x, y from the top left.
    Script& click(int x, int y) {
        text_ += fmt::format("{} mouse at {} {}\n{} mouse Left down\n{} mouse Left up\n", frame_, x, y, frame_ + 2,
                             frame_ + 4);
        frame_ += 6;
        return *this;
    }
    // A stick of player `player`'s pad held at `value` (-1 to 1) from this frame on.
    Script& pad_axis(int player, const std::string& axis, float value) {
        text_ += fmt::format("{} pad {} axis {} {}\n", frame_, player, axis, value);
        return *this;
    }
    int frame() const { return frame_; }
    const std::string& text() const { return text_; }

private:
    int frame_ = 8;
    std::string text_;
};

// The setup's first screen offers Steam files, Download, Play the sample and Quit.
inline Script play_the_sample() {
    Script script;
    script.tap("ArrowDown").tap("Enter").wait_until(front_end_frame);
    return script;
}

// The name page takes the typed name; the chosen car's page goes on with
// Enter once it has shown for a second and a half.
inline Script& name_and_car(Script& script, const std::string& name) {
    script.type(name).tap("Enter").tap("Enter").wait(100).tap("Enter");
    return script;
}

struct ProgramRun {
    int exit_code = -1;
    std::string output;  // standard output and error together
    std::filesystem::path folder;
};

inline void write_file(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

// The shipped project as the source tree holds it, without the files a
// conversion into the tree may have left there. Its renderer settings are
// those of a cheap frame on the software renderer: no multisampling, no
// ambient occlusion and no shadow maps.
inline void copy_shipped_project(const std::filesystem::path& to) {
    const std::filesystem::path from = std::filesystem::path(TAVIK_SOURCE_DIR) / "data/projects/tavik-quil/project";
    std::filesystem::create_directories(to);
    for (const char* name : {"boot.scene", "tavik-quil_alpha.png"})
        std::filesystem::copy_file(from / name, to / name, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(from / "ui", to / "ui", std::filesystem::copy_options::recursive);
    std::stringstream project;
    project << std::ifstream(from / "app.project").rdbuf();
    auto file = tavik::json::parse(project.str());
    ASSERT_TRUE(file.ok()) << file.error().to_string();
    tavik::json::Value value = std::move(file).value();
    ASSERT_NE(value.as_object(), nullptr);
    value.as_object()->set("settings", tavik::json::Object{{"rendering", tavik::json::Object{{"msaa", 1},
                                                                                            {"ssao", false},
                                                                                            {"shadow", false}}}});
    write_file(to / "app.project", *tavik::json::to_text(value));
}

// A run's folder, one per test process and run, so that the runs of tests
// started side by side never meet.
inline std::filesystem::path run_folder(const std::string& name) {
    return std::filesystem::temp_directory_path() / "tavik_end_to_end" / std::to_string(getpid()) / name;
}

// The runs' folders go when the test program ends with every test passed.
struct RunFoldersRemoved {
    ~RunFoldersRemoved() {
        if (!::testing::UnitTest::GetInstance()->Passed()) return;
        std::error_code ignored;
        std::filesystem::remove_all(run_folder("").parent_path(), ignored);
    }
};
inline const RunFoldersRemoved run_folders_removed;

// The program in the run's folder with these arguments, its user data in the folder's "user".
inline ProgramRun run_program(ProgramRun run, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), TAVIK_QUIL_PROGRAM);
    const std::vector<std::string> variables = {"TAVIK_USER_DATA_DIR=" + (run.folder / "user").string(),
                                                "HOME=" + (run.folder / "home").string(), "SDL_AUDIODRIVER=dummy"};
    // The tests' own scratch folder is none of the program's business.
    const tavik::testing_support::ProgramOutcome outcome = tavik::testing_support::run_program(
        std::move(arguments), run.folder, run.folder / "output.txt", variables, {"TAVIK_TEST_TMP"});
    run.exit_code = outcome.exit_code;
    run.output = outcome.output;
    return run;
}

// The program from a fresh start in its own folder: a copy of the shipped
// project, an empty user data folder, no Steam, no sound card.
inline ProgramRun run_game(const std::string& name, const Script& script, int frames, int width = window_width,
                    int height = window_height,
                    const std::function<void(const std::filesystem::path&)>& change_project = {}) {
    ProgramRun run;
    run.folder = run_folder(name);
    std::filesystem::remove_all(run.folder);
    copy_shipped_project(run.folder / "quil");
    if (change_project) change_project(run.folder / "quil");
    std::filesystem::create_directories(run.folder / "user");
    std::filesystem::create_directories(run.folder / "home");
    write_file(run.folder / "run.input", script.text());
    if (::testing::Test::HasFatalFailure()) return run;

    return run_program(std::move(run), {"--project", "quil/app.project", "--fixed-dt", "0.0166667", "--frames",
                                        std::to_string(frames), "--input-script", "run.input", "--window-width",
                                        std::to_string(width), "--window-height", std::to_string(height),
                                        "--screenshot", "last.png"});
}

// The log's lines of one level: written to a file, a warning or error line
// begins with its level's word.
inline std::vector<std::string> lines_of_level(const std::string& output, const std::string& word) {
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(word)) found.push_back(line);
    return found;
}
inline std::vector<std::string> error_lines(const std::string& output) { return lines_of_level(output, "error: "); }
inline std::vector<std::string> warning_lines(const std::string& output) { return lines_of_level(output, "warning: "); }

// A frame the run saved (the last one by default) as RGB rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const { return &rgb[std::size_t(3 * (y * width + x))]; }
    // The pixel at the HUD's virtual point x, y of its 480 rows, measured from the left edge.
    const unsigned char* at_hud(float x, float y) const {
        const float scale = static_cast<float>(height) / 480.0f;
        return at(std::clamp(static_cast<int>(x * scale), 0, width - 1), std::clamp(static_cast<int>(y * scale), 0, height - 1));
    }
    // The pixels inside the HUD's virtual rectangle that pass `test`, and all of them.
    std::pair<int, int> count_hud(float x, float y, float w, float h, const std::function<bool(const unsigned char*)>& test) const {
        const float scale = static_cast<float>(height) / 480.0f;
        int passed = 0, all = 0;
        for (int py = static_cast<int>(y * scale); py < static_cast<int>((y + h) * scale); ++py)
            for (int px = static_cast<int>(x * scale); px < static_cast<int>((x + w) * scale); ++px, ++all)
                passed += test(at(px, py)) ? 1 : 0;
        return {passed, all};
    }

    // The distinct colours of the columns [x0, x1).
    std::size_t colours(int x0, int x1) const {
        std::set<std::uint32_t> seen;
        for (int y = 0; y < height; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &rgb[std::size_t(3 * (y * width + x))];
                seen.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
            }
        return seen.size();
    }
};
inline std::optional<Picture> screenshot(const ProgramRun& run, const std::string& file = "last.png") {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load((run.folder / file).c_str(), &width, &height, &channels, 3);
    if (pixels == nullptr) return std::nullopt;
    Picture picture{width, height, std::vector<unsigned char>(pixels, pixels + std::size_t(3 * width * height))};
    stbi_image_free(pixels);
    return picture;
}

// A drawn level shows many colours; a cleared frame, or one with only the
// overlay's flat pictures on it, a handful.
inline constexpr std::size_t drawn_colours = 200;

}  // namespace tavik_quil::game_run
