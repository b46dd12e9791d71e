#pragma once
// The pause of sounds: while the game or the engine is paused every playing
// sound of the active scenes holds, and when the pause ends those sounds play
// on. A kept sound whose node has left the active scenes meanwhile (a car
// removed, a level left) stays silent and is forgotten.

#include <cstdint>
#include <optional>
#include <vector>

#include "state/scene/components/component.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

struct FrameContext;

// A Sound component the pause held, with where it was.
struct PausedSound {
    std::uint32_t scene_id = 0;
    std::uint32_t node_id = 0;
    tavik::ComponentItem sound;
};

// Holds the playing sounds of the active scenes; answers them.
std::vector<PausedSound> pause_playing_sounds(tavik::Engine& engine);
// Plays again each kept sound whose node still holds it in an active scene.
void resume_paused_sounds(tavik::Engine& engine, const std::vector<PausedSound>& sounds);

// The frame's part: pauses when either pause flag is set and nothing is held, resumes when neither is.
void follow_pause(std::optional<std::vector<PausedSound>>& paused_sounds, tavik::Engine& engine);
void sound_pause_step(std::optional<std::vector<PausedSound>>& paused_sounds, FrameContext& frame);

}  // namespace tavik_quil::app
