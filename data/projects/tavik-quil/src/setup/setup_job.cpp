/*
 * Follows one worker through its report channel. Each poll empties the channel into the job's
 * fields, sending the text lines through take, which logs most of them and keeps them all under a
 * two-character prefix. The error lookups later search those kept lines by prefix, so the prefixes
 * written in take and the one searched for have to agree.
 */
#include "setup/setup_job.hpp"

#include <variant>

#include <fmt/format.h>

#include "helper/console_log.hpp"

namespace tavik_quil::setup {

using dravon_converter::MessageKind;
using dravon_converter::ReportFinished;
using dravon_converter::ReportLine;
using dravon_converter::ReportProgress;

namespace {

// Blank text gives an empty view. Once a first non-blank is found a last one exists too, so the
// length can not go wrong. The view points into `text`, which must outlive it.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

constexpr std::string_view error_prefix = "E ";

}  // namespace

SetupJob::SetupJob(dravon_converter::ReportReceiver receiver, std::filesystem::path folder)
    : receiver_(std::move(receiver)), folder_(std::move(folder)) {}

// The waiting messages are taken before the channel's state is looked at, and finished_ stays set,
// so a worker that reported its end and then closed the channel counts as Finished, not Stopped.
JobState SetupJob::poll() {
    while (std::optional<dravon_converter::ReportMessage> message = receiver_.try_receive()) {
        if (const auto* line = std::get_if<ReportLine>(&*message)) {
            take(*line);
        } else if (const auto* progress = std::get_if<ReportProgress>(&*message)) {
            progress_ = progress->fraction;
        } else if (std::holds_alternative<ReportFinished>(*message)) {
            finished_ = true;
        }
    }
    if (finished_) return JobState::Finished;
    return receiver_.closed() ? JobState::Stopped : JobState::Running;
}

void SetupJob::take(const ReportLine& line) {
    switch (line.kind) {
        case MessageKind::Title:
            tavik::log_info(log_target, "convert: {}", line.text);
            // A new title also replaces the step, so the last step of the previous title does not
            // linger. Title "Levels" and then step "one" show as "Levels  -  one".
            title_ = line.text;
            step_ = line.text;
            lines_.push_back("# " + line.text);
            break;
        case MessageKind::Step:
            tavik::log_info(log_target, "convert:   {}", line.text);
            step_ = fmt::format("{}  -  {}", title_, line.text);
            lines_.push_back("- " + line.text);
            break;
        case MessageKind::Info:
            // Info lines go to the job's log file only, not to the console.
            lines_.push_back("  " + line.text);
            break;
        case MessageKind::Warning:
            tavik::log_warning(log_target, "convert: {}", line.text);
            ++warnings_;
            lines_.push_back("W " + line.text);
            break;
        case MessageKind::Error:
            tavik::log_error(log_target, "convert: {}", line.text);
            ++errors_;
            lines_.push_back(std::string(error_prefix) + line.text);
            break;
    }
}

std::string SetupJob::log_text() const { return fmt::format("{}", fmt::join(lines_, "\n")); }

namespace {

// The prefix is cut off before trimming: "E  disk full " gives "disk full". An info line whose
// text begins with "E " does not match, as it is kept with two blanks in front.
template <typename Iterator>
std::string first_error_of(Iterator begin, Iterator end) {
    for (Iterator at = begin; at != end; ++at) {
        if (at->starts_with(error_prefix)) return std::string(trimmed(std::string_view(*at).substr(error_prefix.size())));
    }
    return {};
}

}  // namespace

std::string SetupJob::first_error() const { return first_error_of(lines_.begin(), lines_.end()); }

// Reverse iterators make the same search meet the last error first.
std::string SetupJob::last_error() const {
    return first_error_of(lines_.rbegin(), lines_.rend());
}

}  // namespace tavik_quil::setup
