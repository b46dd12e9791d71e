#pragma once
// The menus' volume levels in force: each of the mixer's three volumes as the
// front end found it, scaled by its level in tenths, whenever the front end is up.

#include <optional>

namespace tavik_quil::app {

struct FrameContext;
struct Frontend;

void frontend_audio_step(const std::optional<Frontend>& frontend, FrameContext& frame);

}  // namespace tavik_quil::app
