#pragma once
// AudioOutput: what the engine tells the audio side (the listener's ears each
// frame, the project's master volume) and every sound source holds on to. The
// audio side applies each change and clears its flag.

#include <array>
#include <vector>

#include "helper/shared.hpp"

namespace tavik {

// Left ear x, y, z then right ear x, y, z, in world space.
using EarPair = std::array<float, 6>;

struct AudioOutput {
    std::vector<EarPair> listener_ears;  // one pair per camera in use, in camera order
    bool listener_changed = false;       // raised here, cleared once the audio side applied the ears
    float master_volume = 1.0f;
    bool volume_changed = false;
};

using AudioOutputHandle = Shared<AudioOutput>;

}  // namespace tavik
