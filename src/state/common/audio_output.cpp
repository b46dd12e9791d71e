#include "state/common/audio_output.hpp"

#include <glm/geometric.hpp>

namespace tavik {

std::optional<std::size_t> nearest_ear_pair(const std::vector<EarPair>& pairs, glm::vec3 emitter) {
    if (pairs.empty()) return std::nullopt;
    const auto distance = [&](const EarPair& pair) {
        return glm::distance((left_ear(pair) + right_ear(pair)) * 0.5f, emitter);
    };
    std::size_t nearest = 0;
    float nearest_distance = distance(pairs[0]);
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        const float d = distance(pairs[i]);
        // A NaN distance, ours or the candidate's, compares false and keeps the earlier pair.
        if (d < nearest_distance) {
            nearest = i;
            nearest_distance = d;
        }
    }
    return nearest;
}

}  // namespace tavik
