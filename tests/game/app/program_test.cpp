// The real program: tavik-quil runs the game's App on the shipped project.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace tavik_quil {
namespace {

struct ProgramRun {
    int exit_code = -1;
    std::string output;  // standard output and error together
};

ProgramRun run_program(std::vector<std::string> arguments, const std::filesystem::path& output_file) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ProgramRun run;
    if (spawned != 0) return run;
    int status = 0;
    waitpid(child, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(output_file);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

std::filesystem::path scratch_folder() {
    const char* base = std::getenv("TAVIK_TEST_TMP");
    const auto folder = std::filesystem::path(base != nullptr ? base : "/tmp") / "tavik_quil_program_test";
    std::filesystem::create_directories(folder);
    return folder;
}

// Thirty frames on the shipped project: the game's App starts (not the
// engine's demo) and nothing is logged as an error.
TEST(Program, RunsTheGamesAppOnTheShippedProject) {
    // The program's save goes to a scratch folder, not the user's.
    const std::filesystem::path folder = scratch_folder();
    const char* old = std::getenv("TAVIK_USER_DATA_DIR");
    const std::optional<std::string> kept = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    setenv("TAVIK_USER_DATA_DIR", (folder / "user").c_str(), 1);
    const ProgramRun run = run_program({TAVIK_QUIL_PROGRAM, "--frames", "30"}, folder / "output.txt");
    if (kept) {
        setenv("TAVIK_USER_DATA_DIR", kept->c_str(), 1);
    } else {
        unsetenv("TAVIK_USER_DATA_DIR");
    }

    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("game started"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("editor project: Tavik-Quil"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("save: loaded for 'Tavik-Quil'"), std::string::npos) << run.output;
    // Error lines are printed in red.
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find("\x1b[31m"), std::string::npos) << line;
}

}  // namespace
}  // namespace tavik_quil
