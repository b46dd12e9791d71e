/*
 * Exercises whole-file replacement through a temporary, in a folder that holds nothing else, so
 * that the folder's listing after a write shows what was left behind. The tests write once to have
 * an old file, or plant an obstacle at the target's or the temporary's name, then write again and
 * compare the result, the error text, the bytes on disk and the listing. Fixing the temporary's
 * name through the options lets a test plant something there or predict the message. The last two
 * tests leave the disk alone and judge names by the process id inside them, using a child that has
 * already ended.
 */
#include "helper/atomic_file.hpp"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/helper/scratch_folder.hpp"

namespace tavik::atomic_file {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

// Tests here share no files: SetUp runs before each one and sets the folder anew, and the exact
// listings they expect hold only if it starts out empty.
class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override { folder_ = testing_support::scratch_folder(); }

    // Names directly inside the folder, without descending into subfolders. They are sorted
    // because directory_iterator gives no fixed order, and the tests compare whole lists or rely
    // on front() and back().
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

TEST_F(AtomicFile, ReplacesTheFileKeepingItsPermissionsAndLeavesNoTemporary) {
    const fs::path path = folder_ / "picture.png";
    ASSERT_TRUE(write(path, "first").ok());
    // Narrowed to owner read and write, so that a replacement created with default permissions
    // would normally differ and be noticed below.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    // The producer form hands over a sink and takes the bytes in pieces; "sec" and "ond" must
    // arrive joined and in order. The producer returns its first failed status at once.
    ASSERT_TRUE(write(path, [](Sink& sink) -> Status {
                    if (auto s = sink.write("sec"); !s) return s;
                    return sink.write("ond");
                }).ok());
    EXPECT_EQ(read_file(path), "second");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(entries(), std::vector<std::string>{"picture.png"});
}

TEST_F(AtomicFile, AProducerThatFailsHalfWayKeepsTheOldFile) {
    const fs::path path = folder_ / "save.json";
    ASSERT_TRUE(write(path, "{\"old\": true}").ok());
    // Fails after part of the new content has gone to the sink, so a write that touched the target
    // directly would leave truncated JSON behind. The producer's own error comes back unchanged,
    // without a path added.
    auto failed = write(path, [](Sink& sink) -> Status {
        if (auto s = sink.write("{\"new\": "); !s) return s;
        return Error("disk gone");
    });
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().to_string(), "disk gone");
    EXPECT_EQ(read_file(path), "{\"old\": true}");
    EXPECT_EQ(entries(), std::vector<std::string>{"save.json"});
}

// The write itself fails after the first bytes reached the disk, as on a full disk.
TEST_F(AtomicFile, AWriteThatFailsMidWayNamesTheTemporaryAndKeepsTheOldFile) {
    const fs::path path = folder_ / "model.glb";
    ASSERT_TRUE(write(path, "old").ok());
    // Going past the file size limit raises SIGXFSZ, whose default action ends the process.
    // Ignored, it lets the system call fail with EFBIG instead, which is the "File too large" in
    // the expected message.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    // Only the soft limit is lowered, so the old value can be put back without privileges. Of the
    // 100,000 bytes, 4096 fit before the failure.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto failed = write(path, std::string(100'000, 'x'), {.temporary_name = "model.glb.tmp"});
    // The limit and the signal belong to the whole process, so both are put back before the first
    // assertion on the result: an ASSERT that fails returns at once and would leave them in force
    // for later tests.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().to_string(),
              (folder_ / "model.glb.tmp").string() + ": File too large (writing " + path.string() + ")");
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"model.glb"});
}

TEST_F(AtomicFile, AFailedRenameNamesTheTargetAndKeepsTheTemporaryOnlyWhenAsked) {
    const fs::path path = folder_ / "save.json";
    // Makes save.json itself a folder, so the bytes are written without trouble and only the final
    // rename fails.
    testing_support::write_file(path / "inside", "old");  // a folder that is not empty cannot be replaced
    auto dropped = write(path, "new", {.temporary_name = "save.json.tmp"});
    ASSERT_FALSE(dropped.ok());
    // Searching with rfind from position 0 can match only at the start, so this checks that the
    // message begins with the target's path. The rest is the system's wording and is left open.
    EXPECT_EQ(dropped.error().to_string().rfind(path.string() + ": ", 0), 0u) << dropped.error().to_string();
    EXPECT_EQ(entries(), std::vector<std::string>{"save.json"});

    // With the flag set, the complete new content survives under the temporary's name, while the
    // folder at the target keeps its file.
    auto kept = write(path, "new", {.temporary_name = "save.json.tmp", .keep_temporary_on_failed_rename = true});
    ASSERT_FALSE(kept.ok());
    EXPECT_EQ(read_file(folder_ / "save.json.tmp"), "new");
    EXPECT_EQ(read_file(path / "inside"), "old");
}

TEST_F(AtomicFile, AMissingFolderNamesTheTemporary) {
    // The temporary goes into the target's own folder, so a missing folder already shows when the
    // temporary is opened. The message therefore leads with that path and names the target in
    // brackets.
    auto failed = write(folder_ / "no-such-folder" / "x.json", "{}", {.temporary_name = "x.json.tmp"});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().to_string(),
              (folder_ / "no-such-folder" / "x.json.tmp").string() + ": No such file or directory (writing " +
                  (folder_ / "no-such-folder" / "x.json").string() + ")");
}

TEST_F(AtomicFile, ATargetNamedNearTheFileNameLimitGetsAShortTemporary) {
    // The name is 250 + 4 = 254 bytes, just within the usual limit of 255 for one name. Adding
    // ".tmp" to it would give 258 and could not be created, so the temporary's name must not be
    // built from the target's.
    const fs::path path = folder_ / (std::string(250, 'p') + ".glb");
    auto written = write(path, [&](Sink&) -> Status {
        // The temporary, named while the bytes are produced, is short and in the target's folder.
        const auto names = entries();
        // The target does not exist yet while the producer runs, so the single entry is the
        // temporary.
        EXPECT_EQ(names.size(), 1u);
        EXPECT_LT(names.front().size(), 32u) << names.front();
        EXPECT_FALSE(is_abandoned_temporary(folder_ / names.front())) << "its writer still runs";
        return {};
    });
    ASSERT_TRUE(written.ok()) << written.error().to_string();
    EXPECT_EQ(entries(), std::vector<std::string>{path.filename().string()});
}

// A link planted at a fixed temporary's name (the save's) is never written
// through: the file it points to, outside the folder, stays as it was.
TEST_F(AtomicFile, ALinkAtTheTemporarysNameIsRemovedNotWrittenThrough) {
    const fs::path outside = folder_ / "elsewhere" / "victim.txt";
    testing_support::write_file(outside, "keep");
    // Three kinds of link: to a real file, to a device that would swallow the bytes, and to
    // nothing, where opening through the link would create "nowhere".
    for (const fs::path& points_to : {outside, fs::path("/dev/null"), folder_ / "nowhere"}) {
        SCOPED_TRACE(points_to.string());
        // Removes the link itself and not what it points to; it does nothing when the name is
        // already free.
        fs::remove(folder_ / "save.json.tmp");
        fs::create_symlink(points_to, folder_ / "save.json.tmp");
        const fs::path path = folder_ / "save.json";
        const auto written = write(path, "new", {.temporary_name = "save.json.tmp"});
        ASSERT_TRUE(written.ok()) << written.error().to_string();
        EXPECT_EQ(read_file(path), "new");
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_EQ(read_file(outside), "keep");
        EXPECT_FALSE(fs::exists(folder_ / "nowhere"));
        EXPECT_EQ(entries(), (std::vector<std::string>{"elsewhere", "save.json"}));
    }
}

// What is no regular file at the temporary's name would fail every later write
// there: a FIFO (no reader would ever come) is removed, a folder removed when
// empty and moved aside when not, and the write goes on.
TEST_F(AtomicFile, WhatIsNoRegularFileAtTheTemporarysNameIsClearedAndTheWriteGoesOn) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*plant)(const fs::path&);
        bool moved_aside;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false},
        {"an empty folder", [](const fs::path& p) { fs::create_directory(p); }, false},
        {"a folder with a file", [](const fs::path& p) { testing_support::write_file(p / "kept.txt", "mine"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from an empty folder, since a folder moved aside in one case would
        // spoil the count in the next.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const fs::path path = folder_ / "save.json";
        ASSERT_TRUE(write(path, "old").ok());
        c.plant(folder_ / "save.json.tmp");
        // Two writes in a row show that the first one really freed the name. Since an obstacle is
        // moved aside just once, the listing afterwards has two entries and not three.
        for (const char* bytes : {"new", "newer"}) {
            const auto written = write(path, bytes, {.temporary_name = "save.json.tmp"});
            ASSERT_TRUE(written.ok()) << written.error().to_string();
            EXPECT_EQ(read_file(path), bytes);
        }
        const std::vector<std::string> names = entries();
        ASSERT_EQ(names.size(), c.moved_aside ? 2u : 1u) << ::testing::PrintToString(names);
        // "save.json" is a prefix of the moved folder's name and so sorts before it: front() is
        // the target and back() the folder set aside.
        EXPECT_EQ(names.front(), "save.json");
        if (c.moved_aside) {
            EXPECT_TRUE(names.back().starts_with("save.json.tmp.aside-")) << names.back();
            EXPECT_EQ(read_file(folder_ / names.back() / "kept.txt"), "mine");
        }
    }
}

// A target that is a link is replaced by the plain file: the file the link
// points to (anywhere) is never written through and stays as it was.
TEST_F(AtomicFile, ATargetThatIsALinkIsReplacedByThePlainFile) {
    const fs::path outside = folder_ / "elsewhere" / "victim.txt";
    testing_support::write_file(outside, "keep");
    const fs::path path = folder_ / "save.json";
    fs::create_symlink(outside, path);
    ASSERT_TRUE(write(path, "new", {.temporary_name = "save.json.tmp"}).ok());
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(read_file(path), "new");
    EXPECT_EQ(read_file(outside), "keep");
}

TEST_F(AtomicFile, OnlyAFreshTemporaryWhoseProcessEndedIsAbandoned) {
    // Yields the id of a process that has certainly ended. The child leaves through _exit, so it
    // runs none of the exit handlers copied from the test program, and waitpid reaps it, as an
    // unreaped child would still hold its id.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    struct Case {
        std::string name;
        bool abandoned;
    };
    const Case cases[] = {
        {fmt::format(".tavik-{}-7.tmp", child), true},
        {fmt::format(".tavik-{}-7.tmp", getpid()), false},   // this process: a write may be under way
        {fmt::format(".tavik-{}-7.tmp", getppid()), false},  // a process that runs
        {fmt::format(".tavik-{}-x.tmp", child), false},
        {fmt::format(".tavik-{}.tmp", child), false},
        {fmt::format("picture.{}-7.png.tmp", child), false},
        {"save.json.tmp", false},
    };
    // None of these files is created, so the answer rests on the name and on whether the process
    // runs. With child 4321, ".tavik-4321-7.tmp" is abandoned, while ".tavik-4321-x.tmp" and
    // ".tavik-4321.tmp" do not fit the pattern.
    for (const Case& c : cases) EXPECT_EQ(is_abandoned_temporary(folder_ / c.name), c.abandoned) << c.name;
}

TEST_F(AtomicFile, ANameHoldingAnEndedProcessIdIsAbandoned) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string prefix = "tavik-quil-sample-";
    // For process 4321 this is "tavik-quil-sample-4321-": the caller's prefix, the id and a
    // closing dash, which is the form is_abandoned_name reads back.
    EXPECT_EQ(owned_name_prefix(prefix), fmt::format("{}{}-", prefix, getpid()));
    struct Case {
        std::string name;
        bool abandoned;
    };
    const Case cases[] = {
        {fmt::format("{}{}-0badf00d", prefix, child), true},
        {owned_name_prefix(prefix) + "0badf00d", false},           // this process
        {fmt::format("{}{}-0badf00d", prefix, getppid()), false},  // a process that runs
        {fmt::format("{}{}", prefix, child), false},               // no dash after the id
        {fmt::format("{}x{}-1", prefix, child), false},
        {fmt::format("other-{}-1", child), false},
        {prefix + "0badf00d", false},  // the old naming, without an id
    };
    // The id must follow the prefix directly and end at a dash. In the last case the text after
    // the prefix starts with the digit 0, but a letter comes next, so it does not count as an id.
    for (const Case& c : cases) EXPECT_EQ(is_abandoned_name(c.name, prefix), c.abandoned) << c.name;
}

}  // namespace
}  // namespace tavik::atomic_file
