/*
 * Each render clears the block, lets every live player add its samples and limits the sum. The
 * mutex guards the player list, so attaching from another thread waits until a running render is
 * done.
 */
#include "helper/audio/mixer.hpp"

#include <algorithm>

namespace tavik::audio {

Mixer::Mixer(std::uint32_t sample_rate) : sample_rate_(sample_rate) {}

void Mixer::attach(const std::shared_ptr<Player>& player) {
    if (!player) return;
    std::lock_guard lock(mutex_);
    players_.push_back(player);
}

void Mixer::render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    std::lock_guard lock(mutex_);
    // Prunes and mixes in one pass; the locked pointer keeps a player alive while it mixes. A
    // stopped player is removed for good and must be attached again to be heard.
    std::erase_if(players_, [&](const std::weak_ptr<Player>& weak) {
        const std::shared_ptr<Player> player = weak.lock();
        if (!player || player->is_stopped()) return true;
        player->mix_into(out);
        return false;
    });
    // Limits the finished sum, not each player: 0.8 + 0.7 becomes 1, while 0.8 + 0.7 - 0.6 stays
    // 0.9.
    for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
}

std::size_t Mixer::player_count() const {
    std::lock_guard lock(mutex_);
    // A stopped player that its owner still holds is counted until the next render removes it.
    return static_cast<std::size_t>(
        std::count_if(players_.begin(), players_.end(), [](const auto& weak) { return !weak.expired(); }));
}

}  // namespace tavik::audio
