// A worker's job as the setup follows it: the kept and logged lines, counts and
// progress, the end at Finished, and the end of a worker that never sent it.

#include "setup/setup_job.hpp"

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"

namespace tavik_quil::setup {
namespace {

using dravon_converter::make_reporter;
using dravon_converter::MessageKind;
using dravon_converter::ReportFinished;
using dravon_converter::ReportLine;
using dravon_converter::ReportProgress;
using tavik::testing_support::LogWatch;

// The console switch is global, so TearDown turns it on again for the tests that follow. The watch
// still sees the lines while the console is off.
class Job : public ::testing::Test {
protected:
    void SetUp() override { tavik::console_log::set_console_enabled(false); }
    void TearDown() override { tavik::console_log::set_console_enabled(true); }
};

TEST_F(Job, LinesAreKeptWithTheirPrefixAndLoggedByKind) {
    auto [reporter, receiver] = make_reporter();
    SetupJob job(std::move(receiver), "/legacy");
    // Before the first poll there is no title or step to show, so a fixed word is used.
    EXPECT_EQ(job.step(), "Starting");
    const LogWatch watch;
    reporter.send(ReportLine{"Shared files", MessageKind::Title});
    reporter.send(ReportLine{"HUD pages", MessageKind::Step});
    reporter.send(ReportLine{"read font.png", MessageKind::Info});
    reporter.send(ReportLine{"no skybox", MessageKind::Warning});
    reporter.send(ReportLine{"garden1 failed", MessageKind::Error});
    reporter.send(ReportProgress{0.25f});
    // One poll takes all six messages that wait. The job is still running since no Finished came
    // and the sender is alive.
    EXPECT_EQ(job.poll(), JobState::Running);

    EXPECT_EQ(job.lines(), (std::vector<std::string>{"# Shared files", "- HUD pages", "  read font.png", "W no skybox",
                                                     "E garden1 failed"}));
    EXPECT_EQ(job.title(), "Shared files");
    // The step is built from the last title and the last step line; the info, warning and error
    // lines after them leave it alone.
    EXPECT_EQ(job.step(), "Shared files  -  HUD pages");
    EXPECT_EQ(job.warnings(), 1u);
    EXPECT_EQ(job.errors(), 1u);
    EXPECT_FLOAT_EQ(job.progress(), 0.25f);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "convert: Shared files"));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "convert:   HUD pages"));
    // Info lines are kept for the log file but not passed on to the program's log.
    EXPECT_FALSE(watch.saw(tavik::LogLevel::Info, "read font.png"));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "convert: no skybox"));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Error, "convert: garden1 failed"));
    EXPECT_EQ(job.log_text(), "# Shared files\n- HUD pages\n  read font.png\nW no skybox\nE garden1 failed");
}

TEST_F(Job, FinishedEndsTheJobOnceEverythingIsTaken) {
    auto [reporter, receiver] = make_reporter();
    SetupJob job(std::move(receiver), "/legacy");
    reporter.send(ReportLine{"Done", MessageKind::Title});
    reporter.send(ReportFinished{});
    // The sender is still there: Finished alone ends the job.
    EXPECT_EQ(job.poll(), JobState::Finished);
    EXPECT_EQ(job.lines().back(), "# Done");
    // The end is lasting: a further poll with nothing to take gives the same answer.
    EXPECT_EQ(job.poll(), JobState::Finished);
}

TEST_F(Job, AWorkerGoneWithoutFinishedHasStopped) {
    // The optional lets the job outlive the block that holds the reporter, whose end closes the
    // channel.
    std::optional<SetupJob> job;
    {
        auto [reporter, receiver] = make_reporter();
        job.emplace(std::move(receiver), "/legacy");
        reporter.send(ReportLine{"Shared files", MessageKind::Title});
        EXPECT_EQ(job->poll(), JobState::Running);
        reporter.send(ReportLine{"half way", MessageKind::Step});
    }
    // What it sent before it went is still taken.
    EXPECT_EQ(job->poll(), JobState::Stopped);
    EXPECT_EQ(job->lines().back(), "- half way");
}

TEST_F(Job, TheLastErrorLineIsTheOneReported) {
    auto [reporter, receiver] = make_reporter();
    SetupJob job(std::move(receiver), "/target");
    EXPECT_EQ(job.last_error(), "");
    reporter.send(ReportLine{"pack 1 failed", MessageKind::Error});
    // The kind decides and not the text: this line speaks of an error but is sent as Info, so it
    // is passed over.
    reporter.send(ReportLine{"Error in pack 2", MessageKind::Info});
    // The blanks at the start and the tab at the end are trimmed from the reported text.
    reporter.send(ReportLine{"  pack 2: connection refused \t", MessageKind::Error});
    reporter.send(ReportLine{"Done", MessageKind::Title});
    job.poll();
    // The title sent afterwards does not clear the error.
    EXPECT_EQ(job.last_error(), "pack 2: connection refused");
}

}  // namespace
}  // namespace tavik_quil::setup
