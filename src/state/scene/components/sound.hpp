#pragma once
// Sound: plays one sound source, as a plain stereo sound or placed in space
// and heard through the nearest pair of ears. It is born paused: `play`
// starts it, `pause` holds it, `stop` ends it, and `play` after a stop or
// after the sound ran out starts it again from the beginning.
//
// The audio device mixes on its own thread; this component touches its
// player only through the player's mutex and its pause and stop flags.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "helper/audio/player.hpp"
#include "helper/option_or_id.hpp"
#include "state/common/audio_output.hpp"
#include "state/resources/sound_source.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/components/sound_record.hpp"

namespace tavik {

class Sound final : public Component, public SoundRole {
public:
    static constexpr std::string_view tag = "Sound";
    // The smallest distance scale the settings allow; smaller ones are raised to it.
    static constexpr float min_spatial_distance_scale = 0.01f;

    // A sound without a source: stereo, not looped, no player.
    explicit Sound(std::string name);
    // A sound of the source with its player, paused.
    Sound(std::string name, const SoundSourceItem& source, SoundType sound_type, bool looped);
    ~Sound() override;

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    // Resolves a source given by uuid among the context's sounds.
    void setup(LoadContext& context) override;
    void update(const NodeItem& node, UpdateContext& context) override;
    void update_instance(const NodeItem& node, const InstanceItem& instance, UpdateContext& context) override;
    // A paused copy with a player of its own.
    ComponentItem duplicate() const override;
    bool can_duplicate() const override { return true; }

    RefOrValue<SoundSourceItem>& sound_source_link() override { return sound_source; }
    const RefOrValue<SoundSourceItem>& sound_source_link() const override { return sound_source; }
    bool has_player() const override { return stereo_player || spatial_player; }
    bool has_queued_audio() const override;

    // Drops the players and builds a paused one of the source.
    void create_player(const SoundSourceItem& source);
    // Resumes a paused sound; restarts one that was stopped or ran out.
    void play() override;
    // Marks the sound stopped; the next `play` builds a fresh player.
    void stop() override;
    void pause() override;
    bool is_playing() const;
    bool is_finished() const;
    // Seconds into the sound; within one round of a looped sound.
    float position() const;
    // Moves to `seconds` into the sound: negative is 0, beyond the duration
    // is its end, not a number is ignored; each refusal is logged.
    void seek(float seconds) override;
    void release_players();
    // The per-frame step: applies volume and speed when something changed and
    // places a spatial sound (at `fixed_position` when set, else the instance,
    // else the node). Empty handles stand for none.
    void update(const NodeItem& node, const InstanceItem& instance, bool force);

    // Stored: from a file the source is a uuid until `setup` resolves it.
    RefOrValue<SoundSourceItem> sound_source;
    SoundData data;
    float duration = 0.0f;  // seconds; 0 while unknown

    // Runtime, never stored.
    struct SpatialPositions {
        glm::vec3 emitter;
        glm::vec3 left_ear;
        glm::vec3 right_ear;
    };
    std::optional<SpatialPositions> last_spatial_positions;
    // Where the game places the sound: one that has no node or instance of its
    // own, or one whose place the game works out itself (a moving part's).
    std::optional<glm::vec3> fixed_position;
    std::shared_ptr<audio::Player> stereo_player;
    std::shared_ptr<audio::SpatialPlayer> spatial_player;
    AudioOutputHandle audio;
    bool settings_changed = false;
    float volume_factor = 1.0f;
    float speed_factor = 1.0f;
    bool factors_changed = false;  // raised by the game with the factors
    bool stopped = false;

private:
    Sound(const Sound& source, ComponentBase base);

    audio::Player* active_player() const;

    ComponentBase base_;
};

}  // namespace tavik
