// The front end stopped where no program chooses to stop: killed at any moment,
// or out of room for a file. The next start must find every file either as it
// was or whole, and convert again cleanly.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "converter/test_support.hpp"
#include "helper/json/file.hpp"
#include "sample/sample_installation.hpp"

extern char** environ;

namespace dravon_converter {
namespace {

namespace fs = std::filesystem;

const fs::path tool = TAVIK_CONVERT_TOOL;

std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return value;
}

// Why the file is torn, or empty when it is whole: JSON texts parse, glb and
// RIFF files are as long as their headers say, PNG pictures end in their end chunk.
std::string torn(const fs::path& path) {
    const std::string extension = path.extension().string();
    if (extension == ".json" || extension == ".scene" || extension == ".project") {
        auto parsed = tavik::json::read_file(path);
        return parsed ? "" : parsed.error().to_string();
    }
    const std::string bytes = testing::read_file(path);
    if (extension == ".glb")
        return bytes.size() >= 12 && bytes.compare(0, 4, "glTF") == 0 && u32_at(bytes, 8) == bytes.size()
                   ? ""
                   : "a glb of another length than its header says";
    if (extension == ".wav")
        return bytes.size() >= 8 && bytes.compare(0, 4, "RIFF") == 0 && u32_at(bytes, 4) + 8 == bytes.size()
                   ? ""
                   : "a wav of another length than its header says";
    if (extension == ".png")
        return bytes.size() >= 12 && bytes.compare(bytes.size() - 8, 4, "IEND") == 0 ? "" : "a png without its end";
    return "";
}

// Every file under the folder with its bytes; the atomic writer's temporaries apart.
struct Folder {
    std::map<std::string, std::string> files;
    std::vector<std::string> temporaries;
};

Folder read_folder(const fs::path& root) {
    Folder folder;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".tavik-") && name.ends_with(".tmp"))
            folder.temporaries.push_back(relative);
        else
            folder.files[relative] = testing::read_file(entry.path());
    }
    return folder;
}

void expect_whole(const fs::path& root, const std::string& when) {
    for (const auto& [relative, bytes] : read_folder(root).files) {
        const std::string why = torn(root / relative);
        EXPECT_TRUE(why.empty()) << when << ": " << relative << ": " << why;
    }
}

// The names convert.json records under `part` ("cars", "levels").
std::vector<std::string> recorded(const fs::path& record_file, const char* part) {
    std::vector<std::string> names;
    auto record = tavik::json::read_file(record_file);
    const tavik::json::Object* object = record ? record->as_object() : nullptr;
    const tavik::json::Value* listed = object != nullptr ? object->find(part) : nullptr;
    if (listed == nullptr || listed->as_object() == nullptr) return names;
    for (const auto& member : *listed->as_object()) names.push_back(member.key);
    return names;
}

struct Child {
    pid_t pid = -1;
    int output = -1;  // the read end of its output, when it goes to a pipe
};

// Starts the front end with `arguments`, its output into the file `output_file`, or
// into a pipe when that is empty. `file_size_limit` bytes (0: none) is the most any
// file it writes may hold, with the signal that the limit raises ignored, so that a
// write past it fails as on a full disk. Its temporary folders (the sample's
// installation, left behind by a kill) go into `temporary_folder`.
Child start_tool(std::vector<std::string> arguments, const fs::path& temporary_folder, const fs::path& output_file,
                 rlim_t file_size_limit = 0) {
    arguments.insert(arguments.begin(), tool.string());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{"TMPDIR=" + temporary_folder.string()};
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (!std::string_view(*variable).starts_with("TMPDIR=")) variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    int pipe_ends[2] = {-1, -1};
    if (output_file.empty() && pipe(pipe_ends) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = output_file.empty() ? pipe_ends[1] : open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        if (pipe_ends[0] >= 0) close(pipe_ends[0]);
        if (file_size_limit != 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{file_size_limit, file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        execve(tool.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (pipe_ends[1] >= 0) close(pipe_ends[1]);
    return {pid, pipe_ends[0]};
}

// Waits for the child's end: its exit status (-1 when a signal ended it) and what
// it printed into its pipe.
std::pair<int, std::string> wait_for(const Child& child) {
    std::string printed;
    if (child.output >= 0) {
        char buffer[4096];
        for (ssize_t got; (got = read(child.output, buffer, sizeof buffer)) > 0;) printed.append(buffer, std::size_t(got));
        close(child.output);
    }
    int status = 0;
    waitpid(child.pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, printed};
}

// A project file with no scenes yet, which the conversion registers its scenes in.
void write_empty_project(const fs::path& out) {
    testing::write_file(out / "app.project",
                        R"({"format": {"generator": "test", "version": "1"}, "project": {"name": "Quil", "version": "1",)"
                        R"( "author": "", "description": "", "license": "", "url": "", "build": 1}, "scenes": []})");
}

TEST(ConvertInterrupted, AKillAtAnyMomentLeavesOnlyWholeFilesAndTheNextConversionFinishesThem) {
    const fs::path dir = testing::scratch_dir();
    const fs::path reference = dir / "reference";
    write_empty_project(reference);
    ASSERT_EQ(wait_for(start_tool({"--sample", "--out", reference.string()}, dir, dir / "reference.txt")).first, 0)
        << testing::read_file(dir / "reference.txt");
    const Folder finished = read_folder(reference);
    ASSERT_GT(finished.files.size(), 50u);

    // Killed again and again in one folder, each time a little later into the work.
    const fs::path out = dir / "killed";
    write_empty_project(out);
    for (const int milliseconds : {30, 120, 250, 400, 600}) {
        const std::string when = "killed after " + std::to_string(milliseconds) + " ms";
        const Child child = start_tool({"--sample", "--out", out.string()}, dir, dir / "killed.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        kill(child.pid, SIGKILL);
        wait_for(child);
        expect_whole(out, when);
        EXPECT_TRUE(tavik::json::read_file(out / "app.project")) << when;
    }

    const int finished_again = wait_for(start_tool({"--sample", "--out", out.string()}, dir, dir / "finished.txt")).first;
    EXPECT_EQ(finished_again, 0) << testing::read_file(dir / "finished.txt");
    const Folder resumed = read_folder(out);
    EXPECT_TRUE(resumed.temporaries.empty()) << resumed.temporaries.front();
    for (const auto& [relative, bytes] : finished.files) {
        const auto found = resumed.files.find(relative);
        ASSERT_NE(found, resumed.files.end()) << relative;
        // The record names the sample's own temporary folder, which differs run by run.
        if (relative == "assets/convert.json") continue;
        EXPECT_EQ(found->second.size(), bytes.size()) << relative;
    }
    EXPECT_EQ(resumed.files.size(), finished.files.size());
    for (const char* part : {"cars", "levels"})
        EXPECT_EQ(recorded(out / "assets" / "convert.json", part), recorded(reference / "assets" / "convert.json", part))
            << part;
}

TEST(ConvertInterrupted, AFileThatFindsNoRoomIsNamedAndWhatWasConvertedBeforeStays) {
    const fs::path dir = testing::scratch_dir();
    ASSERT_TRUE(sample::write_installation(dir / "legacy").ok());
    const fs::path out = dir / "out";
    write_empty_project(out);
    const std::vector<std::string> arguments{"--legacy", (dir / "legacy").string(), "--out", out.string()};
    ASSERT_EQ(wait_for(start_tool(arguments, dir, dir / "first.txt")).first, 0) << testing::read_file(dir / "first.txt");
    const Folder before = read_folder(out);
    std::map<std::string, std::vector<std::string>> recorded_before;
    for (const char* part : {"cars", "levels"}) recorded_before[part] = recorded(out / "assets" / "convert.json", part);
    ASSERT_FALSE(recorded_before["levels"].empty());

    // Room for 8 KiB a file: the smaller files are written again, the larger ones fail. The
    // output goes to a pipe, which the limit does not reach.
    const auto [limited, said] = wait_for(start_tool(arguments, dir, {}, 8192));
    EXPECT_NE(limited, 0) << said;
    const auto failed = said.find("File too large");
    ASSERT_NE(failed, std::string::npos) << said;
    const std::string line = said.substr(said.rfind('\n', failed) + 1, said.find('\n', failed) - said.rfind('\n', failed));
    EXPECT_NE(line.find("(writing " + out.string()), std::string::npos) << "the error names no file of the output: " << line;

    const Folder after = read_folder(out);
    EXPECT_TRUE(after.temporaries.empty()) << after.temporaries.front();
    for (const auto& [relative, bytes] : before.files) {
        const auto found = after.files.find(relative);
        ASSERT_NE(found, after.files.end()) << relative << " was lost";
        // The record of the conversion tells of the failed run; what it records stays.
        if (relative == "assets/convert.json") continue;
        EXPECT_EQ(found->second, bytes) << relative << " changed";
    }
    expect_whole(out, "after the run that found no room");
    for (const char* part : {"cars", "levels"})
        EXPECT_EQ(recorded(out / "assets" / "convert.json", part), recorded_before.at(part)) << part;
}

}  // namespace
}  // namespace dravon_converter
