/*
 * Reads and writes JSON files on the real file system and checks that a write either replaces the
 * whole file or leaves the old one as it was. Every test gets its own folder from SetUp, and
 * listing it afterwards shows whether a temporary file remained. Disk trouble is imitated with
 * POSIX resource limits and signals.
 */
#include "helper/json/file.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "engine/helper/scratch_folder.hpp"
#include "helper/atomic_file.hpp"

namespace tavik::json {
namespace {

namespace fs = std::filesystem;

class JsonFile : public ::testing::Test {
protected:
    // The tests compare whole listings, so the folder has to start empty.
    void SetUp() override { folder_ = testing_support::scratch_folder(); }

    static std::string contents(const fs::path& path) { return testing_support::read_file(path); }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

TEST_F(JsonFile, ReadErrorsNameTheFile) {
    fs::path missing = folder_ / "missing.scene";
    auto none = read_file(missing);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().to_string(), "json: cannot read " + missing.string() + ": No such file or directory");

    fs::path broken = folder_ / "broken.scene";
    // Written as raw text, since the test needs a document that the parser refuses.
    ASSERT_TRUE(atomic_file::write(broken, "{\"name\": 1,\n \"name\": 2}").ok());
    auto bad = read_file(broken);
    ASSERT_FALSE(bad.ok());
    // A parse error gets the path put in front; its position is the closing quote of the second
    // key.
    EXPECT_EQ(bad.error().to_string(), broken.string() + ": duplicate field `name` at line 2 column 7");
}

TEST_F(JsonFile, WriteReplacesTheFileAndLeavesNoTemporary) {
    fs::path path = folder_ / "app.project";
    // sort_keys puts a before b although b was added first.
    ASSERT_TRUE(write_file(path, Object{{"b", 1}, {"a", 2}}, {.sort_keys = true}).ok());
    EXPECT_EQ(contents(path), "{\n  \"a\": 2,\n  \"b\": 1\n}");
    ASSERT_TRUE(write_file(path, Array{}).ok());
    EXPECT_EQ(contents(path), "[]");
    EXPECT_EQ(entries(), std::vector<std::string>{"app.project"});
    // A file replaced through a temporary would start with default permissions, so the owner-only
    // mode has to be carried over to the new one.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(write_file(path, Array{}).ok());
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    auto back = read_file(path);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, Value(Array{}));
}

TEST_F(JsonFile, AFileSystemFailureNamesTheFileAndKeepsTheOldOne) {
    fs::path path = folder_ / "big.json";
    ASSERT_TRUE(write_file(path, Object{}).ok());
    // Cap the size of files this process may write: the write fails part way like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit fails with an error; by default the signal
    // would end the process.
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    // Only the soft limit goes down. The hard limit stays, so the old value can be restored
    // without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 100,000 characters against a limit of 4,096 bytes.
    auto failed = write_file(path, Object{{"text", std::string(100'000, ' ')}});
    // The limit is lifted before the result is asserted, because a failed ASSERT leaves the test
    // at once and would keep the limit for later ones.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message(), "json: cannot write " + path.string());
    // The outer message says what was attempted and on which file; the system's reason sits in the
    // cause.
    ASSERT_NE(failed.error().cause(), nullptr);
    EXPECT_TRUE(failed.error().cause()->message().ends_with(": File too large (writing " + path.string() + ")"))
        << failed.error().to_string();
    EXPECT_EQ(contents(path), "{}");
    EXPECT_EQ(entries(), std::vector<std::string>{"big.json"});
}

TEST_F(JsonFile, AValueThatCannotBeWrittenLeavesTheFileAlone) {
    fs::path path = folder_ / "scene.scene";
    ASSERT_TRUE(write_file(path, Object{}).ok());
    // JSON has no NaN, so the value is refused, with the path of the offending member in the
    // message.
    auto refused = write_file(path, Object{{"fovy", std::nan("")}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().to_string(),
              "json: cannot write " + path.string() +
                  ": invalid value: floating point `NaN`, expected a finite number in `fovy`");
    // The old contents survive only if the value is turned into text before the file is replaced.
    EXPECT_EQ(contents(path), "{}");
    EXPECT_FALSE(write_file(folder_ / "no-such-folder" / "x.json", Object{}).ok());
}

}  // namespace
}  // namespace tavik::json
