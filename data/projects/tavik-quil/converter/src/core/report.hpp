#pragma once
// The converter's progress reporter: typed report lines, progress fractions and
// the end of a job travel over one channel to whoever shows them (the setup
// screen, the command-line converter). The reporter counts its own warning and
// error lines; copies of a reporter share the counters.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/report_channel.hpp"

namespace dravon_converter {

enum class MessageKind : std::uint8_t {
    Title = 0,    // heading of a job or of its closing ("Shared files", "Done")
    Step = 1,     // heading of one step, or the live status of the step in progress
    Info = 2,     // detail line, indented by two blanks
    Warning = 3,  // something was skipped or is missing; the job goes on
    Error = 4,    // a step failed; the job goes on with the next step
};

struct ReportLine {
    std::string text;
    MessageKind kind = MessageKind::Info;
    bool operator==(const ReportLine&) const = default;
};
struct ReportProgress {
    float fraction = 0.0f;
    bool operator==(const ReportProgress&) const = default;
};
struct ReportFinished {
    bool operator==(const ReportFinished&) const = default;
};

// One message: a text line, the job's overall fraction, or the job's end (always last).
using ReportMessage = std::variant<ReportLine, ReportProgress, ReportFinished>;

using ReportSender = ChannelSender<ReportMessage>;
using ReportReceiver = ChannelReceiver<ReportMessage>;

class Reporter {
public:
    explicit Reporter(ReportSender sender);

    // A failed send (the receiver is gone) is ignored.
    void send(ReportMessage message) const;

    void info(std::string text) const;
    void info_str(std::string_view text) const { info(std::string(text)); }
    void step(std::string text) const;
    void step_str(std::string_view text) const { step(std::string(text)); }
    // Count first, then send, so a receiver that sees the line agrees with the counter.
    void warning(std::string text) const;
    void warning_str(std::string_view text) const { warning(std::string(text)); }
    void error(std::string text) const;

    // For lines built by hand and sent with send(): count the line about to be sent.
    void count_warning() const;
    void count_error() const;

    std::uint64_t errors() const;
    std::uint64_t warnings() const;

    // "  read      {path} ({size})" and "  write     {path} ({size})".
    void file_read(const std::filesystem::path& path) const;
    void file_written(const std::filesystem::path& path) const;

    // The progress of level `index` of a job of total weight `total_weight`
    // (a level weighs 5): the fraction is clamped to 0..1 first.
    void level_progress(std::uint32_t index, float total_weight, float fraction) const;

    // A reporter on a channel of its own that counts into this one's counters:
    // a worker's lines are held there and replayed in order by the job.
    std::pair<Reporter, ChannelReceiver<ReportMessage>> buffered() const;

private:
    Reporter(ReportSender sender, std::shared_ptr<std::atomic<std::uint64_t>> errors,
             std::shared_ptr<std::atomic<std::uint64_t>> warnings);

    ReportSender sender_;
    std::shared_ptr<std::atomic<std::uint64_t>> errors_;
    std::shared_ptr<std::atomic<std::uint64_t>> warnings_;
};

// A new channel with a reporter on its sending end.
std::pair<Reporter, ReportReceiver> make_reporter();

}  // namespace dravon_converter
