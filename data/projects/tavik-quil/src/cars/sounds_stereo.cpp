/*
 * Switches the sounds among a car's components between stereo and spatial, scaling the volume and
 * remaking the player of a sound whose source is resolved.
 */
#include "cars/sounds_stereo.hpp"

#include <vector>

#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/sound.hpp"

namespace tavik_quil::cars {

void set_sounds_stereo(const tavik::NodeItem& car, bool stereo) {
    const tavik::SoundType wanted = stereo ? tavik::SoundType::Stereo : tavik::SoundType::Spatial;
    const std::vector<tavik::ComponentItem> components = car.read()->components;
    for (const tavik::ComponentItem& item : components) {
        auto locked = item.write();
        auto* sound = dynamic_cast<tavik::Sound*>(&*locked);
        if (!sound || sound->data.sound_type == wanted) continue;
        sound->settings_changed = true;
        sound->data.sound_type = wanted;
        // The two factors undo each other: 0.5 becomes 0.3 in stereo and 0.5 again in space. The
        // kind check above keeps a repeated call from scaling twice.
        sound->data.volume *= stereo ? 0.6f : 1.6666666f;
        if (const tavik::SoundSourceItem source = sound->sound_source.resolved()) {
            const bool playing = sound->is_playing();
            sound->create_player(source);
            if (playing) sound->play();
        }
    }
}

}  // namespace tavik_quil::cars
