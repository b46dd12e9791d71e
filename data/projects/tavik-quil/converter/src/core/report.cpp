/*
 * Turns report calls into messages on a channel and keeps the error and warning counts beside it.
 * The text, file and progress helpers all end in send, which hands the message to the channel's
 * sender. The counts sit behind shared pointers, so copies and buffered reporters add to the same
 * totals even when their lines travel over different channels.
 */
#include "core/report.hpp"

#include <fmt/format.h>

#include "core/text.hpp"
#include "core/file_size.hpp"
#include "helper/checked.hpp"

namespace dravon_converter {

Reporter::Reporter(ReportSender sender)
    : sender_(std::move(sender)),
      errors_(std::make_shared<std::atomic<std::uint64_t>>(0)),
      warnings_(std::make_shared<std::atomic<std::uint64_t>>(0)) {}

Reporter::Reporter(ReportSender sender, std::shared_ptr<std::atomic<std::uint64_t>> errors,
                   std::shared_ptr<std::atomic<std::uint64_t>> warnings)
    : sender_(std::move(sender)), errors_(std::move(errors)), warnings_(std::move(warnings)) {}

// Only the channel is new here. A warning or error held on it was counted when the worker reported
// it, so a replay has to go through send; calling warning or error again would count it twice.
std::pair<Reporter, ReportReceiver> Reporter::buffered() const {
    auto [sender, receiver] = make_channel<ReportMessage>();
    return {Reporter(std::move(sender), errors_, warnings_), std::move(receiver)};
}

void Reporter::send(ReportMessage message) const { sender_.send(std::move(message)); }

void Reporter::info(std::string text) const { send(ReportLine{std::move(text), MessageKind::Info}); }

void Reporter::step(std::string text) const { send(ReportLine{std::move(text), MessageKind::Step}); }

void Reporter::warning(std::string text) const {
    count_warning();
    send(ReportLine{std::move(text), MessageKind::Warning});
}

void Reporter::error(std::string text) const {
    count_error();
    send(ReportLine{std::move(text), MessageKind::Error});
}

void Reporter::count_warning() const { warnings_->fetch_add(1); }
void Reporter::count_error() const { errors_->fetch_add(1); }

std::uint64_t Reporter::errors() const { return errors_->load(); }
std::uint64_t Reporter::warnings() const { return warnings_->load(); }

void Reporter::file_read(const std::filesystem::path& path) const {
    info(fmt::format("  read      {} ({})", text::path_text(path), report::file_size_text(path)));
}

void Reporter::file_written(const std::filesystem::path& path) const {
    info(fmt::format("  write     {} ({})", text::path_text(path), report::file_size_text(path)));
}

void Reporter::level_progress(std::uint32_t index, float total_weight, float fraction) const {
    const float clamped = tavik::checked::clamp(fraction, 0.0f, 1.0f);
    // For example, level 2 at fraction 0.5 in a job of total weight 20 gives (0.5 + 2) * 5 / 20 =
    // 0.625. The division needs a total_weight other than zero.
    send(ReportProgress{(clamped + static_cast<float>(index)) * 5.0f / total_weight});
}

std::pair<Reporter, ReportReceiver> make_reporter() {
    auto [sender, receiver] = make_channel<ReportMessage>();
    return {Reporter(std::move(sender)), std::move(receiver)};
}

}  // namespace dravon_converter
