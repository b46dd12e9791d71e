// The save document in the per-user storage: what load and store do with a
// missing, damaged or unwritable file, and that no store ever destroys records
// the game could not read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <vector>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scoped_environment.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "game/helper/read_only_folder.hpp"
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
using tavik_quil::testing::ReadOnlyFolder;

constexpr std::string_view app = "Tavik-Quil";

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

// A field the record refuses costs that field alone: the rest reads, the
// damaged file is kept aside and what was read takes its place at once.
TEST_F(SaveStorage, ASaveWithOneBadFieldKeepsTheOthers) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    std::string damaged = write_document(testing::full_save()).value();
    damaged.replace(damaged.find("\"name\": \"Ann"), 8, "\"name\": null, \"x\": ");
    write_file(document(), damaged);

    LogWatch log;
    SaveData save = load(app);
    SaveData expected = testing::full_save();
    expected.name.clear();
    EXPECT_EQ(save, expected);
    EXPECT_TRUE(save.loaded());
    EXPECT_TRUE(log.saw(LogLevel::Warning, "save: invalid type: unit value, expected a string in `name` at line 2"));
    EXPECT_TRUE(log.saw(LogLevel::Warning, "- kept what could be read: settings, audio, video, tracks, practice_stars, "
                                           "stunt_stars, stunt_found, trial_times, challenges, cups_won, multi"));
    EXPECT_TRUE(log.saw(LogLevel::Warning, "save: the unreadable save is kept as " + broken().string()));
    EXPECT_EQ(read_file(broken()), damaged);
    EXPECT_EQ(read_file(document()), write_document(expected).value());
    ASSERT_GE(save.notice().size(), 4u);
    EXPECT_EQ(save.notice()[0], "SAVE DAMAGED");
    EXPECT_EQ(save.notice()[1], "Kept what could still be read.");
    EXPECT_EQ(save.notice()[2], "The old save is kept as");
    std::string shown;
    for (std::size_t i = 3; i < save.notice().size(); ++i) {
        EXPECT_LE(save.notice()[i].size(), 36u) << save.notice()[i];
        shown += save.notice()[i];
    }
    EXPECT_EQ(shown, broken().generic_string());

    save.name = "Cy";
    store(save, app);
    EXPECT_EQ(read_file(broken()), damaged);
    EXPECT_EQ(load(app).name, "Cy");
}

TEST_F(SaveStorage, AnUnparsableSaveIsKeptAsideWithWhatItsStartHolds) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    struct Case {
        std::string text;
        std::string name;  // what is read of it
    };
    const Case cases[] = {
        {"", ""},
        {"   \n", ""},
        {"{} x", ""},
        {"{\"name\": \"Ann\",", "Ann"},
        {"[\"Ann\", {\"cars\": 8, \"laps\"", "Ann"},  // the array form: the elements before the cut
        {"{\"name\": \"An", ""},                           // a text cut short is no name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove_all(folder_);
        write_file(document(), c.text);
        LogWatch log;
        SaveData save = load(app);
        SaveData expected;
        expected.name = c.name;
        EXPECT_EQ(save, expected);
        EXPECT_TRUE(log.saw(LogLevel::Warning, c.name.empty() ? "- starting fresh" : "- kept what could be read: name"));
        EXPECT_EQ(read_file(broken()), c.text);
        ASSERT_FALSE(save.notice().empty());
        EXPECT_EQ(save.notice()[1], c.name.empty() ? "Nothing in it could be read." : "Kept what could still be read.");
        store(save, app);
        EXPECT_EQ(read_file(broken()), c.text);
        EXPECT_EQ(read_file(document()), write_document(expected).value());
    }
}

// A save cut off anywhere keeps what its first bytes hold whole, and never a
// value the cut changed: each field is as stored or at its default, each track
// map holds tracks as stored or fewer, each set holds stored values.
TEST_F(SaveStorage, ASaveCutAnywhereKeepsOnlyWhatItHoldsWhole) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    const SaveData full = testing::full_save();
    const std::string text = write_document(full).value();
    const auto subset = [](const auto& kept, const auto& stored) {
        return std::includes(stored.begin(), stored.end(), kept.begin(), kept.end());
    };
    std::size_t with_name = 0;
    // Every 23rd length (each load stores what it kept, flushed to the disk) meets
    // cuts inside texts, numbers, records, maps and lists alike.
    for (std::size_t length = 0; length < text.size(); length += 23) {
        SCOPED_TRACE(length);
        fs::remove_all(folder_);
        write_file(document(), text.substr(0, length));
        const SaveData save = load(app);
        EXPECT_TRUE(save.name.empty() || save.name == full.name);
        EXPECT_TRUE(!save.settings || save.settings == full.settings);
        EXPECT_TRUE(!save.audio || save.audio == full.audio);
        EXPECT_TRUE(!save.video || save.video == full.video);
        for (const auto& [track, records] : save.tracks) {
            ASSERT_TRUE(full.tracks.contains(track));
            const TrackRecords& stored = full.tracks.at(track);
            EXPECT_TRUE(!records.best_lap || records.best_lap == stored.best_lap);
            for (const auto& [laps, race] : records.best_race) {
                ASSERT_TRUE(stored.best_race.contains(laps));
                EXPECT_EQ(race, stored.best_race.at(laps));
            }
            EXPECT_TRUE(!records.won || stored.won);
        }
        EXPECT_TRUE(subset(save.practice_stars, full.practice_stars));
        EXPECT_TRUE(save.stunt_stars == 0 || save.stunt_stars == full.stunt_stars);
        EXPECT_TRUE(subset(save.stunt_found, full.stunt_found));
        for (const auto& [track, times] : save.trial_times) {
            ASSERT_TRUE(full.trial_times.contains(track));
            const std::vector<Record>& stored = full.trial_times.at(track);
            ASSERT_LE(times.size(), stored.size());
            EXPECT_TRUE(std::equal(times.begin(), times.end(), stored.begin()));
        }
        EXPECT_TRUE(subset(save.challenges, full.challenges));
        EXPECT_TRUE(subset(save.cups_won, full.cups_won));
        EXPECT_TRUE(!save.multi || save.multi == full.multi);
        EXPECT_TRUE(save.loaded());
        if (!save.name.empty()) ++with_name;
        // The name, settings, volumes and display stand whole before the first track.
        if (length >= text.find("\"tracks\"")) {
            EXPECT_EQ(save.name, full.name);
            EXPECT_EQ(save.settings, full.settings);
            EXPECT_EQ(save.audio, full.audio);
            EXPECT_EQ(save.video, full.video);
        }
    }
    EXPECT_GT(with_name, 0u);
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
            EXPECT_TRUE(log.saw(LogLevel::Warning, "- kept what could be read: name")) << damaged;
            EXPECT_TRUE(log.saw(LogLevel::Warning, "save: the unreadable save stays in place, so none is stored"))
                << damaged;
        }
        // What could be read serves this run; the player hears that nothing is kept.
        EXPECT_EQ(save.name, "Ann");
        EXPECT_FALSE(save.loaded());
        ASSERT_GE(save.notice().size(), 5u);
        EXPECT_EQ(save.notice()[2], "It could not be moved aside,");
        EXPECT_EQ(save.notice()[3], "so nothing is saved this time:");
        LogWatch log;
        store(save, app);
        EXPECT_TRUE(log.saw(LogLevel::Warning, "save: not stored")) << damaged;
        const LogWatch again;
        save.name = "Bo";
        store(save, app);  // every later change alike: logged once
        EXPECT_FALSE(again.saw(LogLevel::Warning, "save: not stored")) << damaged;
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

// A FIFO or a folder at the save's temporary name, or a save that is a link:
// the store goes on, and the save is a plain file of the folder afterwards
// (what the link pointed to stays as it was).
TEST_F(SaveStorage, AnOddFileAtTheSavesNamesDoesNotStopTheStores) {
    struct Case {
        const char* what;
        void (*plant)(const fs::path& folder);
    };
    const Case cases[] = {
        {"a FIFO at the temporary", [](const fs::path& f) { ASSERT_EQ(mkfifo((f / "save.json.tmp").c_str(), 0600), 0); }},
        {"a folder at the temporary", [](const fs::path& f) { write_file(f / "save.json.tmp" / "x", "x"); }},
        {"the save a link", [](const fs::path& f) {
             write_file(f / "elsewhere.json", "{}");
             fs::remove(f / "save.json");
             fs::create_symlink(f / "elsewhere.json", f / "save.json");
         }},
    };
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        SaveData save = load(app);
        store(save, app);
        c.plant(folder_);
        for (const char* name : {"Bo", "Al"}) {
            save.name = name;
            LogWatch log;
            store(save, app);
            EXPECT_FALSE(log.saw(LogLevel::Warning, "save: ")) << name;
            EXPECT_EQ(load(app).name, name);
        }
        EXPECT_FALSE(fs::is_symlink(document()));
        if (fs::exists(folder_ / "elsewhere.json")) {
            EXPECT_EQ(read_file(folder_ / "elsewhere.json"), "{}");
        }
    }
}

// A read-only folder fails every change alike: the log has it once, and the
// player is told once, until a store goes through again.
TEST_F(SaveStorage, TheSameStoreFailureIsLoggedAndToldOnce) {
    ScopedEnvironment folder("TAVIK_USER_DATA_DIR", base_.c_str());
    SaveData save = load(app);
    store(save, app);
    {
        ReadOnlyFolder read_only(folder_);
        if (!read_only.holds()) GTEST_SKIP() << "this file system lets the test's user write anywhere";
        LogWatch log;
        for (const char* name : {"Ann", "Bo", "Cy"}) {
            save.name = name;
            store(save, app);
        }
        std::size_t warnings = 0;
        for (const auto& record : log.since()) warnings += record.level == LogLevel::Warning;
        EXPECT_EQ(warnings, 1u);
        ASSERT_GE(save.notice().size(), 4u);
        EXPECT_EQ(save.notice()[0], "SAVE NOT WRITTEN");
        std::string shown;
        for (std::size_t i = 3; i < save.notice().size(); ++i) shown += save.notice()[i];
        EXPECT_EQ(shown, folder_.generic_string());
        save.notice_told();
        store(save, app);
        EXPECT_TRUE(save.notice().empty());
    }
    LogWatch log;
    store(save, app);
    EXPECT_TRUE(log.saw(LogLevel::Info, "save: stored again"));
    EXPECT_EQ(load(app).name, "Cy");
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
