#pragma once
// The podium's frame step: in place of the menus while the podium is up, the
// podium's frame with the front-end camera on the podium's station; once it is
// over its cars and effects leave the front-end scene and the menus come back.

namespace tavik_quil::app {

struct Flow;
struct FrameContext;

void podium_step(Flow flow, FrameContext& frame);

}  // namespace tavik_quil::app
