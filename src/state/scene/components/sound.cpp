/*
 * Drives an audio player, stereo or spatial, for one sound source. create_player drops the old
 * players, decodes the source, hands a paused player to the mixer and ends with a forced update,
 * so volume and speed are set before play can start it. The constructor with a source, setup,
 * duplicate and play all go through it. From then on the per-frame update pushes volume, speed and
 * ear positions into the player, while `stopped` remembers a stop so that play knows to rebuild.
 */
#include "state/scene/components/sound.hpp"

#include <cmath>

#include <glm/geometric.hpp>

#include "helper/audio/looped_stream.hpp"
#include "helper/console_log.hpp"
#include "state/resources/sound_decoder.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/sound_json.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::components::sound";
// A far-away emitter: a spatial player made before its first placement is not heard.
constexpr glm::vec3 unplaced_emitter{0.0f, 0.0f, 10000.0f};

constexpr ComponentKind kind{
    .tag_name = Sound::tag,
    .label = "Sound",
    .icon = "\U0001F50A",
    .type = &typeid(Sound),
    .make = [](std::string name) { return ComponentItem::make_as<Sound>(std::move(name)); },
    .menu = MenuSlot{.label = "Sound", .position = 70, .flag = true},
    .read = &component_json::read_sound,
    .write = &write_as<Component, Sound, &component_json::write_sound>,
    .panel = &inspector::sound_panel,
};
const ComponentKindRegistrar registrar{kind};

float category_volume(const AudioOutput& audio, SoundCategory category) {
    return category == SoundCategory::Music ? audio.music_volume : audio.effects_volume;
}

// The fourth column of an affine matrix holds its translation.
glm::vec3 translation(const glm::mat4& matrix) { return glm::vec3(matrix[3]); }

}  // namespace

Sound::Sound(std::string name) : base_(ComponentBase::create(std::move(name), kind)) {}

Sound::Sound(std::string name, const SoundSourceItem& source, SoundType sound_type, bool looped)
    : Sound(std::move(name)) {
    // Both settings must be in place before create_player, which reads them to choose the player
    // and the stream.
    data.sound_type = sound_type;
    data.looped = looped;
    create_player(source);
}

// Copies the stored state and the fixed position only. Players, audio handle, factors and flags
// take their defaults, so the copy never shares a player with its source.
Sound::Sound(const Sound& source, ComponentBase base)
    : sound_source(source.sound_source), data(source.data), duration(source.duration),
      fixed_position(source.fixed_position), base_(std::move(base)) {}

Sound::~Sound() { release_players(); }

ComponentItem Sound::duplicate() const {
    auto copy = std::unique_ptr<Sound>(new Sound(*this, base_.duplicate()));
    // A source that is still a uuid gets no player here; setup on the copy resolves it later.
    if (copy->sound_source.is_value()) copy->create_player(copy->sound_source.unwrap());
    return ComponentItem(std::unique_ptr<Component>(std::move(copy)));
}

void Sound::setup(LoadContext& context) {
    base_.set_kind_texts(kind.label, kind.icon);
    const std::string* uuid = sound_source.id_text();
    // No uuid means the source is already resolved or was never set, so there is nothing to look
    // up.
    if (uuid == nullptr) return;
    if (SoundSourceItem source = SoundSource::find_by_uuid(context.sounds, *uuid)) {
        create_player(source);
        return;
    }
    // The uuid stays in sound_source, which lets the inspector show which resource is absent.
    log_error(log_target, "Sound '{}': no sound resource with the uuid {}", base_.name, *uuid);
}

void Sound::update(const NodeItem& node, UpdateContext&) { update(node, InstanceItem(), false); }

void Sound::update_instance(const NodeItem& node, const InstanceItem& instance, UpdateContext&) {
    update(node, instance, false);
}

audio::Player* Sound::active_player() const {
    // create_player leaves at most one of the two players, so the order of these checks only
    // matters if both are set from outside.
    if (stereo_player) return stereo_player.get();
    return spatial_player.get();
}

bool Sound::has_queued_audio() const {
    const audio::Player* player = active_player();
    return player != nullptr && !player->empty();
}

void Sound::release_players() {
    // The mixer was handed the same player, so dropping the pointer here need not end its sound;
    // it is stopped first.
    if (stereo_player) stereo_player->stop();
    if (spatial_player) spatial_player->stop();
    stereo_player.reset();
    spatial_player.reset();
}

void Sound::create_player(const SoundSourceItem& source) {
    release_players();
    // Cleared here, so a rebuilt sound is merely paused and a following play can resume it.
    stopped = false;
    sound_source = RefOrValue<SoundSourceItem>::value(source);
    audio = source.read()->audio;
    if (audio) {
        auto output = audio.read();
        // Without an output device no player is made, but the source and the audio handle are
        // kept.
        if (output->output) {
            audio::Mixer& mixer = *output->output;
            std::shared_ptr<audio::Player> player;
            if (data.sound_type == SoundType::Stereo) {
                stereo_player = std::make_shared<audio::Player>(mixer.sample_rate());
                player = stereo_player;
            } else {
                // A rebuilt player starts where the last one was heard, so a restart does not jump
                // to the far-away default until the next update.
                const SpatialPositions at =
                    last_spatial_positions.value_or(SpatialPositions{unplaced_emitter, left_ear(start_up_ear_pair),
                                                                     right_ear(start_up_ear_pair)});
                spatial_player =
                    std::make_shared<audio::SpatialPlayer>(mixer.sample_rate(), at.emitter, at.left_ear, at.right_ear);
                player = spatial_player;
            }
            const auto s = source.read();
            auto decoder = SoundDecoder::open(s->data);
            if (!decoder) {
                // A damaged file was told at its load already: its starts are told only when debugging.
                if (s->damaged.empty())
                    log_error(log_target, "Sound: Unable to create decoder for sound source {}", s->name);
                else
                    log_debug(log_target, "Sound: {} plays nothing: {}", s->name, s->damaged);
            } else {
                // A decoder that cannot tell its length leaves `duration` as it was, for instance
                // as read from the scene file.
                if (auto seconds = (*decoder)->total_duration()) duration = static_cast<float>(*seconds);
                if (data.looped)
                    player->append(std::make_unique<audio::LoopedStream>(**decoder));
                else
                    player->append(std::move(decoder).value());
            }
            // Paused before it is attached: the mixer runs on its own thread and could otherwise
            // play the first samples at once.
            player->pause();
            mixer.attach(player);
        }
    }
    // Empty handles and `force` apply volume and speed at once. A spatial sound is placed here
    // only if it has a fixed position; otherwise it waits for the next update with a node or
    // instance. The read of the audio output above has ended by now, so update takes its own.
    update(NodeItem(), InstanceItem(), true);
}

void Sound::play() {
    const audio::Player* active = active_player();
    const bool resumable = (active != nullptr && !active->empty()) || !has_player();
    // Rebuilds after a stop or once the queue has run empty, and the new player begins at 0 s. A
    // paused player with audio left skips this and carries on. A sound that has no player and was
    // not stopped builds none here.
    if (!(resumable && !stopped) && sound_source.is_value()) create_player(sound_source.unwrap());
    if (stereo_player) stereo_player->play();
    if (spatial_player) spatial_player->play();
}

void Sound::stop() {
    // Set apart from the player's own state, so is_playing turns false at once and the next play
    // rebuilds even if the player still holds audio.
    stopped = true;
    if (stereo_player) stereo_player->stop();
    if (spatial_player) spatial_player->stop();
}

void Sound::pause() {
    if (stereo_player) stereo_player->pause();
    if (spatial_player) spatial_player->pause();
}

bool Sound::is_playing() const {
    if (stopped) return false;
    const audio::Player* active = active_player();
    return active != nullptr && !active->is_paused() && !active->empty();
}

bool Sound::is_finished() const {
    const audio::Player* active = active_player();
    // A sound without a player counts as not finished, as it has not run.
    return active != nullptr && active->empty();
}

float Sound::position() const {
    const audio::Player* active = active_player();
    if (active == nullptr) return 0.0f;
    const auto elapsed = static_cast<float>(active->elapsed_seconds());
    // Elapsed time keeps growing over the rounds of a loop: 9 s into a 4 s loop is position 1 s.
    // The limit on `duration` also keeps fmod from dividing by 0 while the length is unknown.
    if (data.looped && duration >= 1e-6f && elapsed >= duration) return std::fmod(elapsed, duration);
    return elapsed;
}

void Sound::seek(float seconds) {
    // Must come first: every comparison with NaN is false, so the range checks below would let it
    // through to the player.
    if (std::isnan(seconds)) {
        log_warning(log_target, "Sound '{}': a seek to a position that is not a number is ignored", base_.name);
        return;
    }
    if (seconds < 0.0f) {
        log_warning(log_target, "Sound '{}': a seek to {} s starts at 0 s", base_.name, seconds);
        seconds = 0.0f;
    }
    // A looped sound wraps a position past its end; any other ends there.
    const bool known_end = duration >= 1e-6f && !data.looped;
    // With a length of 4 s, a seek to 9 s becomes 4 s. When looped or of unknown length, 9 s goes
    // to the player unchanged.
    if (known_end && seconds > duration) {
        log_warning(log_target, "Sound '{}': a seek to {} s stops at the end, {} s", base_.name, seconds, duration);
        seconds = duration;
    }
    for (audio::Player* player : {static_cast<audio::Player*>(stereo_player.get()),
                                  static_cast<audio::Player*>(spatial_player.get())}) {
        if (player == nullptr) continue;
        if (auto sought = player->seek(seconds); !sought)
            log_warning(log_target, "Sound '{}': seek refused: {}", base_.name, sought.error().to_string());
    }
}

void Sound::update(const NodeItem& node, const InstanceItem& instance, bool force) {
    // has_player is asked as well, so that a sound whose player was never made is not removed.
    // This stands before the checks below, as it must also run in frames where no setting changed.
    if (data.delete_after_playback && has_player() && !has_queued_audio()) base_.remove_requested = true;
    if (!audio) return;
    const auto output = audio.read();
    // Reads and clears both flags in one step. They are taken only once an audio handle exists, so
    // a change made earlier stays pending until it can be applied.
    const bool settings_were_changed = std::exchange(settings_changed, false);
    const bool factors_were_changed = std::exchange(factors_changed, false);
    // A stereo sound has nothing to do in a quiet frame. A spatial one goes on regardless, since
    // its emitter or the listener may have moved.
    if (!spatial_player && !force && !output->volume_changed && !settings_were_changed && !factors_were_changed)
        return;

    // All factors multiply: master 0.5, music 0.8, own volume 0.5 and volume_factor 1 give 0.2.
    const float volume = output->master_volume * category_volume(*output, data.category) * data.volume * volume_factor;
    const float speed = data.speed * speed_factor;
    for (audio::Player* player : {static_cast<audio::Player*>(stereo_player.get()),
                                  static_cast<audio::Player*>(spatial_player.get())}) {
        if (player == nullptr) continue;
        player->set_volume(volume);
        player->set_speed(speed);
    }
    if (!spatial_player) return;

    glm::vec3 emitter;
    if (fixed_position)
        emitter = *fixed_position;
    else if (instance)
        emitter = translation(instance.read()->world_transform);
    else if (node)
        emitter = translation(node.read()->world_transform());
    else
        return;

    const auto pair_index = nearest_ear_pair(output->listener_ears, emitter);
    // Without a listener the player keeps its last placement.
    if (!pair_index) return;
    const EarPair& pair = output->listener_ears[*pair_index];
    const glm::vec3 left = left_ear(pair);
    const glm::vec3 right = right_ear(pair);
    // At equal distance the right ear is taken.
    const glm::vec3 nearer = glm::distance(right, emitter) > glm::distance(left, emitter) ? left : right;
    // A scale of 0 (or below the settings' minimum, or not a number) would divide by nothing.
    const float scale = data.spatial_distance_scale >= min_spatial_distance_scale ? data.spatial_distance_scale
                                                                                  : min_spatial_distance_scale;
    // Moves the emitter along the line to the nearer ear. With that ear at x = 0 and the emitter
    // at x = 10, scale 2 places it at 5 and scale 0.5 at 20, so a larger scale lets the sound
    // carry further.
    const glm::vec3 scaled = nearer + (emitter - nearer) / scale;
    // Kept for create_player, which places the next spatial player here.
    last_spatial_positions = SpatialPositions{scaled, left, right};
    spatial_player->set_emitter_position(scaled);
    spatial_player->set_left_ear_position(left);
    spatial_player->set_right_ear_position(right);
}

}  // namespace tavik
