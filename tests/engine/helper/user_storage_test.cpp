#include "helper/user_storage.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/helper/scratch_folder.hpp"

namespace tavik {
namespace {
namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::scratch_folder;
using testing_support::write_file;

// Sets or clears an environment variable for one test and restores it after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserStorageSanitize, NameTable) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  My Game!  ", "My Game_"},
        {"    ", "game"},
        {"", "game"},
        {"tavik-quil", "tavik-quil"},
        {"save_v2.backup", "save_v2.backup"},
        {"Spiel \xc3\x9c" "ber \xc3\x84rger", "Spiel \xc3\x9c" "ber \xc3\x84rger"},  // accented letters
        {"\xe6\x97\xa5\xe6\x9c\xac\xd9\xa3", "\xe6\x97\xa5\xe6\x9c\xac\xd9\xa3"},  // CJK and an Arabic-Indic digit
        {"a/b:c", "a_b_c"},
        {"a\\b", "a_b"},
        {"\t name \n", "name"},
        {"\xc2\xa0name\xe3\x80\x80", "name"},  // no-break and ideographic spaces
        {"x\ty", "x_y"},
        {"bad\xff" "byte", "bad_byte"},
        {".", "_"},
        {"..", "__"},
        {"...", "___"},
        {"a..b", "a__b"},
        {"../../etc", "______etc"},
        {".hidden", ".hidden"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(user_storage::sanitize_name(input), expected) << input;
}

TEST(UserStorageSanitize, NoNameLeavesTheFolder) {
    const fs::path base = "/base/folder";
    for (const char* name : {"..", ".", "../x", "a/../..", "..\\..\\x", "/etc/passwd", "C:\\x", " .. ", "x/.", "\x2e\x2e"}) {
        const std::string safe = user_storage::sanitize_name(name);
        EXPECT_EQ(safe.find_first_of("/\\"), std::string::npos) << name;
        EXPECT_EQ(safe.find(".."), std::string::npos) << name;
        EXPECT_EQ((base / safe).lexically_normal().parent_path(), base) << name;
    }
}

TEST(UserStorageFolder, BaseFolderChoice) {
    ScopedEnvironment no_override("TAVIK_USER_DATA_DIR", nullptr);
    {
        ScopedEnvironment xdg("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(user_storage::user_data_folder("  My Game!  "), fs::path("/data/home/My Game_"));
    }
    {
        ScopedEnvironment relative_xdg("XDG_DATA_HOME", "relative/data");
        ScopedEnvironment home("HOME", "/home/player");
        EXPECT_EQ(user_storage::user_data_folder("tavik-quil"), fs::path("/home/player/.local/share/tavik-quil"));
    }
    {
        ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
        ScopedEnvironment home("HOME", "");
        EXPECT_EQ(user_storage::user_data_folder("tavik-quil"), std::nullopt);
    }
    ScopedEnvironment override_folder("TAVIK_USER_DATA_DIR", "/scratch/user");
    EXPECT_EQ(user_storage::user_data_folder("tavik-quil"), fs::path("/scratch/user/tavik-quil"));
}

TEST(UserStorageFiles, ReadExistingFile) {
    const fs::path root = scratch_folder();
    EXPECT_EQ(*user_storage::read_existing_file(root / "missing.json"), std::nullopt);
    write_file(root / "doc.json", std::string("{\"a\":1}\0tail", 12));
    EXPECT_EQ(**user_storage::read_existing_file(root / "doc.json"), std::string("{\"a\":1}\0tail", 12));
    // Present but unreadable is an error, not "missing".
    fs::create_directories(root / "folder.json");
    const auto folder = user_storage::read_existing_file(root / "folder.json");
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.error().to_string().find("folder.json"), std::string::npos);
}

TEST(UserStorageFiles, AtomicWriteCreatesAndReplaces) {
    const fs::path root = scratch_folder();
    const fs::path document = root / "save.json";
    ASSERT_TRUE(user_storage::write_file_atomically(document, "first").ok());
    EXPECT_EQ(read_file(document), "first");
    ASSERT_TRUE(user_storage::write_file_atomically(document, "second, longer").ok());
    EXPECT_EQ(read_file(document), "second, longer");
    ASSERT_TRUE(user_storage::write_file_atomically(document, "").ok());
    EXPECT_EQ(read_file(document), "");
    EXPECT_FALSE(fs::exists(root / "save.json.tmp"));
}

TEST(UserStorageFiles, FailedWriteLeavesTheOldDocument) {
    const fs::path root = scratch_folder();
    const fs::path document = root / "save.json";
    write_file(document, "old");
    // The temporary file lands on a device that is always full.
    fs::create_symlink("/dev/full", root / "save.json.tmp");
    const Status status = user_storage::write_file_atomically(document, std::string(100'000, 'x'));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().to_string(), (root / "save.json.tmp").string() + ": No space left on device");
    EXPECT_EQ(read_file(document), "old");
}

TEST(UserStorageFiles, FailedRenameKeepsTheNewContentInTheTemporaryFile) {
    const fs::path root = scratch_folder();
    const fs::path document = root / "save.json";
    write_file(document / "inside", "old");  // a non-empty folder cannot be replaced
    const Status status = user_storage::write_file_atomically(document, "new");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().to_string().rfind(document.string() + ": ", 0), 0u) << status.error().to_string();
    EXPECT_EQ(read_file(document / "inside"), "old");
    EXPECT_EQ(read_file(root / "save.json.tmp"), "new");
}

TEST(UserStorageFiles, SaveKilledMidWriteLeavesTheOldDocument) {
    const fs::path root = scratch_folder();
    const fs::path document = root / "save.json";
    const std::string old_content = "{\"old\": true}";
    write_file(document, old_content);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Files may not grow past 4 KiB: the write of 1 MiB dies part-way
        // through with SIGXFSZ, as a crash would end it.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        (void)user_storage::write_file_atomically(document, std::string(1 << 20, 'n'));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was expected to die mid-write";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(fs::file_size(root / "save.json.tmp"), 4096u);  // the torn copy is only the temporary file
    EXPECT_EQ(read_file(document), old_content);

    // The next save goes through over the leftover temporary file.
    ASSERT_TRUE(user_storage::write_file_atomically(document, "{\"new\": true}").ok());
    EXPECT_EQ(read_file(document), "{\"new\": true}");
}

TEST(UserStorageFiles, KilledAtAnyMomentTheDocumentIsOldOrNew) {
    const fs::path root = scratch_folder();
    const fs::path document = root / "save.json";
    const std::string a(200'000, 'a'), b(300'000, 'b');
    write_file(document, a);
    bool saw_b = false;
    for (int round = 0; round < 20; ++round) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            for (int i = 0;; ++i) (void)user_storage::write_file_atomically(document, i % 2 == 0 ? b : a);
        }
        usleep(1000 + 1500 * round);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string content = read_file(document);
        ASSERT_TRUE(content == a || content == b) << "torn document of " << content.size() << " bytes";
        saw_b = saw_b || content == b;
    }
    EXPECT_TRUE(saw_b);
}

TEST(UserStorageFiles, SetAsideNeverOverwritesEarlierCopies) {
    const fs::path root = scratch_folder();
    const fs::path document = root / "save.json";
    write_file(document, "broken one");
    EXPECT_EQ(*user_storage::set_aside(document), root / "save.json.broken");
    write_file(document, "broken two");
    EXPECT_EQ(*user_storage::set_aside(document), root / "save.json.broken-2");
    EXPECT_FALSE(fs::exists(document));
    EXPECT_EQ(read_file(root / "save.json.broken"), "broken one");
    EXPECT_EQ(read_file(root / "save.json.broken-2"), "broken two");
    EXPECT_FALSE(user_storage::set_aside(root / "missing.json").ok());
}

}  // namespace
}  // namespace tavik
