#pragma once
// Starts a program of the build from a test, with its argument list (never
// through a shell), and keeps what it printed.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace tavik::testing_support {

struct ProgramOutcome {
    int exit_code = -1;
    std::string output;  // standard output and error together; why it did not start when it did not
};

// Runs arguments[0] with `arguments` in `folder`, its standard output and error
// going to `output_file`. Its environment is the test's own, each "NAME=value"
// of `variables` replacing or adding its variable, without those named in
// `left_out`.
inline ProgramOutcome run_program(std::vector<std::string> arguments, const std::filesystem::path& folder,
                                  const std::filesystem::path& output_file,
                                  const std::vector<std::string>& variables = {},
                                  const std::vector<std::string>& left_out = {}) {
    const auto named = [](const std::string& text, const std::string& name) {
        return text.starts_with(name.substr(0, name.find('=')) + "=");
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const auto is = [&](const std::string& name) { return named(text, name); };
        if (std::none_of(variables.begin(), variables.end(), is) && std::none_of(left_out.begin(), left_out.end(), is))
            environment.push_back(text);
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProgramOutcome outcome;
    if (spawned != 0) {
        outcome.output = std::strerror(spawned);
        return outcome;
    }
    int status = 0;
    waitpid(child, &status, 0);
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream text;
    text << std::ifstream(output_file).rdbuf();
    outcome.output = text.str();
    return outcome;
}

}  // namespace tavik::testing_support
