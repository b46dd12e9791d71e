#pragma once
// The pickups of a race and its global stars: level nodes that appear, wait
// to be driven through, fly off and shrink away, and (pickups only) come back
// at another random spot.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "state/resources/sound_source.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik_quil::weapons {

// Finds a sound source by name; an empty handle when there is none.
using SoundLookup = std::function<tavik::SoundSourceItem(const std::string&)>;

enum class PickupState : std::uint32_t {
    Waiting = 0,    // released, counting down to appear
    Shown = 1,
    Collected = 2,  // flying off
    Idle = 3,       // hidden, free to be released
};

inline constexpr const char* collect_sound_name = "Pickup Collect";
inline constexpr const char* appear_sound_name = "Pickup Appear";

struct Pickup {
    std::optional<tavik::TransformationData> transform;  // as at set-up, written back on restore
    PickupState state = PickupState::Idle;
    float timer = 0.0f;  // the wait (Waiting), else the time since appearing or being collected
    tavik::NodeItem node;
    tavik::ComponentItem collect_sound;  // empty handles: no such sound
    tavik::ComponentItem appear_sound;
    glm::vec3 base_position{0.0f};
    glm::vec3 base_scale{1.0f};
    glm::vec3 fly_velocity{0.0f};
    bool was_visible = true;

    // Shows or hides the node at `position`, scaled by the factor (at least 0.001).
    void place(bool visible, float scale_factor, const glm::vec3& position) const;
};

// The pop of a pickup that appears, by seconds since it appeared: 0 for the
// first half second, a swell and two wobbles, then 1 from 1.6 s on.
float appear_scale(float seconds);
// How long a pickup stays hidden after it appears: it cannot be collected before.
inline constexpr float appear_delay = 0.5f;

// Stops a sound component and plays it from the start; an empty handle does nothing.
void restart_sound(const tavik::ComponentItem& sound);

}  // namespace tavik_quil::weapons
