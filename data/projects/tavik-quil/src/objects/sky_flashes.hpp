#pragma once
// Lightning: now and then the sky flashes, its sky box lit up for a moment
// and fading back to its own colours.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "state/scene/node.hpp"

namespace tavik_quil::objects {

inline constexpr float flash_seconds = 0.3f;
inline constexpr float flash_brightness = 4.0f;  // the sky's colours times this as a flash starts
inline constexpr float min_flash_wait = 3.0f;    // seconds between flashes
inline constexpr float max_flash_wait = 10.0f;

class SkyFlashes {
public:
    // The sky box nodes (tagged dravon_skybox) with their subtrees.
    explicit SkyFlashes(std::vector<tavik::NodeItem> sky);
    // Counts down to the next flash, drawn from `rng`, and lights the sky
    // while one lasts; nothing moves with dt <= 0.
    void update(std::uint32_t& rng, float dt);
    // The factor on the sky's colours now: 1 between flashes.
    float brightness() const;
    // The sky's own colours again.
    void restore();

    // Seconds until the next flash; none before the first draw.
    std::optional<float> wait;
    // Seconds into the flash under way; none between flashes.
    std::optional<float> flash_age;

private:
    void light_sky(float factor);

    std::vector<tavik::NodeItem> sky_;
    std::map<std::uint32_t, std::pair<tavik::NodeItem, glm::vec3>> own_colors_;  // by node id
    float lit_ = 1.0f;
};

}  // namespace tavik_quil::objects
