#pragma once
// AudioOutput: the engine's one shared audio record. Where the listener's
// ears are (the scenes put the ears of their rendered cameras here each
// frame), the master volume (the project's setting) and the category
// volumes, and the mixer of the audio device.
// Every sound source holds on to it; the Sound component reads it each frame.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/audio/mixer.hpp"
#include "helper/shared.hpp"

namespace tavik {

// Left ear x, y, z then right ear x, y, z, in world space.
using EarPair = std::array<float, 6>;

inline glm::vec3 left_ear(const EarPair& ears) { return {ears[0], ears[1], ears[2]}; }
inline glm::vec3 right_ear(const EarPair& ears) { return {ears[3], ears[4], ears[5]}; }

// Until a camera is rendered the listener stands at the origin, looking down -z.
inline constexpr EarPair start_up_ear_pair{-1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

struct AudioOutput {
    std::vector<EarPair> listener_ears{start_up_ear_pair};  // one pair per camera in use, in camera order
    bool listener_changed = false;       // raised when the scenes put new ears here
    float master_volume = 1.0f;
    float effects_volume = 1.0f;
    float music_volume = 1.0f;
    bool volume_changed = false;  // while raised, every sound re-applies its volume and speed
    // Absent when no audio device could be opened: then no sound gets a player.
    std::shared_ptr<audio::Mixer> output;

    // Every sound has had its update of the frame, so each change has been
    // applied: a sound that nothing changed for is left alone next frame.
    void changes_applied() {
        listener_changed = false;
        volume_changed = false;
    }
};

using AudioOutputHandle = Shared<AudioOutput>;

// The pair whose midpoint is nearest to the emitter; on a tie, or when a
// distance is not a number, the earlier pair stays. None without pairs.
std::optional<std::size_t> nearest_ear_pair(const std::vector<EarPair>& pairs, glm::vec3 emitter);

}  // namespace tavik
