#pragma once
// One worker's job as the setup screen follows it: the receiving end of the
// worker's report channel, the folder it works on, the heading and step it is
// at, its kept lines, its warning and error counts and its progress.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/report.hpp"

namespace tavik_quil::setup {

inline constexpr std::string_view log_target = "tavik_quil::setup";

enum class JobState : std::uint8_t {
    Running = 0,
    Finished = 1,  // Finished arrived and nothing is left on the channel
    Stopped = 2,   // every sender is gone without a Finished: the worker ended early
};

class SetupJob {
public:
    SetupJob(dravon_converter::ReportReceiver receiver, std::filesystem::path folder);

    // Takes every waiting message without blocking: the lines are logged and
    // kept with their prefix ("# ", "- ", "  ", "W ", "E "), the counts and the
    // progress follow them.
    JobState poll();

    const std::filesystem::path& folder() const { return folder_; }
    const std::string& title() const { return title_; }
    const std::string& step() const { return step_; }
    const std::vector<std::string>& lines() const { return lines_; }
    std::uint64_t warnings() const { return warnings_; }
    std::uint64_t errors() const { return errors_; }
    float progress() const { return progress_; }

    // The kept lines joined by "\n", as the job's log file holds them.
    std::string log_text() const;
    // The text of the first or last error line ("E "), trimmed; empty when there is none.
    std::string first_error() const;
    std::string last_error() const;

private:
    void take(const dravon_converter::ReportLine& line);

    dravon_converter::ReportReceiver receiver_;
    std::filesystem::path folder_;
    std::string title_;
    std::string step_ = "Starting";
    std::vector<std::string> lines_;
    std::uint64_t warnings_ = 0;
    std::uint64_t errors_ = 0;
    float progress_ = 0.0f;
    bool finished_ = false;
};

}  // namespace tavik_quil::setup
