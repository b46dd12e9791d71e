/*
 * Drives the clockwork car only while a menu screen is up and the front end holds one; otherwise
 * nothing moves.
 */
#include "app/frame_dinky.hpp"

#include "app/frame.hpp"
#include "app/frontend_frame.hpp"
#include "app/front_end.hpp"

namespace tavik_quil::app {

void clockwork_car_step(std::optional<Frontend>& frontend, Screen screen, FrameContext& frame) {
    if (!menu_shown(screen) || !frontend || !frontend->dinky) return;
    frontend->dinky->update(frame.engine, frame.dt);
}

}  // namespace tavik_quil::app
