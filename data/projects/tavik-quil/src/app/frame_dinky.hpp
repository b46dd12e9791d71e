#pragma once
// The front end's clockwork toy car, spawned when the front end comes up,
// driven every frame the front end's scene is shown.

#include <optional>

#include "app/screen.hpp"

namespace tavik_quil::app {

struct FrameContext;
struct Frontend;

void clockwork_car_step(std::optional<Frontend>& frontend, Screen screen, FrameContext& frame);

}  // namespace tavik_quil::app
