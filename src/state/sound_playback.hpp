#pragma once
// The audio side's part in the sounds the state plays itself (attached to no
// node): it builds the Sound component for a source, starts it and runs its
// first update. The program installs the Sound-component playback once its
// audio output is set up; without one the state plays nothing.

#include <memory>

#include <glm/vec3.hpp>

#include "state/resources/sound_source.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

class SoundPlayback {
public:
    virtual ~SoundPlayback() = default;
    // A playing, non-positional Sound of the source that does not loop.
    virtual ComponentItem start_stereo(const SoundSourceItem& source, float volume, float speed) = 0;
    // A playing Sound placed at the position (set before its first update).
    virtual ComponentItem start_spatial(const SoundSourceItem& source, glm::vec3 position, float volume, float speed,
                                        float distance_scale) = 0;
};

// Plays the state's sounds as Sound components.
std::unique_ptr<SoundPlayback> make_sound_component_playback();

}  // namespace tavik
