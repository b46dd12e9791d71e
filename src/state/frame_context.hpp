#pragma once
// FrameContext: what the state lends to every scene update of a frame (nodes,
// components and controllers receive it through UpdateContext::frame).

#include "input/input_state.hpp"
#include "state/common/audio_output.hpp"

namespace tavik {

struct FrameContext {
    input::InputState input;
    AudioOutputHandle audio_output;
};

}  // namespace tavik
