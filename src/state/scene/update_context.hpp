#pragma once
// What the scene update hands, unchanged, to every node, component and
// instance update of one frame.

#include <cstdint>

namespace tavik {

struct FrameContext;  // the engine state's per-frame record (owned by the state)
namespace input {
struct InputState;
}

struct UpdateContext {
    FrameContext* frame = nullptr;
    const input::InputState* input = nullptr;  // key states for key-gated animations
    std::uint64_t time_us = 0;                 // the frame's clock, microseconds
    float frame_factor = 1.0f;     // frame time in seconds times 60
    std::uint64_t frame_value = 0;  // the state's frame value, passed on unchanged
    std::uint8_t run_mode = 0;     // the effective run mode of this scene update
};

}  // namespace tavik
