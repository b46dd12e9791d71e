#pragma once
// AudioOutput: what the scenes tell the audio side each frame (the listener's
// ears) and every sound source holds on to. The audio side applies the
// listener and clears the flag.

#include <array>
#include <vector>

#include "helper/shared.hpp"

namespace tavik {

// Left ear x, y, z then right ear x, y, z, in world space.
using EarPair = std::array<float, 6>;

struct AudioOutput {
    std::vector<EarPair> listener_ears;  // one pair per camera in use, in camera order
    bool listener_changed = false;       // raised here, cleared once the audio side applied the ears
};

using AudioOutputHandle = Shared<AudioOutput>;

}  // namespace tavik
