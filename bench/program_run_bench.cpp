// The game program's own start and a race's memory, measured on runs of
// `tavik-quil` (the program beside this benchmark in the build folder) on
// the converted sample, shown on the caller's display (run under xvfb-run,
// from any folder). The start to the front end: the shipped project
// opened over the sample's folder for two frames under --fixed-dt; the first
// waits for the boot scene and the front end to load (whether it also draws
// the front end depends on when the load ends), the second draws it. The
// race: garden1 as the active scene, which races at once (8 cars), for 120
// frames; its log must show the race screen entered. The main
// thread's CPU comes from its /proc entry, read before the ended child is
// reaped; the whole program's CPU (every thread: the software renderer's
// too) and its peak resident memory from the rusage that wait4 reports.
// Goals: the start's main thread at most 0.3 s of CPU, the race's peak at
// most 250 MB.
//
// The drawn game's frame rate at 1280x720 on the display's renderer (llvmpipe
// under xvfb-run): the front end and the race each run for 600 frames with the
// swap clock preloaded (tavik_swap_clock.so beside this benchmark), which notes
// the time of every buffer swap; a frame's time is the gap between two swaps,
// and the figure is the median of the last 500, so the start and the loads
// drop out. The reference is the peer racer measured the same way on the same
// machine: its median race frame of 99 ms. Each run has an empty data folder
// of its own, so it plays with no save: a new player's settings. Goals: the
// race at most the peer's frame time, the front end at least twice the race's
// rate. Beside them, the front end of a player who chose Low shadows: on a
// software renderer the room is then drawn with the race's settings.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "converted_sample.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* race_scene = "garden1.scene";

struct ProgramRun {
    double main_thread_cpu_s = 0.0;
    double process_cpu_s = 0.0;
    double peak_mb = 0.0;
    double wall_s = 0.0;
    int status = -1;
};

// User and system time of one thread from its stat line, in seconds.
std::optional<double> thread_cpu_seconds(pid_t pid) {
    std::ifstream in(fmt::format("/proc/{}/task/{}/stat", pid, pid));
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The command name stands in parentheses and may hold blanks: count the fields after it.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) ticks += std::stod(field);
        if (index == 15) return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return std::nullopt;
}

// Runs the program with its standard output into `output` (or nowhere), with
// `extra_environment` ("NAME=value" each) beside this process's own.
std::optional<ProgramRun> run_program(const std::vector<std::string>& arguments, const fs::path& output = "/dev/null",
                                      const std::vector<std::string>& extra_environment = {}) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // An extra entry takes the place of this process's entry of the same name.
    const auto overridden = [&](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        return std::any_of(extra_environment.begin(), extra_environment.end(),
                           [&](const std::string& extra) { return extra.starts_with(name); });
    };
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!overridden(*entry)) envp.push_back(*entry);
    for (const std::string& entry : extra_environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto started = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::nullopt;
    ProgramRun run;
    // Waited for without reaping, so that the main thread's entry is still there.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) return std::nullopt;
    run.main_thread_cpu_s = thread_cpu_seconds(pid).value_or(-1.0);
    rusage usage{};
    if (wait4(pid, &run.status, 0, &usage) != pid) return std::nullopt;
    run.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.process_cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return run;
}

// The sample's folder with the shipped project and boot scene, and a project
// of the same scenes and garden1, which is its active one.
const fs::path* prepared_sample() {
    const fs::path* sample = tavik::bench::converted_sample_with_shipped_project();
    if (!sample) return nullptr;
    std::ifstream in(*sample / "app.project");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto project = tavik::json::parse(text);
    if (!project) return nullptr;
    tavik::json::Object* root = project->as_object();
    tavik::json::Value* scenes = root ? root->find("scenes") : nullptr;
    tavik::json::Array* list = scenes ? scenes->as_array() : nullptr;
    if (!list) return nullptr;
    // The shipped project lists only its boot scene (the setup links the
    // others), so garden1 is added to the list.
    bool listed = false;
    for (tavik::json::Value& scene : *list) {
        tavik::json::Object* entry = scene.as_object();
        const tavik::json::Value* path = entry ? entry->find("path") : nullptr;
        if (!path || !path->as_string()) return nullptr;
        const bool active = *path->as_string() == race_scene;
        listed = listed || active;
        entry->set("active", tavik::json::Value(active));
    }
    if (!listed) {
        list->push_back(tavik::json::Value(tavik::json::Object{{"path", race_scene}, {"active", true}}));
    }
    auto written = tavik::json::to_text(*project);
    if (!written) return nullptr;
    std::ofstream(*sample / "race.project") << *written;
    return sample;
}

// The program beside this benchmark, or none with the reason given to `state`.
std::optional<fs::path> program_to_run(benchmark::State& state) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "tavik-quil";
    if (fs::exists(program) && std::getenv("DISPLAY")) return program;
    state.SkipWithError("no tavik-quil beside the benchmark, or no display (run under xvfb-run)");
    return std::nullopt;
}

// The prepared sample, or none with the reason given to `state`.
const fs::path* sample_to_run(benchmark::State& state) {
    const fs::path* sample = prepared_sample();
    if (!sample) state.SkipWithError("no converted sample or shipped project");
    return sample;
}

void BM_ProgramStartToTheFrontEndAndARace(benchmark::State& state) {
    const std::optional<fs::path> found = program_to_run(state);
    if (!found) return;
    const fs::path& program = *found;
    const fs::path* sample = sample_to_run(state);
    if (!sample) return;
    std::optional<ProgramRun> start, race;
    const fs::path race_log = *sample / "race.log";
    for (auto _ : state) {
        start = run_program({program.string(), "--project", (*sample / "app.project").string(), "--frames", "2",
                             "--fixed-dt", "0.0166667"});
        race = run_program({program.string(), (*sample / "race.project").string(), "--frames", "120", "--fixed-dt",
                            "0.0166667"},
                           race_log);
    }
    if (!start || !race || start->status != 0 || race->status != 0) {
        state.SkipWithError("a run of tavik-quil failed");
        return;
    }
    // A project whose active scene is not there opens the front end instead: no race measured.
    std::ifstream log(race_log);
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (logged.find("screen: enter race") == std::string::npos) {
        state.SkipWithError("the race run never reached the race screen");
        return;
    }
    state.counters["start_main_thread_cpu_s"] = start->main_thread_cpu_s;
    state.counters["start_main_to_goal"] = start->main_thread_cpu_s / 0.3;
    state.counters["start_process_cpu_s"] = start->process_cpu_s;
    state.counters["start_peak_mb"] = start->peak_mb;
    state.counters["race_peak_mb"] = race->peak_mb;
    state.counters["race_peak_to_goal"] = race->peak_mb / 250.0;
}
BENCHMARK(BM_ProgramStartToTheFrontEndAndARace)->Iterations(1)->Unit(benchmark::kSecond);

constexpr double peer_race_frame_ms = 99.0;

constexpr std::size_t measured_frames = 500;

// A save holding only the player's choice of Low shadows (what a software
// renderer takes when nothing is chosen): the menus' room is drawn as a race is.
constexpr std::string_view low_shadows_chosen =
    R"({"video": {"fullscreen": false, "show_fps": true, "shadows": "Low"}})";

// The median of the last `measured_frames` swap-to-swap times of a 600-frame
// run of the project at 1280x720, in milliseconds, starting with `save` (none:
// no save); none when the run fails or swapped too few times.
std::optional<double> drawn_frame_ms(const fs::path& program, const fs::path& project,
                                     std::optional<std::string_view> save = std::nullopt) {
    const fs::path swap_clock = program.parent_path() / "tavik_swap_clock.so";
    const fs::path times_file = project.parent_path() / (project.stem().string() + ".swaps");
    fs::remove(times_file);
    // A data folder of its own: the run starts with `save` alone, whatever the
    // user running the benchmark has saved.
    const fs::path data_home = project.parent_path() / (project.stem().string() + ".data");
    std::error_code failed;
    fs::remove_all(data_home, failed);
    if (!fs::create_directories(data_home / "Tavik-Quil", failed)) return std::nullopt;
    if (save) std::ofstream(data_home / "Tavik-Quil" / "save.json") << *save;
    const std::optional<ProgramRun> run =
        run_program({program.string(), "--project", project.string(), "--frames", "600", "--fixed-dt", "0.0166667",
                     "--window-width", "1280", "--window-height", "720"},
                    "/dev/null",
                    {"LD_PRELOAD=" + swap_clock.string(), "TAVIK_SWAP_TIMES=" + times_file.string(),
                     "XDG_DATA_HOME=" + data_home.string()});
    if (!run || run->status != 0) return std::nullopt;
    std::ifstream in(times_file);
    std::vector<long long> swaps;
    for (long long stamp = 0; in >> stamp;) swaps.push_back(stamp);
    if (swaps.size() < measured_frames + 1) return std::nullopt;
    std::vector<double> frames;
    for (std::size_t i = swaps.size() - measured_frames; i < swaps.size(); ++i)
        frames.push_back(static_cast<double>(swaps[i] - swaps[i - 1]) / 1e6);
    const auto middle = frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2);
    std::nth_element(frames.begin(), middle, frames.end());
    const double upper = *middle;
    const double lower = *std::max_element(frames.begin(), middle);
    return (lower + upper) / 2.0;
}

void BM_DrawnRaceAndFrontEndFrameRate(benchmark::State& state) {
    const std::optional<fs::path> program = program_to_run(state);
    if (!program) return;
    const fs::path* sample = sample_to_run(state);
    if (!sample) return;
    std::optional<double> front_end, front_end_chosen, race;
    for (auto _ : state) {
        front_end = drawn_frame_ms(*program, *sample / "app.project");
        race = drawn_frame_ms(*program, *sample / "race.project");
        front_end_chosen = drawn_frame_ms(*program, *sample / "app.project", low_shadows_chosen);
    }
    if (!front_end || !race || !front_end_chosen) {
        state.SkipWithError("a run of tavik-quil failed or swapped fewer than 501 times (is tavik_swap_clock.so built?)");
        return;
    }
    state.counters["race_frame_ms"] = *race;
    state.counters["race_fps"] = 1000.0 / *race;
    state.counters["peer_race_frame_ms"] = peer_race_frame_ms;
    state.counters["race_to_peer"] = *race / peer_race_frame_ms;
    state.counters["front_end_frame_ms"] = *front_end;
    state.counters["front_end_fps"] = 1000.0 / *front_end;
    state.counters["front_end_rate_to_race"] = *race / *front_end;
    state.counters["front_end_low_shadows_chosen_frame_ms"] = *front_end_chosen;
}
BENCHMARK(BM_DrawnRaceAndFrontEndFrameRate)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
