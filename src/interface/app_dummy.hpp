#pragma once
// The built-in demo app: what runs when no game registers a factory. It loads
// two sounds and a picture and hangs a traffic cone on an animated character's
// head when both are in the scene. The shell's own scene, built in code, gets
// the default lights and camera from it; everything else it leaves to the engine.

#include "interface/game_hooks.hpp"
#include "state/state.hpp"
#include "state/resources/sound_source.hpp"

namespace tavik {

class DemoApp : public GameHooks {
public:
    void start(Engine& engine) override;

    SoundSourceItem bump;
    SoundSourceItem hit;
};

}  // namespace tavik
