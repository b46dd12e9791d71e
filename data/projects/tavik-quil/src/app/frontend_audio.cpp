/*
 * Sets the mixer from the front end's stored base volumes, never from the mixer's current ones, so
 * repeated frames do not scale twice.
 */
#include "app/frontend_audio.hpp"

#include "app/frame.hpp"
#include "app/front_end.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

namespace {

// The cast comes before the division, as 7 / 10 in integers is 0; level 7 on a base of 0.5 gives
// 0.35.
float scaled(std::uint32_t level, float base) { return static_cast<float>(level) / 10.0f * base; }

}  // namespace

void frontend_audio_step(const std::optional<Frontend>& frontend, FrameContext& frame) {
    if (!frontend) return;
    const Frontend& front = *frontend;
    const save::VolumeLevels& levels = front.menu.volumes;
    frame.engine.set_mixer_volumes({scaled(levels[0], front.base_volumes.master),
                                    scaled(levels[1], front.base_volumes.music),
                                    scaled(levels[2], front.base_volumes.effects)});
}

}  // namespace tavik_quil::app
