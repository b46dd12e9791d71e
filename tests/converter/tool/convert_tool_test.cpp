// The headless front end, run as a user runs it: its exit status, its lines and
// what it records, and what it loads.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "converter/run_program.hpp"
#include "engine/helper/program_run.hpp"
#include "converter/test_support.hpp"
#include "helper/json/file.hpp"
#include "sample/sample_installation.hpp"

namespace dravon_converter {
namespace {

namespace fs = std::filesystem;

const fs::path tool = TAVIK_CONVERT_TOOL;

// The levels convert.json records, or none when it cannot be read.
std::vector<std::string> recorded_levels(const fs::path& assets) {
    std::vector<std::string> out;
    auto record = tavik::json::read_file(assets / "convert.json");
    if (!record) return out;
    const tavik::json::Object* object = record->as_object();
    const tavik::json::Value* levels = object != nullptr ? object->find("levels") : nullptr;
    if (levels == nullptr || levels->as_object() == nullptr) return out;
    for (const auto& member : *levels->as_object()) out.push_back(member.key);
    return out;
}

TEST(ConvertTool, LegacyIntoAFolderWithoutAProjectRegistersNothingAndRecordsTheLevels) {
    const fs::path dir = testing::scratch_dir();
    ASSERT_TRUE(sample::write_installation(dir / "legacy").ok());
    struct Case {
        const char* name;
        const char* project_file;  // written into the output folder first; empty: none
        int exit_code;
        bool levels_recorded;
    };
    for (const Case& c : {Case{"fresh", "", 0, true}, Case{"broken_project", "{\"scenes\": 5}", 1, false}}) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir / c.name;
        if (*c.project_file != '\0') testing::write_file(out / "app.project", c.project_file);
        const auto run = testing::run_program(
            tool, {tool.string(), "--legacy", (dir / "legacy").string(), "--out", out.string()}, dir / (std::string(c.name) + ".txt"));
        EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
        const bool said_unregistered = run.output.find("no .project file in " + out.string() +
                                                       " - the scenes are written without one") != std::string::npos;
        EXPECT_EQ(said_unregistered, *c.project_file == '\0') << run.output;
        if (c.levels_recorded) {
            EXPECT_EQ(run.output.find("error: "), std::string::npos) << run.output;
            const auto levels = recorded_levels(out / "assets");
            for (const char* level : {"garden1", "garden1/reversed", "toy1"}) {
                EXPECT_NE(std::find(levels.begin(), levels.end(), level), levels.end()) << level;
            }
        } else {
            // The project that is there and cannot be updated stays an error, for every scene.
            EXPECT_NE(run.output.find("has no scenes list - not touched"), std::string::npos) << run.output;
            EXPECT_EQ(testing::read_file(out / "app.project"), c.project_file);
        }
    }
}

// The system's temporary folder for the programs this test starts, as it was afterwards.
class TemporaryFolderOfChildren {
public:
    explicit TemporaryFolderOfChildren(const fs::path& folder) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderOfChildren() {
        if (old_) {
            setenv("TMPDIR", old_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    TemporaryFolderOfChildren(const TemporaryFolderOfChildren&) = delete;
    TemporaryFolderOfChildren& operator=(const TemporaryFolderOfChildren&) = delete;

private:
    std::optional<std::string> old_;
};

// A run killed with SIGKILL leaves its sample installation in the temporary
// folder; the next run removes it, but not the one of a run still going, and
// leaves none of its own.
TEST(ConvertTool, TheSampleOfAKilledRunIsRemovedAtTheNextStart) {
    const fs::path dir = testing::scratch_dir();
    const fs::path temporary = dir / "tmp";
    fs::create_directories(temporary);
    const pid_t killed = fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        pause();
        _exit(0);
    }
    kill(killed, SIGKILL);
    ASSERT_EQ(waitpid(killed, nullptr, 0), killed);
    const fs::path abandoned = temporary / fmt::format("tavik-quil-sample-{}-0badf00d", killed);
    const fs::path running = temporary / fmt::format("tavik-quil-sample-{}-0000cafe", getpid());
    for (const fs::path& folder : {abandoned, running}) testing::write_file(folder / "levels/garden1/garden1.w", "w");

    const TemporaryFolderOfChildren children(temporary);
    const auto run = testing::run_program(tool, {tool.string(), "--sample", "--out", (dir / "out").string()},
                                          dir / "sample.txt");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_FALSE(fs::exists(abandoned)) << "the killed run's sample stays";
    EXPECT_TRUE(fs::exists(running)) << "the sample of a run still going was taken";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temporary)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{running.filename().string()});
}

// Under a file size limit the run is not ended by its signal: each write that
// passes it fails, the report names the file, and the run ends with errors.
TEST(ConvertTool, AFileSizeLimitFailsTheWritesPastItAndTheReportNamesThem) {
    const fs::path dir = testing::scratch_dir();
    ASSERT_TRUE(sample::write_installation(dir / "legacy").ok());
    const fs::path out = dir / "out";
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    small.rlim_cur = 16 * 1024;  // the sample's largest files hold about 20 KiB
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto run =
        testing::run_program_piped(tool, {tool.string(), "--legacy", (dir / "legacy").string(), "--out", out.string()});
    setrlimit(RLIMIT_FSIZE, &old_limit);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    const auto too_large = run.output.find(": File too large");
    ASSERT_NE(too_large, std::string::npos) << run.output;
    const auto line_start = run.output.rfind('\n', too_large) + 1;
    EXPECT_NE(run.output.substr(line_start, too_large - line_start).find(out.string()), std::string::npos) << run.output;
}

TEST(ConvertTool, LoadsNoWindowGraphicsOrPhysicsLibrary) {
    const auto readelf = testing::find_program("readelf");
    if (!readelf) GTEST_SKIP() << "readelf is not installed";
    const fs::path dir = testing::scratch_dir();
    const auto run = testing::run_program(*readelf, {"readelf", "-d", tool.string()}, dir / "dynamic.txt");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_NE(run.output.find("(NEEDED)"), std::string::npos) << run.output;
    for (const char* library : {"libSDL2", "libepoxy", "libBullet", "libX11", "libGL", "libimgui", "libHACD"}) {
        EXPECT_EQ(run.output.find(std::string("[") + library), std::string::npos) << library << "\n" << run.output;
    }
}

// A run of the tool with standard output (a file, or /dev/full) and standard error kept apart.
testing::ProgramRun run_split(std::vector<std::string> arguments, const fs::path& output_path,
                              const fs::path& errors_path) {
    arguments.insert(arguments.begin(), tool.string());
    return testing::run_program(tool, std::move(arguments), output_path, errors_path);
}

// --help and --version answer on standard output and end well, whatever else
// the line holds; a line that fits no usage is refused on standard error.
TEST(ConvertTool, HelpAndVersionAnswerOnStandardOutputAndAWrongLineIsRefused) {
    const fs::path dir = testing::scratch_dir();
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
        const char* said;  // on standard output when the run ends well, else on standard error
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: tavik-quil-convert --legacy DIR"},
        {{"--sample", "--help"}, 0, "$XDG_DATA_HOME/tavik-quil/project"},
        {{"--version"}, 0, "tavik-quil-convert " TAVIK_VERSION "\n"},
        {{"--fast"}, 2, "usage: tavik-quil-convert --legacy DIR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto run = run_split(c.arguments, dir / "output.txt", dir / "errors.txt");
        EXPECT_EQ(run.exit_code, c.exit_code) << run.output << run.errors;
        const std::string& where = c.exit_code == 0 ? run.output : run.errors;
        EXPECT_NE(where.find(c.said), std::string::npos) << where;
        EXPECT_EQ(run.output.find("sample installation in "), std::string::npos) << "nothing is converted";
    }
}

// Without --out the conversion goes where the game reads it from: the user
// data folder's project, with the shipped project's own font in place of the
// legacy one.
TEST(ConvertTool, WithoutOutTheConversionGoesWhereTheGameReadsItWithTheProjectsFont) {
    const fs::path dir = testing::scratch_dir();
    const auto run = tavik::testing_support::run_program({tool.string(), "--sample"}, dir, dir / "default.txt",
                                                         {"TAVIK_USER_DATA_DIR=" + (dir / "user").string()});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const fs::path assets = dir / "user" / "tavik-quil" / "project" / "assets";
    EXPECT_FALSE(recorded_levels(assets).empty()) << run.output;
    const fs::path shipped_font = fs::path(TAVIK_SOURCE_DIR) / "data/projects/tavik-quil/project/ui/font.png";
    EXPECT_EQ(testing::read_file(assets / "gfx" / "font.png"), testing::read_file(shipped_font));
}

// A standard output that takes nothing (a full disk) never stops the
// conversion: it is said once on standard error, and the report is written.
TEST(ConvertTool, AStandardOutputThatFailsLeavesTheConversionAndItsReport) {
    const fs::path dir = testing::scratch_dir();
    const fs::path out = dir / "out";
    const auto run = run_split({"--sample", "--out", out.string()}, "/dev/full", dir / "errors.txt");
    ASSERT_EQ(run.signal, 0) << run.errors;
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_FALSE(recorded_levels(out / "assets").empty());
    const std::string said = "standard output takes no more lines (No space left on device)";
    const auto first = run.errors.find(said);
    ASSERT_NE(first, std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find(said, first + 1), std::string::npos) << "said once\n" << run.errors;
}

}  // namespace
}  // namespace dravon_converter
