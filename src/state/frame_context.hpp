#pragma once
// FrameContext: what the state lends to every scene update of a frame (nodes,
// components and controllers receive it through UpdateContext::frame). The
// audio output is shared with the audio side, which applies the listener.

#include <array>
#include <vector>

#include "helper/shared.hpp"
#include "input/input_state.hpp"

namespace tavik {

// Left ear x, y, z then right ear x, y, z, in world space.
using EarPair = std::array<float, 6>;

struct AudioOutput {
    std::vector<EarPair> listener_ears;  // one pair per camera in use, in camera order
    bool listener_changed = false;       // raised here, cleared once the audio side applied the ears
};

using AudioOutputHandle = Shared<AudioOutput>;

struct FrameContext {
    input::InputState input;
    AudioOutputHandle audio_output;
};

}  // namespace tavik
