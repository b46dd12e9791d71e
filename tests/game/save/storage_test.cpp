// The save document in the per-user storage: what load and store do with a
// missing, damaged or unwritable file, and that no store ever destroys records
// the game could not read.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <vector>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scoped_environment.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "game/save/save_builders.hpp"
#include "save/document.hpp"

namespace tavik_quil::save {
namespace {
namespace fs = std::filesystem;
using tavik::LogLevel;
using tavik::testing_support::LogWatch;
using tavik::testing_support::read_file;
using tavik::testing_support::write_file;
using tavik::testing_support::ScopedEnvironment;

constexpr std::string_view app = "Tavik-Quil";

// A folder nobody may add files to, root included (immutable where the file
// system allows it), until the guard ends.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
        if (geteuid() == 0) set_immutable(true);
        if (!immutable_) fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    ~ReadOnlyFolder() {
        if (immutable_) set_immutable(false);
        fs::permissions(folder_, fs::perms::owner_all);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether a new file really cannot be made there.
    bool holds() const {
        const fs::path probe = folder_ / "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return true;
        ::close(fd);
        fs::remove(probe);
        return false;
    }

private:
    void set_immutable(bool on) {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) immutable_ = on;
        }
        ::close(fd);
    }

    fs::path folder_;
    bool immutable_ = false;
};

class SaveStorage : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = tavik::testing_support::scratch_folder("game");
        folder_ = base_ / "Tavik-Quil";
    }

    // The stored document and what became of an unreadable one.
    fs::path document() const { return folder_ / "save.json"; }
    fs::path broken() const { return folder_ / "save.json.broken"; }

    // A record as load gives it, with the fields of `save`.
    static SaveData loaded_with(const SaveData& save) {
        SaveData loaded = load(app);
        loaded.name = save.name;
        loaded.settings = save.settings;
        loaded.audio = save.audio;
        loaded.video = save.video;
        loaded.tracks = save.tracks;
        loaded.practice_stars = save.practice_stars;
        loaded.stunt_stars = save.stunt_stars;
        loaded.stunt_found = save.stunt_found;
        loaded.trial_times = save.trial_times;
        loaded.challenges = save.challenges;
        loaded.cups_won = save.cups_won;
        loaded.multi = save.multi;
        return loaded;
    }

    fs::path base_;
    fs::path folder_;
    ScopedEnvironment base_override_{"TAVIK_USER_DATA_DIR", nullptr};
};

TEST_F(SaveStorage, AMissingSaveGivesTheDefaultRecordQuietlyAndStoresReadBack) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    LogWatch log;
    const SaveData fresh = load(app);
    EXPECT_EQ(fresh, SaveData{});
    EXPECT_TRUE(fresh.loaded());
    EXPECT_FALSE(log.saw(LogLevel::Warning, ""));

    const SaveData full = loaded_with(testing::full_save());
    store(full, app);
    EXPECT_FALSE(log.saw(LogLevel::Warning, ""));
    EXPECT_EQ(read_file(document()), write_document(full).value());
    EXPECT_EQ(load(app), testing::full_save());
}

TEST_F(SaveStorage, NothingIsStoredBeforeTheSaveWasRead) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    const std::string old = write_document(testing::full_save()).value();
    write_file(document(), old);

    LogWatch log;
    SaveData early;  // what the game holds before its first scene loaded
    early.name = "Bo";
    store(early, app);
    EXPECT_TRUE(log.saw(LogLevel::Warning, "save: not stored, the save of 'Tavik-Quil' has not been read"));
    EXPECT_EQ(read_file(document()), old);

    const SaveData read = load(app);
    SaveData later = read;  // a copy of a loaded record may be stored
    later.name = "Bo";
    store(later, app);
    EXPECT_EQ(load(app).name, "Bo");
}

TEST_F(SaveStorage, ASaveWithOneBadFieldSurvivesTheNextStore) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    std::string damaged = write_document(testing::full_save()).value();
    damaged.replace(damaged.find("\"name\": \"Ann"), 8, "\"name\": null, \"x\": ");
    write_file(document(), damaged);

    LogWatch log;
    SaveData save = load(app);
    EXPECT_EQ(save, SaveData{});
    EXPECT_TRUE(log.saw(LogLevel::Warning, "save: invalid type: unit value, expected a string in `name` at line 2"));
    EXPECT_TRUE(log.saw(LogLevel::Warning, "- starting fresh"));
    EXPECT_TRUE(log.saw(LogLevel::Warning, "save: the unreadable save is kept as " + broken().string()));
    EXPECT_FALSE(fs::exists(document()));
    EXPECT_EQ(read_file(broken()), damaged);

    save.name = "Cy";
    store(save, app);
    EXPECT_EQ(read_file(broken()), damaged);
    EXPECT_EQ(load(app).name, "Cy");
}

TEST_F(SaveStorage, AnUnparsableSaveIsKeptAsWell) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    for (const std::string text : {"", "   \n", "{\"name\": \"Ann\",", "{} x"}) {
        fs::remove_all(folder_);
        write_file(document(), text);
        LogWatch log;
        SaveData save = load(app);
        EXPECT_EQ(save, SaveData{}) << text;
        EXPECT_TRUE(log.saw(LogLevel::Warning, "- starting fresh")) << text;
        EXPECT_EQ(read_file(broken()), text);
        store(save, app);
        EXPECT_EQ(read_file(broken()), text);
        EXPECT_EQ(read_file(document()), write_document(SaveData{}).value());
    }
}

// A save past the bounds (its size, a list, a text), or no file at all (a FIFO,
// a link to an endless device), is set aside like a damaged one: the game starts
// fresh at once and never writes the bulk back.
TEST_F(SaveStorage, ASavePastItsBoundsOrNoFileIsSetAsideAndTheGameStarts) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    std::string many_stars = "{\"stunt_found\": [0";
    for (int i = 1; i <= 4096; ++i) many_stars += "," + std::to_string(i);
    many_stars += "]}";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a sparse 64 MiB save", [](const fs::path& p) { write_file(p, "{}"); fs::resize_file(p, 64 << 20); },
         "larger than a user document may be (4194304 bytes)"},
        {"a 2000-byte name", [](const fs::path& p) { write_file(p, "{\"name\": \"" + std::string(2000, 'A') + "\"}"); },
         "a text in name is longer than 1024 bytes"},
        {"4097 stars found", [&](const fs::path& p) { write_file(p, many_stars); },
         "stunt_found holds more than 4096 entries"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        c.make(document());
        LogWatch log;
        SaveData save = load(app);
        EXPECT_EQ(save, SaveData{});
        EXPECT_TRUE(log.saw(LogLevel::Warning, c.reason));
        EXPECT_TRUE(log.saw(LogLevel::Warning, "- starting fresh"));
        EXPECT_TRUE(fs::exists(fs::symlink_status(broken())));
        save.name = "Cy";
        store(save, app);
        EXPECT_EQ(load(app).name, "Cy");
    }
}

// Two instances on one user folder: each keeps the save it read and stores it
// whole, and neither loses what the other stored in between: records join, and a
// choice stands as the instance that last changed it made it.
TEST_F(SaveStorage, TwoInstancesOnOneFolderLoseNoRecordAndNoChoice) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    SaveData first = load(app);
    SaveData second = load(app);

    first.set_best_lap("garden1", 50.0, "rc_sedan", "Ann");
    first.audio = Audio{3, 4, 5};
    store(first, app);
    second.set_best_lap("garden1", 45.0, "rc_sedan", "Bob");
    second.set_best_race("toy1", 3, 120.0, "rc_sedan", "Bob");
    second.practice_stars.insert("toy1");
    second.insert_trial_time("toy1", 30.0, "rc_sedan", "Bob");
    store(second, app);
    first.insert_trial_time("toy1", 29.0, "rc_sedan", "Ann");
    first.name = "Ann";
    store(first, app);
    second.set_won("garden1");
    store(second, app);

    const SaveData both = load(app);
    EXPECT_EQ(both.name, "Ann");
    EXPECT_EQ(both.audio, (Audio{3, 4, 5}));
    ASSERT_TRUE(both.tracks.at("garden1").best_lap);
    EXPECT_EQ(both.tracks.at("garden1").best_lap->name, "Bob");
    EXPECT_TRUE(both.tracks.at("garden1").won);
    EXPECT_EQ(both.tracks.at("toy1").best_race.at(3).time, 120.0);
    EXPECT_EQ(both.practice_stars, (std::set<std::string>{"toy1"}));
    ASSERT_EQ(both.trial_times.at("toy1").size(), 2u);
    EXPECT_EQ(both.trial_times.at("toy1")[0].name, "Ann");
    EXPECT_EQ(both.trial_times.at("toy1")[1].name, "Bob");
}

// Two processes storing at once take turns from the read to the rename: every
// record of both is there at the end.
TEST_F(SaveStorage, TwoProcessesStoringAtOnceLoseNoRecord) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    constexpr int records = 40;
    std::vector<pid_t> children;
    for (const char* who : {"a", "b"}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveData save = load(app);
            for (int i = 0; i < records; ++i) {
                save.set_best_lap(fmt::format("{}{}", who, i), 10.0 + i, "rc_sedan", who);
                store(save, app);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const SaveData both = load(app);
    EXPECT_EQ(both.tracks.size(), 2u * records);
}

TEST_F(SaveStorage, AnUnreadableSaveThatCannotBeSetAsideIsNeverReplaced) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    // A field the record refuses, and a text the JSON reader refuses: set aside by different hands.
    for (const std::string damaged : {R"({"stunt_stars": 4.5, "name": "Ann"})", R"({"name": "Ann")"}) {
        write_file(document(), damaged);
        SaveData save;
        {
            ReadOnlyFolder read_only(folder_);
            if (!read_only.holds()) GTEST_SKIP() << "this file system lets the test's user write anywhere";
            LogWatch log;
            save = load(app);
            EXPECT_TRUE(log.saw(LogLevel::Warning, "- starting fresh")) << damaged;
            EXPECT_TRUE(log.saw(LogLevel::Warning, "save: the unreadable save stays in place, so none is stored"))
                << damaged;
        }
        EXPECT_FALSE(save.loaded());
        LogWatch log;
        store(save, app);
        EXPECT_TRUE(log.saw(LogLevel::Warning, "save: not stored")) << damaged;
        EXPECT_EQ(read_file(document()), damaged);
        EXPECT_FALSE(fs::exists(broken()));
    }
}

TEST_F(SaveStorage, StorageFailuresAreLoggedAndLeaveTheOldFile) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    const std::string old = write_document(testing::full_save()).value();
    write_file(document(), old);
    SaveData save = load(app);
    ASSERT_EQ(save, testing::full_save());
    save.name = "Bo";

    {  // the folder cannot take the temporary file
        ReadOnlyFolder read_only(folder_);
        if (read_only.holds()) {
            LogWatch log;
            store(save, app);
            EXPECT_TRUE(log.saw(LogLevel::Warning, "save: " + (folder_ / "save.json.tmp").string()));
        } else {
            ADD_FAILURE() << "no way to make " << folder_ << " read-only here";
        }
    }
    EXPECT_EQ(read_file(document()), old);

    {  // the base folder is a regular file: the application's folder cannot be made
        const fs::path file = base_ / "not-a-folder";
        write_file(file, "x");
        ScopedEnvironment elsewhere("TAVIK_USER_DATA_DIR", file.c_str());
        LogWatch log;
        store(save, app);
        EXPECT_TRUE(log.saw(LogLevel::Warning, "save: " + (file / "Tavik-Quil").string()));
        EXPECT_EQ(read_file(file), "x");
    }
    {  // no per-user data folder at all
        ScopedEnvironment no_override("TAVIK_USER_DATA_DIR", nullptr);
        ScopedEnvironment no_data_home("XDG_DATA_HOME", nullptr);
        ScopedEnvironment no_home("HOME", nullptr);
        EXPECT_EQ(load(app), SaveData{});
        LogWatch log;
        store(save, app);
        EXPECT_TRUE(log.saw(LogLevel::Warning, "save: no user data folder"));
    }
    EXPECT_EQ(read_file(document()), old);
    store(save, app);  // the next store writes it whole
    EXPECT_EQ(load(app), save);
}

TEST_F(SaveStorage, ANonFiniteTimeDoesNotStopLaterStores) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    SaveData save = load(app);
    save.insert_trial_time("toy1", std::numeric_limits<double>::quiet_NaN(), "trolley", "Ann");
    save.insert_trial_time("toy1", 20.5, "trolley", "Ann");
    LogWatch log;
    store(save, app);
    EXPECT_TRUE(log.saw(LogLevel::Warning, "is not a finite number"));
    EXPECT_FALSE(log.saw(LogLevel::Warning, "save: json"));
    const SaveData back = load(app);
    ASSERT_EQ(back.trial_times.at("toy1").size(), 1u);
    EXPECT_EQ(back.trial_times.at("toy1")[0].time, 20.5);
}

}  // namespace
}  // namespace tavik_quil::save
