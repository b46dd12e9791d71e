#include "helper/audio/repeating_stream.hpp"

#include "helper/console_log.hpp"

namespace tavik::audio {

namespace {
constexpr std::string_view log_target = "tavik::helper::audio::repeating_stream";
}  // namespace

RepeatingStream::RepeatingStream(std::unique_ptr<SampleStream> first, Opener open)
    : current_(std::move(first)), open_(std::move(open)),
      channels_(current_ ? current_->channels() : 0), sample_rate_(current_ ? current_->sample_rate() : 0) {}

bool RepeatingStream::reopen() {
    current_.reset();
    auto next = open_();
    if (!next) {
        log_warning(log_target, "sound: the next round can not be opened, the repetition ends: {}",
                    next.error().to_string());
        return false;
    }
    // A round of another layout would be mixed wrongly from here on.
    if ((*next)->channels() != channels_ || (*next)->sample_rate() != sample_rate_) {
        log_warning(log_target, "sound: the next round changed its channels or rate, the repetition ends");
        return false;
    }
    current_ = std::move(next).value();
    ++rounds_;
    return true;
}

Result<std::size_t> RepeatingStream::read(std::span<float> out) {
    if (!current_ || channels_ == 0) return std::size_t{0};
    auto got = current_->read(out);
    if (!got) return got;
    if (*got > 0) return got;
    // The round ended: the next one starts within this read, unless it is empty too.
    if (!reopen()) return std::size_t{0};
    got = current_->read(out);
    if (got && *got == 0) current_.reset();
    return got;
}

}  // namespace tavik::audio
