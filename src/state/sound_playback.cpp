/*
 * Builds sounds that belong to no node. Both start methods pass their settings as a callable to
 * one shared routine, which creates the component, applies the settings, starts it and runs one
 * update under a single write guard, then returns the item to the caller.
 */
#include "state/sound_playback.hpp"

#include "state/scene/components/sound.hpp"

namespace tavik {

namespace {

class SoundComponentPlayback final : public SoundPlayback {
public:
    ComponentItem start_stereo(const SoundSourceItem& source, float volume, float speed) override {
        return start(source, SoundType::Stereo, [&](Sound& sound) {
            sound.data.volume = volume;
            sound.data.speed = speed;
        });
    }

    ComponentItem start_spatial(const SoundSourceItem& source, glm::vec3 position, float volume, float speed,
                                float distance_scale) override {
        return start(source, SoundType::Spatial, [&](Sound& sound) {
            sound.data.volume = volume;
            sound.data.speed = speed;
            sound.data.spatial_distance_scale = distance_scale;
            sound.fixed_position = position;
        });
    }

private:
    template <typename Settings>
    static ComponentItem start(const SoundSourceItem& source, SoundType type, Settings settings) {
        const std::string name = source.read()->name;
        auto item = ComponentItem::make_as<Sound>(name, source, type, false);
        {
            auto guard = item.write();
            auto& sound = static_cast<Sound&>(*guard);
            // The settings come before play() and the first update, so neither runs with the
            // default volume, speed or position.
            settings(sound);
            sound.play();
            // Empty handles stand for the absent node and instance.
            sound.update(NodeItem(), InstanceItem(), true);
        }
        return item;
    }
};

}  // namespace

std::unique_ptr<SoundPlayback> make_sound_component_playback() { return std::make_unique<SoundComponentPlayback>(); }

}  // namespace tavik
