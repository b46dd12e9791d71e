#pragma once
// Starts a helper program of a test (the glTF validator, an oracle script) with
// its argument list, never through a shell, and keeps what it printed.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "converter/test_support.hpp"

extern char** environ;

namespace dravon_converter::testing {

// The first executable of that name on PATH.
inline std::optional<std::filesystem::path> find_program(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) return candidate;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return std::nullopt;
}

struct ProgramRun {
    int exit_code = -1;  // -1 when a signal ended it
    int signal = 0;      // the signal that ended it, else 0
    std::string output;  // standard output and error together, or standard output alone
    std::string errors;  // standard error, when kept apart
};

// Runs the program with `arguments` (argv[0] included), its output kept in
// `output_file`; its standard error goes there too, or to `errors_file` when one
// is given. An output file that is a device (/dev/full) is not read back.
inline ProgramRun run_program(const std::filesystem::path& program, std::vector<std::string> arguments,
                              const std::filesystem::path& output_file,
                              const std::optional<std::filesystem::path>& errors_file = std::nullopt) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errors_file) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_file->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    } else {
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ProgramRun result;
    if (spawned != 0) {
        result.output = "could not start " + program.string();
        return result;
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    std::error_code error;
    if (std::filesystem::is_regular_file(output_file, error)) result.output = read_file(output_file);
    if (errors_file) result.errors = read_file(*errors_file);
    return result;
}

// As run_program, the output read through a pipe: what a file size limit of the
// program (ulimit -f) does not reach, as it does not reach a terminal.
inline ProgramRun run_program_piped(const std::filesystem::path& program, std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipe_ends[2];
    ProgramRun result;
    if (pipe(pipe_ends) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    if (spawned != 0) {
        close(pipe_ends[0]);
        result.output = "could not start " + program.string();
        return result;
    }
    char chunk[4096];
    for (ssize_t got; (got = read(pipe_ends[0], chunk, sizeof chunk)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        result.output.append(chunk, static_cast<std::size_t>(got));
    }
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace dravon_converter::testing
