/*
 * Runs the whole conversion job with fake steps and judges it by the calls they record and the
 * messages it sends. FakeSteps::steps() hands out closures that point back at the fake, so the
 * fake must outlive the run; each goes through outcome(), which records the name and then
 * succeeds, fails or throws. run_job() ties this together and returns the drained messages, while
 * tests that need more replace convert_level or call Converter::run themselves. Level folders
 * convert on worker threads, so what several of them write needs a lock.
 */
#include "convert/converter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/legacy_content.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter {
namespace {

using testing::drain;
using testing::texts;
using testing::texts_of;

const std::string test_level(legacy_content::powerup_test_level);

// Steps that record their calls; the names in `failing` fail with "broken: cause",
// those in `exhausting` run out of memory.
struct FakeSteps {
    std::vector<std::string> calls;
    std::vector<std::string> failing;
    std::vector<std::string> exhausting;
    // The levels handed to the physics test step, which are those that converted, not those asked
    // for.
    std::vector<std::string> physics_levels;
    RunSummary summary;
    // Guards `calls` while workers append to it. `failing` and `exhausting` need no lock because
    // they are set before the run and then only read. A mutex also makes the struct impossible to
    // copy, so it is passed by reference.
    std::mutex calls_mutex;

    bool fails(const std::string& name) const {
        return std::find(failing.begin(), failing.end(), name) != failing.end();
    }
    // Records the call before deciding its outcome, so failed steps show up in `calls` too. The
    // context goes in front of the cause, giving "broken: cause". The bad_alloc is thrown instead
    // of returned, to show that the job itself turns it into an error.
    tavik::Status outcome(const std::string& name) {
        {
            const std::lock_guard lock(calls_mutex);  // level folders run on workers
            calls.push_back(name);
        }
        if (fails(name)) return tavik::Error("cause").context("broken");
        if (std::find(exhausting.begin(), exhausting.end(), name) != exhausting.end()) throw std::bad_alloc();
        return {};
    }

    ConverterSteps steps() {
        ConverterSteps s;
        const auto shared = [this](std::string name) {
            // The inner closure takes its own copy of the name, since the parameter is gone once
            // `shared` returns.
            return [this, name](const ConvertSettings&, const Reporter&) { return outcome(name); };
        };
        s.env_maps = shared("env maps");
        s.hud_pages = shared("hud pages");
        s.loading_screens = shared("loading screens");
        s.countdown = shared("countdown");
        s.weapon_models = shared("weapon models");
        s.sounds = shared("sounds");
        s.music = shared("music");
        s.convert_level = [this](const ConvertSettings&, const std::string& level, const Reporter&,
                                 const LevelProgress& progress) -> tavik::Result<std::string> {
            // Half the progress is reported before the outcome is known, so a failing level
            // reports its half as well.
            progress(0.5f);
            if (auto status = outcome(level); !status) return status.error();
            return std::string("level.glb");
        };
        s.convert_car = [this](const ConvertSettings&, const std::string& car,
                               const Reporter&) -> tavik::Result<ConvertedCar> {
            if (auto status = outcome(car); !status) return status.error();
            return ConvertedCar{std::nullopt, car, car, {}, 0.0f};
        };
        s.cars_scene = [this](const ConvertSettings&, const std::vector<ConvertedCar>& cars, const Reporter&) {
            // The count goes into the recorded name so that a test can see how many cars reached
            // the scene: with one of two failing it is "cars.scene with 1".
            return outcome("cars.scene with " + std::to_string(cars.size()));
        };
        s.physics_test = [this](const ConvertSettings&, const std::vector<std::string>& levels, const Reporter&) {
            calls.push_back("physics test");
            physics_levels = levels;
        };
        s.write_version = [this](const ConvertSettings&, const RunSummary& run, const Reporter&) {
            // The summary is stored before the outcome, so it can be checked even when the version
            // step fails.
            summary = run;
            return outcome("version");
        };
        return s;
    }
};

std::vector<ReportMessage> run_job(FakeSteps& fake, std::vector<std::string> levels, std::vector<std::string> cars,
                                   std::uint64_t* errors = nullptr) {
    auto [reporter, receiver] = make_reporter();
    // Copies of a reporter share their counts, so this one can be asked for the errors after the
    // run.
    const Reporter counter = reporter;
    Converter::run(ConvertSettings::from_game("/legacy", "/project"), std::move(levels), std::move(cars), reporter,
                   fake.steps());
    if (errors != nullptr) *errors = counter.errors();
    return drain(receiver);
}

std::vector<float> progress_values(const std::vector<ReportMessage>& messages) {
    std::vector<float> out;
    for (const auto& m : messages) {
        if (const auto* p = std::get_if<ReportProgress>(&m)) out.push_back(p->fraction);
    }
    return out;
}

TEST(ConverterJob, RunsEveryStepInOrderAndReportsEachFailureOnce) {
    FakeSteps fake;
    // One failure each among the shared steps, the levels and the cars, as each kind has its own
    // label: the plain name for the first two, "car " in front for a car.
    fake.failing = {"sounds", "bad_level", "bad_car"};
    std::uint64_t errors = 0;
    const auto messages = run_job(fake, {test_level, "bad_level"}, {"car_a", "bad_car"}, &errors);

    // The two level folders convert side by side, so their calls come in either order.
    std::vector<std::string> expected = {"env maps", "hud pages", "loading screens", "countdown", "weapon models",
                                         "sounds", "music", test_level, "bad_level", "car_a", "bad_car",
                                         "cars.scene with 1", "physics test", "version"};
    // The size is asserted first because the sorts use fixed positions: seven shared steps come
    // before the two levels at 7 and 8.
    ASSERT_EQ(fake.calls.size(), expected.size());
    std::sort(fake.calls.begin() + 7, fake.calls.begin() + 9);
    std::sort(expected.begin() + 7, expected.begin() + 9);
    EXPECT_EQ(fake.calls, expected);
    EXPECT_EQ(texts_of(messages, MessageKind::Error),
              (std::vector<std::string>{"sounds: broken: cause", "bad_level: broken: cause", "car bad_car: broken: cause"}));
    EXPECT_EQ(errors, 3u);
    // The summary holds what succeeded. One failed shared step is enough to make shared_complete
    // false.
    EXPECT_EQ(fake.summary.levels, std::vector<std::string>{test_level});
    EXPECT_EQ(fake.summary.cars, std::vector<std::string>{"car_a"});
    EXPECT_EQ(fake.summary.errors, 3u);
    EXPECT_FALSE(fake.summary.shared_complete);
    EXPECT_EQ(fake.physics_levels, std::vector<std::string>{test_level});

    const auto lines = texts(messages);
    EXPECT_EQ(lines.front(), "Shared files");
    EXPECT_EQ(texts_of(messages, MessageKind::Title), (std::vector<std::string>{"Shared files", "Done"}));
    const auto steps = texts_of(messages, MessageKind::Step);
    // Seven shared headings, the physics test and the version make nine. Levels and cars add none
    // here because their headings come from the steps themselves, which are fakes.
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps[0], "Env maps (gfx/*.bmp --> png)");
    // The legacy names these headings give are the ones the steps read.
    EXPECT_EQ(steps[1], "HUD pages (ui/font.png of the project, gfx/fxpage2.bmp, " +
                            std::string(legacy_content::sprite_page_file) + " --> png, black transparent)");
    EXPECT_EQ(steps[2],
              "Loading screens (gfx/loadlevel1.bmp .. loadlevel4.bmp, loadfront1.bmp .. loadfront4.bmp --> one png each)");
    EXPECT_EQ(steps[3], "Countdown (models/go3.m, go2.m, go1.m, gogo.m --> assets/models/countdown.json)");
    EXPECT_EQ(steps[4], "Weapon models (models/firework.m, ball.m + a spark star --> assets/models/*.glb)");
    EXPECT_EQ(steps[7], "Physics test (physics_test.scene: the showroom floor, the start car of " + test_level +
                            ", the physics objects of the levels)");
    EXPECT_EQ(steps[8], "Asset version (--> assets/convert.json)");
    // Levels are counted as attempted and cars as converted, so one failure in each gives 2 levels
    // but 1 car.
    EXPECT_TRUE(lines.back().starts_with("  2 level(s), 1 car(s) in ")) << lines.back();
    EXPECT_TRUE(lines.back().ends_with(" s"));

    // 2 levels and 2 cars weigh 12: each level starts at 5 i, reports its own half, then the cars follow.
    EXPECT_EQ(progress_values(messages),
              (std::vector<float>{0.0f, 2.5f / 12, 5.0f / 12, 7.5f / 12, 10.0f / 12, 11.0f / 12, 1.0f}));
    EXPECT_TRUE(std::holds_alternative<ReportFinished>(messages.back()));
    // The job ends with a fixed run of four messages, read here from the back: progress 1.0, the
    // title "Done", the totals and ReportFinished.
    EXPECT_EQ(std::get<ReportLine>(messages[messages.size() - 3]).text, "Done");
    EXPECT_EQ(std::get<ReportProgress>(messages[messages.size() - 4]).fraction, 1.0f);
}

// Level folders convert on workers, the later ones finishing first here; a
// folder's variants still run in order on one worker, and the report is the one
// a single thread would give.
TEST(ConverterJob, ParallelLevelFoldersReportAsOneThreadWould) {
    FakeSteps fake;
    // The other steps stay those of the fake; only convert_level is replaced.
    ConverterSteps steps = fake.steps();
    const std::vector<std::string> levels = {"a", "a/reversed", "a/mirrored", "b", "c", "c/reversed", "d"};
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> folder_calls;
    steps.convert_level = [&](const ConvertSettings&, const std::string& level, const Reporter& reporter,
                              const LevelProgress& progress) -> tavik::Result<std::string> {
        // Without a slash, find gives npos and substr returns the whole name, so "a" and
        // "a/reversed" both belong to folder "a".
        const std::string folder = level.substr(0, level.find('/'));
        // Folder a needs about 180 ms for its three entries and d about 5, so with workers the
        // later folders tend to finish first. Lines sent straight through would then come out of
        // list order.
        std::this_thread::sleep_for(std::chrono::milliseconds(folder == "a" ? 60 : folder == "b" ? 30 : 5));
        {
            const std::lock_guard lock(mutex);
            folder_calls[folder].push_back(level);
        }
        reporter.step("level " + level);
        progress(0.5f);
        // Only the plain entry fails; "c/reversed" must still convert, which shows that a failed
        // entry does not stop the rest of its folder.
        if (level == "c") {
            reporter.warning("  c warns");
            return tavik::Error("c fails");
        }
        reporter.info("  " + level + " done");
        return std::string("level.glb");
    };
    auto [reporter, receiver] = make_reporter();
    const Reporter counter = reporter;
    Converter::run(ConvertSettings::from_game("/legacy", "/project"), levels, {}, reporter, steps);
    const auto messages = drain(receiver);

    EXPECT_EQ(folder_calls["a"], (std::vector<std::string>{"a", "a/reversed", "a/mirrored"}));
    EXPECT_EQ(folder_calls["c"], (std::vector<std::string>{"c", "c/reversed"}));
    std::vector<std::string> level_lines;
    for (const std::string& line : texts(messages)) {
        // Keeps the lines of the levels and drops the shared headings and the totals. The prefix
        // "c" is there to catch "c: c fails", the error line the job adds itself.
        if (line.starts_with("level ") || line.ends_with(" done") || line.starts_with("c") || line.starts_with("  c")) {
            level_lines.push_back(line);
        }
    }
    EXPECT_EQ(level_lines, (std::vector<std::string>{"level a", "  a done", "level a/reversed", "  a/reversed done",
                                                     "level a/mirrored", "  a/mirrored done", "level b", "  b done",
                                                     "level c", "  c warns", "c: c fails", "level c/reversed",
                                                     "  c/reversed done", "level d", "  d done"}));
    // Each entry's start and its own half, in list order: the whole progress only grows.
    const auto progress = progress_values(messages);
    ASSERT_EQ(progress.size(), 2 * levels.size() + 1);
    // Seven levels of weight 5 make 35. Entry 2 starts at 10/35 and its half is 12.5/35, whatever
    // worker ran it.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_FLOAT_EQ(progress[2 * i], 5.0f * static_cast<float>(i) / 35.0f);
        EXPECT_FLOAT_EQ(progress[2 * i + 1], 5.0f * (static_cast<float>(i) + 0.5f) / 35.0f);
    }
    EXPECT_EQ(counter.warnings(), 1u);
    EXPECT_EQ(counter.errors(), 1u);
    EXPECT_EQ(fake.summary.levels, (std::vector<std::string>{"a", "a/reversed", "a/mirrored", "b", "c/reversed", "d"}));
}

// Two level folders equal but for letter case would write one scene: the second
// is not converted, with a warning, and the report counts the first alone. A
// folder whose name is no UTF-8 is named in the report.
TEST(ConverterJob, ALevelFolderEqualToAnotherButForCaseAndOneNotUtf8AreReported) {
    const auto game = testing::scratch_dir() / "legacy";
    // The byte 0xff never occurs in UTF-8. This folder is not in the list passed to the job, so
    // the warning shows that the job looks through the levels folder itself.
    std::filesystem::create_directories(game / "levels" / "toy\xff");
    FakeSteps fake;
    auto [reporter, receiver] = make_reporter();
    const Reporter counter = reporter;
    // The first spelling wins. "toy1" and "toy1/reversed" belong to one folder and are dropped
    // together with a single warning, and they do not count as attempted, hence 3 levels in the
    // totals.
    Converter::run(ConvertSettings::from_game(game, "/project"), {"TOY1", "TOY1/reversed", "toy1", "toy1/reversed", "toy2"},
                   {}, reporter, fake.steps());
    const auto messages = drain(receiver);
    EXPECT_EQ(texts_of(messages, MessageKind::Warning),
              (std::vector<std::string>{
                  "  levels/toy\uFFFD: the folder's name is not valid UTF-8 - not converted",
                  "  levels/toy1: another level folder has this name but for letter case - not converted",
              }));
    EXPECT_EQ(counter.warnings(), 2u);
    EXPECT_EQ(fake.summary.levels, (std::vector<std::string>{"TOY1", "TOY1/reversed", "toy2"}));
    EXPECT_TRUE(texts(messages).back().starts_with("  3 level(s), 0 car(s)")) << texts(messages).back();
}

// The cars convert after the levels: the levels' start car step learns which
// cars the job is about to write.
TEST(ConverterJob, TheLevelsSeeTheCarsTheJobConvertsAfterThem) {
    FakeSteps fake;
    ConverterSteps steps = fake.steps();
    std::vector<std::string> seen;
    steps.convert_level = [&](const ConvertSettings& settings, const std::string&, const Reporter&,
                              const LevelProgress&) -> tavik::Result<std::string> {
        // One level means one writer, and the value is read after the run has ended, so no lock is
        // needed.
        seen = settings.job_cars;
        return std::string("level.glb");
    };
    Converter::run(ConvertSettings::from_game("/legacy", "/project"), {"track"}, {"Car_A", "car_b"},
                   make_reporter().first, steps);
    EXPECT_EQ(seen, (std::vector<std::string>{"Car_A", "car_b"}));
}

TEST(ConverterJob, EmptyListsSkipTheShowroomAndPhysicsTest) {
    FakeSteps fake;
    const auto messages = run_job(fake, {}, {});
    // With no levels and no cars there is no weight to divide by, and the one progress message is
    // the final 1.0.
    EXPECT_EQ(progress_values(messages), std::vector<float>{1.0f});
    EXPECT_TRUE(fake.summary.shared_complete);
    EXPECT_EQ(fake.calls.back(), "version");
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "physics test"), 0);
    EXPECT_TRUE(texts(messages).back().starts_with("  0 level(s), 0 car(s) in "));
}

TEST(ConverterJob, AStepThatRunsOutOfMemoryFailsAloneWithThatError) {
    FakeSteps fake;
    // One name from each kind of step. "b" matters most: it can run on a worker, and an exception
    // that leaves a std::thread function ends the whole program, so it has to be caught there.
    fake.exhausting = {"hud pages", "b", "car2", "version"};
    std::uint64_t errors = 0;
    const auto messages = run_job(fake, {"a", "b"}, {"car1", "car2"}, &errors);
    EXPECT_EQ(texts_of(messages, MessageKind::Error),
              (std::vector<std::string>{"hud pages: out of memory", "b: out of memory", "car car2: out of memory",
                                        "convert.json: out of memory"}));
    EXPECT_EQ(errors, 4u);
    // The steps after each failed one still ran.
    EXPECT_EQ(fake.summary.levels, std::vector<std::string>{"a"});
    EXPECT_EQ(fake.summary.cars, std::vector<std::string>{"car1"});
    EXPECT_EQ(texts(messages).back().rfind("  2 level(s), 1 car(s) in ", 0), 0u);
}

TEST(ConverterJob, AStartRemovesTheTemporariesThatKilledConversionsLeft) {
    const auto dir = testing::scratch_dir();
    const auto settings = ConvertSettings::from_game(dir / "legacy", dir / "project");
    // Makes a process id that belongs to no running process. The child leaves with _exit so that
    // it does not run the parent's exit handlers or flush its buffers a second time. waitpid is
    // needed because an ended child keeps its id until it is collected.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = fmt::format(".tavik-{}-3.tmp", child);
    // The parent of the test process is still running, so a temporary with its id must be kept.
    const std::string running = fmt::format(".tavik-{}-3.tmp", getppid());
    // Two files carry the dead id, one at the top of the project and one deep in the assets, to
    // show that the search goes into subfolders. notes.tmp has the ending but not the name pattern
    // and must stay.
    for (const auto& path : {settings.project_dir / dead, settings.assets_dir / "levels/garden1/models" / dead,
                             settings.assets_dir / running, settings.assets_dir / "notes.tmp"}) {
        testing::write_file(path, "torn");
    }
    FakeSteps fake;
    auto [reporter, receiver] = make_reporter();
    Converter::run(settings, {}, {}, reporter, fake.steps());
    EXPECT_FALSE(std::filesystem::exists(settings.project_dir / dead));
    EXPECT_FALSE(std::filesystem::exists(settings.assets_dir / "levels/garden1/models" / dead));
    EXPECT_TRUE(std::filesystem::exists(settings.assets_dir / running));
    EXPECT_TRUE(std::filesystem::exists(settings.assets_dir / "notes.tmp"));
    const auto lines = texts(drain(receiver));
    ASSERT_GE(lines.size(), 2u);
    // The line comes directly after the first title, before the shared steps.
    EXPECT_EQ(lines[1], "  2 temporary files of stopped conversions removed");
}

TEST(ConverterJob, EveryLevelFailingStillCountsAttemptsAndRecordsNone) {
    FakeSteps fake;
    fake.failing = {"a", "b"};
    const auto messages = run_job(fake, {"a", "b"}, {});
    EXPECT_TRUE(fake.summary.levels.empty());
    EXPECT_TRUE(texts(messages).back().starts_with("  2 level(s), 0 car(s) in "));
}

TEST(ConverterJob, ThePhysicsTestNeedsTheTestLevelItselfAndACar) {
    struct Case {
        std::vector<std::string> levels;
        std::vector<std::string> cars;
        bool runs;
    };
    std::string upper = test_level;
    // The cast to unsigned char is required: std::toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The level name matches whatever its letter case, a variant such as "/reversed" does not
    // stand in for the level, and a level listed twice still gives one physics test.
    const Case cases[] = {
        {{upper}, {"car"}, true},
        {{test_level + "/reversed"}, {"car"}, false},
        {{test_level}, {}, false},
        {{"other"}, {"car"}, false},
        {{test_level, test_level}, {"car"}, true},
    };
    for (const Case& c : cases) {
        // A new fake for each case, since `calls` would otherwise carry over and spoil the count.
        FakeSteps fake;
        const auto messages = run_job(fake, c.levels, c.cars);
        EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "physics test"), c.runs ? 1 : 0)
            << ::testing::PrintToString(c.levels);
        const auto steps = texts_of(messages, MessageKind::Step);
        EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [](const std::string& s) { return s.starts_with("Physics test"); }),
                  c.runs ? 1 : 0);
    }
}

TEST(ConverterJob, AFailedVersionRecordIsReportedAndTheJobStillEnds) {
    FakeSteps fake;
    fake.failing = {"version"};
    const auto messages = run_job(fake, {}, {});
    EXPECT_EQ(texts_of(messages, MessageKind::Error), std::vector<std::string>{"convert.json: broken: cause"});
    // The error does not cut the ending short: "Done", the totals and ReportFinished still follow.
    EXPECT_EQ(std::get<ReportLine>(messages[messages.size() - 3]).text, "Done");
    EXPECT_TRUE(std::holds_alternative<ReportFinished>(messages.back()));
}

TEST(ConverterJob, RunsToTheEndWhenTheReceiverIsGoneAndClosesTheChannel) {
    FakeSteps fake;
    auto [reporter, receiver] = make_reporter();
    { ReportReceiver dropped = std::move(receiver); }
    Converter::run(ConvertSettings::from_game("/legacy", "/project"), {"a"}, {"c"}, reporter, fake.steps());
    EXPECT_EQ(fake.calls.back(), "version");

    auto [second, listening] = make_reporter();
    // The reporter is moved in so that this test keeps no sender of its own; the channel can then
    // close when the job lets go of it.
    Converter::run(ConvertSettings::from_game("/legacy", "/project"), {}, {}, std::move(second), fake.steps());
    drain(listening);
    EXPECT_TRUE(listening.closed());
}

}  // namespace
}  // namespace dravon_converter
