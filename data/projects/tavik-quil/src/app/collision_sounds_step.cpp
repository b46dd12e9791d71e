/*
 * Tells the collision sounds whether every car's hit is heard in place, which takes a race whose
 * screen_cells is not empty.
 */
#include "app/collision_sounds_step.hpp"

#include "app/frame.hpp"

namespace tavik_quil::app {

void collision_sounds_step(CollisionSounds& sounds, std::uint64_t frame_count, const std::optional<RaceSession>& race,
                           FrameContext& frame) {
    const bool split_screen = race && !race->screen_cells.empty();
    sounds.update(frame.engine, frame_count, split_screen);
}

}  // namespace tavik_quil::app
