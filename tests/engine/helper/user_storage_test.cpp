/*
 * Drives user_storage from name cleaning and the choice of base folder to saving, loading and
 * setting aside JSON documents as real files. The document tests point the base at a scratch
 * folder and compare what is left on disk. Failures are real ones: a file size limit, a path that
 * is blocked, a child process killed during a save. The rule they check is that new text goes to
 * save.json.tmp first, so save.json holds the old document or the new one, whole. load_json
 * answers in two layers, a result around an optional: an error, no document, or a value.
 */
#include "helper/user_storage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/helper/scoped_environment.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "helper/console_log.hpp"
#include "helper/json/value.hpp"
#include "helper/json/write.hpp"

namespace tavik {
namespace {
namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::scratch_folder;
using testing_support::write_file;
using testing_support::ScopedEnvironment;

TEST(UserStorageSanitize, NameTable) {
    // Outer white space is trimmed, then each refused character or bad byte becomes one
    // underscore; a name with nothing left becomes "game". Single dots stay, but runs of them do
    // not: "../../etc" turns into six underscores and "etc". Some literals are split because a hex
    // escape would otherwise swallow the letters after it, such as the b of "byte".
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
        // lexically_normal resolves dots by text alone, so the folder need not exist. A parent
        // equal to the base means the name added exactly one level.
        EXPECT_EQ((base / safe).lexically_normal().parent_path(), base) << name;
    }
}

TEST(UserStorageFolder, BaseFolderChoice) {
    // An override inherited from the calling shell could decide the folder in the blocks below, so
    // it is taken away first.
    ScopedEnvironment no_override("TAVIK_USER_DATA_DIR", nullptr);
    {
        ScopedEnvironment xdg("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(user_storage::user_data_folder("  My Game!  "), fs::path("/data/home/My Game_"));
    }
    {
        // A relative XDG_DATA_HOME is passed over and the folder falls back to .local/share under
        // HOME.
        ScopedEnvironment relative_xdg("XDG_DATA_HOME", "relative/data");
        ScopedEnvironment home("HOME", "/home/player");
        EXPECT_EQ(user_storage::user_data_folder("tavik-quil"), fs::path("/home/player/.local/share/tavik-quil"));
    }
    {
        ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
        // An empty HOME counts as none: the answer is no folder, not a path relative to the
        // working directory.
        ScopedEnvironment home("HOME", "");
        EXPECT_EQ(user_storage::user_data_folder("tavik-quil"), std::nullopt);
    }
    ScopedEnvironment override_folder("TAVIK_USER_DATA_DIR", "/scratch/user");
    EXPECT_EQ(user_storage::user_data_folder("tavik-quil"), fs::path("/scratch/user/tavik-quil"));
}

// Points the storage at a scratch folder for one test.
class UserStorageDocuments : public testing::Test {
protected:
    void SetUp() override { base_ = std::make_unique<ScopedEnvironment>("TAVIK_USER_DATA_DIR", root_.c_str()); }

    const fs::path root_ = scratch_folder();
    // Initialized from root_, so it must stay declared after it. Both "My Game!" and "  My Game!
    // " are cleaned to this name.
    const fs::path folder_ = root_ / "My Game_";
    // Declared last and so destroyed first, while root_, whose path it was given, still exists.
    std::unique_ptr<ScopedEnvironment> base_;
};

TEST_F(UserStorageDocuments, SaveCreatesTheFolderAndLoadsBack) {
    const json::Value document = json::Object{{"name", "player"}, {"best", json::Array{61.25, 58.5}}, {"cup", 2}};
    // The star opens the outer result; the nullopt inside says that there is no document, which is
    // not an error. Loading also must not create the folder, as the next line checks.
    EXPECT_EQ(*user_storage::load_json("  My Game!  ", "save"), std::nullopt);
    ASSERT_FALSE(fs::exists(folder_));
    ASSERT_TRUE(user_storage::save_json("  My Game!  ", "save", document).ok());
    EXPECT_TRUE(fs::exists(folder_ / "save.json"));
    EXPECT_FALSE(fs::exists(folder_ / "save.json.tmp"));
    EXPECT_EQ(*user_storage::load_json("  My Game!  ", "save"), document);

    // A save replaces the document as a whole: "best" and "cup" must not survive from the first
    // one.
    const json::Value replaced = json::Object{{"name", "other"}};
    ASSERT_TRUE(user_storage::save_json("  My Game!  ", "save", replaced).ok());
    EXPECT_EQ(*user_storage::load_json("  My Game!  ", "save"), replaced);
}

TEST_F(UserStorageDocuments, UnparsableDocumentIsReportedAndSetAside) {
    // A file with no content is broken, not missing. The duplicate key is valid syntax but refused
    // by the default parse options.
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"truncated", "{\"name\": \"play"},
        {"duplicate", "{\"a\": 1, \"a\": 2}"},
        {"not_text", "{\"name\": \"\xff\"}"},
        {"empty", ""},
    };
    for (const auto& [name, content] : broken) {
        SCOPED_TRACE(name);
        write_file(folder_ / (name + ".json"), content);
        const auto loaded = user_storage::load_json("My Game!", name);
        ASSERT_FALSE(loaded.ok());
        const std::string message = loaded.error().to_string();
        EXPECT_NE(message.find("set aside as"), std::string::npos) << message;
        // The same text is returned and logged. It must be the latest log entry, so nothing may be
        // logged after it during the load.
        EXPECT_EQ(console_log::snapshot().back().message, message);
        EXPECT_EQ(read_file(folder_ / (name + ".json.broken")), content);
        // The broken copy survives the next load and save.
        EXPECT_EQ(*user_storage::load_json("My Game!", name), std::nullopt);
        ASSERT_TRUE(user_storage::save_json("My Game!", name, json::Object{{"fresh", true}}).ok());
        EXPECT_EQ(read_file(folder_ / (name + ".json.broken")), content);
    }
    // A second broken copy never replaces the first.
    write_file(folder_ / "truncated.json", "[1,");
    EXPECT_FALSE(user_storage::load_json("My Game!", "truncated").ok());
    // The first copy takes ".broken"; with that name in use the next one gets "-2".
    EXPECT_EQ(read_file(folder_ / "truncated.json.broken-2"), "[1,");
    EXPECT_EQ(read_file(folder_ / "truncated.json.broken"), "{\"name\": \"play");
}

// A document that parses but that its reader refuses is set aside on request, the same way.
TEST_F(UserStorageDocuments, SetAsideOnRequestKeepsEveryEarlierCopy) {
    // Placed beforehand so that the plain name is already in use when set_aside looks for one.
    write_file(folder_ / "save.json.broken", "first");
    write_file(folder_ / "save.json", "{\"name\": null}");
    const auto aside = user_storage::set_aside("My Game!", "save");
    ASSERT_TRUE(aside.ok()) << aside.error().to_string();
    EXPECT_EQ(*aside, folder_ / "save.json.broken-2");
    EXPECT_EQ(read_file(folder_ / "save.json.broken-2"), "{\"name\": null}");
    EXPECT_EQ(read_file(folder_ / "save.json.broken"), "first");
    EXPECT_FALSE(fs::exists(folder_ / "save.json"));

    // The document has been moved away, so a second request has nothing to move: it fails, names
    // the path and leaves no new copy.
    const auto missing = user_storage::set_aside("My Game!", "save");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().to_string().find((folder_ / "save.json").string()), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "save.json.broken-3"));
}

// A caller may accept what the strict default refuses; the document is then read, not set aside.
TEST_F(UserStorageDocuments, ParseOptionsReachTheParser) {
    write_file(folder_ / "save.json", "{\"a\": 1, \"a\": 2}");
    // Must run before the strict load below, which moves the file away.
    const auto kept = user_storage::load_json("My Game!", "save", {.duplicate_keys = json::DuplicateKeys::Keep});
    ASSERT_TRUE(kept.ok()) << kept.error().to_string();
    ASSERT_TRUE(kept->has_value());
    EXPECT_FALSE(fs::exists(folder_ / "save.json.broken"));
    EXPECT_FALSE(user_storage::load_json("My Game!", "save").ok());
    EXPECT_TRUE(fs::exists(folder_ / "save.json.broken"));
}

TEST_F(UserStorageDocuments, UnreadableDocumentIsAnErrorNotMissing) {
    fs::create_directories(folder_ / "save.json");  // exists, cannot be read as a file
    const auto loaded = user_storage::load_json("My Game!", "save");
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().to_string().find("save.json"), std::string::npos);
    // Even a folder standing under the document's name is moved aside, which frees the name for
    // the save that follows.
    EXPECT_TRUE(fs::is_directory(folder_ / "save.json.broken"));
    ASSERT_TRUE(user_storage::save_json("My Game!", "save", json::Object{}).ok());
}

TEST_F(UserStorageDocuments, SaveFailuresNameThePathAndKeepTheOldDocument) {
    ASSERT_TRUE(user_storage::save_json("My Game!", "save", json::Object{{"v", 1}}).ok());
    // A value the writer refuses writes nothing.
    const auto refused = user_storage::save_json("My Game!", "save", json::Object{{"v", std::nan("")}});
    // NaN has no JSON form, so the value is refused and the document saved before is still there
    // to load.
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(*user_storage::load_json("My Game!", "save"), (json::Value(json::Object{{"v", 1}})));

    // The folder cannot be created where a file stands.
    write_file(root_ / "Blocked", "a file");
    const auto blocked = user_storage::save_json("Blocked", "save", json::Object{});
    ASSERT_FALSE(blocked.ok());
    // rfind with position 0 can only match at the start, so this tests that the message begins
    // with the path.
    EXPECT_EQ(blocked.error().to_string().rfind((root_ / "Blocked").string() + ": ", 0), 0u)
        << blocked.error().to_string();
}

TEST_F(UserStorageDocuments, FailedWriteLeavesTheOldDocument) {
    const json::Value old_value = json::Object{{"v", "old"}};
    ASSERT_TRUE(user_storage::save_json("My Game!", "save", old_value).ok());
    // The write stops part-way, as on a full disk: at the file size limit.
    std::signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write past the limit fails with an error the save can report,
    // instead of ending the test process.
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Only the soft limit is lowered; the hard one stays, so the old value can be put back without
    // privileges.
    rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status status = user_storage::save_json("My Game!", "save", json::Object{{"v", std::string(100'000, 'x')}});
    // Restored before any check on the status: a failing assertion returns from the test and would
    // leave the limit on for the rest of the process.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_FALSE(status.ok());
    // The message starts with the file that failed, the temporary one, and then names the document
    // it was meant for.
    EXPECT_EQ(status.error().to_string(), (folder_ / "save.json.tmp").string() + ": File too large (writing " +
                                              (folder_ / "save.json").string() + ")");
    EXPECT_EQ(*user_storage::load_json("My Game!", "save"), old_value);
}

TEST_F(UserStorageDocuments, FailedRenameKeepsTheNewTextInTheTemporaryFile) {
    write_file(folder_ / "save.json" / "inside", "old");  // a non-empty folder cannot be replaced
    const json::Value value = json::Object{{"v", "new"}};
    // Writing the temporary file succeeds here; only putting it in the document's place fails, so
    // the error starts with the document's path.
    const Status status = user_storage::save_json("My Game!", "save", value);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().to_string().rfind((folder_ / "save.json").string() + ": ", 0), 0u)
        << status.error().to_string();
    EXPECT_EQ(read_file(folder_ / "save.json" / "inside"), "old");
    // The new text is complete in the temporary file, byte for byte, so the failed save does not
    // lose it.
    EXPECT_EQ(read_file(folder_ / "save.json.tmp"), *json::to_text(value));
}

TEST_F(UserStorageDocuments, SaveKilledMidWriteLeavesTheOldDocument) {
    const json::Value old_value = json::Object{{"old", true}};
    ASSERT_TRUE(user_storage::save_json("My Game!", "save", old_value).ok());

    // The limit and the signal must hit a process of their own, so the save runs in a child and
    // the parent inspects what it leaves behind.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Files may not grow past 4 KiB: the write of 1 MiB dies part-way
        // through with SIGXFSZ, as a crash would end it.
        std::signal(SIGXFSZ, SIG_DFL);  // whatever the test process set
        // Applies to the child alone; the parent writes later without a limit.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        (void)user_storage::save_json("My Game!", "save", json::Object{{"new", std::string(1 << 20, 'n')}});
        // Reached only if the save survives the limit; the parent then fails at WIFSIGNALED. _exit
        // skips destructors and exit handlers, so the child cannot clean up state that belongs to
        // the parent.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was expected to die mid-write";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(fs::file_size(folder_ / "save.json.tmp"), 4096u);  // only the temporary file is torn
    EXPECT_EQ(*user_storage::load_json("My Game!", "save"), old_value);

    // The next save goes through over the leftover temporary file.
    const json::Value new_value = json::Object{{"new", true}};
    ASSERT_TRUE(user_storage::save_json("My Game!", "save", new_value).ok());
    EXPECT_EQ(*user_storage::load_json("My Game!", "save"), new_value);
}

TEST_F(UserStorageDocuments, KilledAtAnyMomentTheDocumentIsOldOrNew) {
    // Different letters and lengths let the bytes on disk tell which document is there and whether
    // it is whole.
    const json::Value a = json::Object{{"a", std::string(200'000, 'a')}};
    const json::Value b = json::Object{{"b", std::string(300'000, 'b')}};
    const std::string a_text = *json::to_text(a), b_text = *json::to_text(b);
    ASSERT_TRUE(user_storage::save_json("My Game!", "save", a).ok());
    bool saw_b = false;
    for (int round = 0; round < 20; ++round) {
        // The child announces each save on the pipe; the parent waits for the first, second
        // or third to start, whatever the machine's speed, and kills it then or a little later.
        int announce[2];
        ASSERT_EQ(pipe(announce), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(announce[0]);
            // Runs until killed. The first save of a round is b, so a child that gets one save
            // through replaces an a left on disk.
            for (int i = 0;; ++i) {
                const char started = 's';
                (void)!write(announce[1], &started, 1);
                (void)user_storage::save_json("My Game!", "save", i % 2 == 0 ? b : a);
            }
        }
        // The parent must drop its own write end: otherwise a child that died early would leave
        // the read below waiting forever instead of seeing the end of the pipe.
        close(announce[1]);
        bool announced = true;
        // The remainder picks the save to wait for and the quotient the extra delay. Round 7 waits
        // for 7 % 3 + 1 = 2 announcements, then sleeps 200 * 2 = 400 microseconds.
        for (int started = 0; announced && started <= round % 3; ++started) {
            char byte = 0;
            announced = read(announce[0], &byte, 1) == 1;
        }
        if (announced) usleep(static_cast<useconds_t>(200 * (round / 3)));
        kill(child, SIGKILL);
        close(announce[0]);
        int status = 0;
        // Reaped before the file is read, so no write can still be under way.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Checked only now, with the child gone and the pipe closed, so that a failure leaves
        // neither behind.
        ASSERT_TRUE(announced);
        const std::string content = read_file(folder_ / "save.json");
        ASSERT_TRUE(content == a_text || content == b_text) << "torn document of " << content.size() << " bytes";
        saw_b = saw_b || content == b_text;
    }
    // Guards against an empty proof: if no child ever finished a save, the document would stay a
    // and each round would pass.
    EXPECT_TRUE(saw_b);
}

// Two processes saving one document take turns on its temporary file: every save
// goes through, and a reader, or a kill of both at any moment, finds one whole document.
TEST_F(UserStorageDocuments, TwoProcessesSavingAtOnceNeverTearTheDocument) {
    const json::Value a = json::Object{{"a", std::string(100'000, 'a')}};
    const json::Value b = json::Object{{"b", std::string(150'000, 'b')}};
    const std::string a_text = *json::to_text(a), b_text = *json::to_text(b);
    ASSERT_TRUE(user_storage::save_json("My Game!", "save", a).ok());
    auto whole = [&] {
        const std::string content = read_file(folder_ / "save.json");
        return content == a_text || content == b_text;
    };
    // A saver exits with the number of its saves that failed.
    auto start_saver = [&](const json::Value& value, int saves) {
        const pid_t child = fork();
        if (child == 0) {
            int failed = 0;
            for (int i = 0; saves < 0 || i < saves; ++i) failed += !user_storage::save_json("My Game!", "save", value).ok();
            // An exit status keeps only its low 8 bits, so 256 failures would read as 0; the cap
            // prevents that.
            _exit(std::min(failed, 100));
        }
        return child;
    };

    const pid_t first = start_saver(a, 100), second = start_saver(b, 100);
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);
    int torn_reads = 0;
    // These reads overlap the running savers. Torn ones are only counted here and checked after
    // both children have been reaped.
    for (int round = 0; round < 200; ++round) torn_reads += !whole();
    for (const pid_t child : {first, second}) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed";
    }
    EXPECT_EQ(torn_reads, 0);
    EXPECT_TRUE(whole());

    for (int round = 0; round < 20; ++round) {
        const pid_t one = start_saver(a, -1), other = start_saver(b, -1);
        // The first kill comes 500 to 13800 microseconds in, the second 0 to 400 later. In round 7
        // that is 5400 and then 200, which leaves the other saver a moment alone after its partner
        // died.
        usleep(static_cast<useconds_t>(500 + 700 * round));
        kill(one, SIGKILL);
        usleep(static_cast<useconds_t>(100 * (round % 5)));
        kill(other, SIGKILL);
        waitpid(one, nullptr, 0);
        waitpid(other, nullptr, 0);
        ASSERT_TRUE(whole()) << "round " << round;
        // The star opens the result and the optional inside is tested: a document must be present,
        // not merely free of errors.
        EXPECT_TRUE(*user_storage::load_json("My Game!", "save")) << "round " << round;
    }
}

TEST(UserStorageNoFolder, NothingToLoadAndNoFolderToSave) {
    ScopedEnvironment no_override("TAVIK_USER_DATA_DIR", nullptr);
    ScopedEnvironment no_xdg("XDG_DATA_HOME", nullptr);
    ScopedEnvironment no_home("HOME", nullptr);
    ScopedEnvironment no_app_data("APPDATA", nullptr);
    // Without a folder a load finds no document, as on a first start, while a save must fail
    // because its data has nowhere to go.
    EXPECT_EQ(*user_storage::load_json("tavik-quil", "save"), std::nullopt);
    const Status saved = user_storage::save_json("tavik-quil", "save", json::Object{});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().to_string(), "no user data folder");
}

}  // namespace
}  // namespace tavik
