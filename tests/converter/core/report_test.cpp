/*
 * Sends messages through a Reporter and reads them back from the receiver that make_reporter
 * returns with it. Covered are the order and kind of the messages, the warning and error counts,
 * the progress arithmetic, and what happens when either end of the channel goes away.
 */
#include "core/report.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "converter/test_support.hpp"

namespace dravon_converter {
namespace {

using testing::drain;

TEST(Reporter, LinesCarryTheirKindAndWarningsAndErrorsAreCounted) {
    auto [reporter, receiver] = make_reporter();
    reporter.step_str("Step");
    reporter.info("  info");
    reporter.warning_str("  careful");
    reporter.error("broken");
    reporter.send(ReportLine{"Done", MessageKind::Title});
    reporter.send(ReportProgress{1.5f});  // passed on unchanged
    reporter.send(ReportFinished{});

    EXPECT_EQ(drain(receiver), (std::vector<ReportMessage>{
                                   ReportLine{"Step", MessageKind::Step},
                                   ReportLine{"  info", MessageKind::Info},
                                   ReportLine{"  careful", MessageKind::Warning},
                                   ReportLine{"broken", MessageKind::Error},
                                   ReportLine{"Done", MessageKind::Title},
                                   ReportProgress{1.5f},
                                   ReportFinished{},
                               }));
    EXPECT_EQ(reporter.warnings(), 1u);
    EXPECT_EQ(reporter.errors(), 1u);
    // Copies share their counters: the error sent through the copy shows up in the original.
    const Reporter copy = reporter;
    copy.error("again");
    EXPECT_EQ(reporter.errors(), 2u);
}

TEST(Reporter, LevelProgressClampsTheLevelsOwnFraction) {
    auto [reporter, receiver] = make_reporter();
    // Three levels of 5 units and 2 units more make 17. Level 1 is the second one, so it runs from
    // 5/17 to 10/17 and its half is 7.5/17; -0.5 counts as 0 and 1.7 as 1.
    const float total = 5.0f * 3 + 2;
    for (float fraction : {-0.5f, 0.0f, 0.5f, 1.0f, 1.7f}) reporter.level_progress(1, total, fraction);
    const auto messages = drain(receiver);
    const auto at = [&](std::size_t i) { return std::get<ReportProgress>(messages[i]).fraction; };
    EXPECT_EQ(at(0), at(1));
    EXPECT_EQ(at(1), 5.0f / total);
    EXPECT_EQ(at(2), 1.5f * 5.0f / total);
    EXPECT_EQ(at(3), at(4));
    EXPECT_EQ(at(4), 10.0f / total);
}

TEST(Reporter, SendsAfterTheReceiverIsGoneAreDroppedAndTheChannelClosesWithTheLastSender) {
    auto [reporter, receiver] = make_reporter();
    {
        // Moved into this block, the receiver is destroyed at its end, before the next sends.
        ReportReceiver gone = std::move(receiver);
    }
    reporter.error("nobody listens");
    reporter.send(ReportFinished{});
    EXPECT_EQ(reporter.errors(), 1u);

    auto [sender_side, listening] = make_reporter();
    // The reporter is moved into the thread, so no sender stays behind here. The loop below ends
    // once the thread's own one is destroyed; a copy kept in this scope would leave it waiting
    // forever.
    std::thread job([r = std::move(sender_side)] {
        r.info("from the job");
        r.send(ReportFinished{});
    });
    std::vector<ReportMessage> received;
    while (auto message = listening.receive()) received.push_back(*message);
    job.join();
    EXPECT_EQ(received.size(), 2u);
    EXPECT_TRUE(listening.closed());
}

TEST(Reporter, FileLinesShowPathAndSize) {
    const auto dir = testing::scratch_dir();
    testing::write_file(dir / "big.bin", std::string(1'000'000, 'x'));
    auto [reporter, receiver] = make_reporter();
    reporter.file_read(dir / "big.bin");
    reporter.file_written(dir / "missing.bin");
    EXPECT_EQ(testing::texts(drain(receiver)),
              (std::vector<std::string>{"  read      " + (dir / "big.bin").string() + " (1.0 MB)",
                                        "  write     " + (dir / "missing.bin").string() + " (0.0 KB)"}));
}

}  // namespace
}  // namespace dravon_converter
