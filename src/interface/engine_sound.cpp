// Sound of the engine face: the sound store, the state's one-shot sounds and
// music streamed through the mixer.
#include <algorithm>

#include "helper/audio/repeating_stream.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "state/resources/sound_decoder.hpp"
#include "state/state.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::interface::engine_sound";

// Used for a track's first pass and again for each repeat, so every pass gets a decoder of its own
// over the same bytes.
Result<std::unique_ptr<audio::SampleStream>> open_stream(const SoundBytes& bytes) {
    auto decoder = SoundDecoder::open(bytes);
    if (!decoder) return decoder.error();
    return std::unique_ptr<audio::SampleStream>(std::move(decoder).value());
}

}  // namespace

namespace music_detail {

// The track's own volume times master times music: 0.5 with a master of 0.8 and a music volume of
// 0.5 gives 0.2. Without an output the track's volume is used alone. The output's lock is released
// before the player is touched.
void Playback::apply_volume() const {
    float scale = 1.0f;
    if (audio) {
        auto output = audio.read();
        scale = output->master_volume * output->music_volume;
    }
    player->set_volume(volume * scale);
}

}  // namespace music_detail

// An empty handle counts as finished, so a caller can treat a track that never started like one
// that ran out.
bool MusicHandle::finished() const {
    return !playback_ || playback_->player->is_stopped() || playback_->player->empty();
}

bool MusicHandle::paused() const { return playback_ && playback_->player->is_paused(); }

void MusicHandle::stop() {
    if (playback_) playback_->player->stop();
}

void MusicHandle::pause() {
    if (playback_) playback_->player->pause();
}

void MusicHandle::resume() {
    // A stopped player is left alone: resuming undoes a pause, not a stop.
    if (playback_ && !playback_->player->is_stopped()) playback_->player->play();
}

void MusicHandle::set_volume(float volume) {
    if (!playback_) return;
    // Stored before it is applied, because follow_music_volumes computes from this value again
    // later.
    playback_->volume = volume;
    playback_->apply_volume();
}

SoundSourceItem Engine::find_sound(const std::string& name) const {
    auto s = state_.read();
    // The store is keyed by content: among equal names the first added (lowest id) wins.
    struct Best {
        SoundSourceItem source;
        std::uint32_t id = 0;
        void offer(const SoundSourceItem& candidate, std::uint32_t candidate_id) {
            // The empty source is tested first, so the initial id of 0 does not turn the first
            // candidate away.
            if (source && id <= candidate_id) return;
            source = candidate;
            id = candidate_id;
        }
    };
    Best own_name, other_name;
    for (const auto& [key, source] : s->sound_sources) {
        auto r = source.read();
        // Sources waiting to be deleted are not handed out, even if their name matches.
        if (r->delete_requested) continue;
        if (r->name == name) own_name.offer(source, r->id);
        else if (std::find(r->names.begin(), r->names.end(), name) != r->names.end()) other_name.offer(source, r->id);
    }
    // A source's own name beats another's extra name whatever the ids: id 7 named "hit" is chosen
    // over id 3 that only lists "hit" among its names.
    return own_name.source ? own_name.source : other_name.source;
}

SoundSourceItem Engine::add_sound_file(std::vector<std::uint8_t> bytes, const std::string& name,
                                       const std::string& path) {
    return state_.write()->add_sound_from_file(std::move(bytes), name, path);
}

void Engine::play_sound(const SoundSourceItem& source, SoundPlay play) {
    // Tested before the state is locked; an empty handle costs a warning and nothing else.
    if (!source) {
        log_warning(log_target, "sound: no source to play");
        return;
    }
    state_.write()->play_sound(source, play.volume, play.speed);
}

void Engine::play_sound_at(const SoundSourceItem& source, glm::vec3 position, SoundPlay play, float distance_scale) {
    if (!source) {
        log_warning(log_target, "sound: no source to play");
        return;
    }
    state_.write()->play_sound_at(source, position, play.volume, play.speed, distance_scale);
}

MusicHandle Engine::play_music(const SoundSourceItem& source, MusicPlay play) {
    if (!source) {
        log_warning(log_target, "music: no source to play");
        return {};
    }
    std::string name;
    SoundBytes bytes;
    AudioOutputHandle audio;
    {
        // Copies what is needed and lets the source go at the end of the block, so it is not
        // locked while the output is read and the decoder opened.
        const auto s = source.read();
        name = s->name;
        bytes = s->data;
        audio = s->audio;
    }
    // The shared pointer keeps the mixer alive after the output's lock ends with this statement.
    std::shared_ptr<audio::Mixer> mixer = audio ? audio.read()->output : nullptr;
    if (!mixer) {
        // Said once: without a sound device every track of the run meets the same.
        if (!said_no_music_output_) log_warning(log_target, "music: no audio output to play '{}'", name);
        said_no_music_output_ = true;
        return {};
    }
    // Opened even for a looped track, so bytes that do not decode are reported here and no player
    // is made.
    auto first = open_stream(bytes);
    if (!first) {
        log_error(log_target, "music: '{}' can not be decoded: {}", name, first.error().to_string());
        return {};
    }
    std::unique_ptr<audio::SampleStream> stream = std::move(first).value();
    if (play.looped)
        stream = std::make_unique<audio::RepeatingStream>(std::move(stream),
                                                          [bytes] { return open_stream(bytes); });

    auto playback = std::make_shared<music_detail::Playback>();
    playback->player = std::make_shared<audio::Player>(mixer->sample_rate());
    playback->player->append(std::move(stream));
    playback->audio = audio;
    playback->volume = play.volume;
    // Before the player is attached, so the mixer never gets it at a volume that ignores the
    // output's settings.
    playback->apply_volume();
    mixer->attach(playback->player);
    playback->player->play();
    std::erase_if(music_, [](const auto& weak) { return weak.expired(); });
    // The list holds weak pointers and does not keep a track's playback alive. Once its last owner
    // lets go, the entry expires and the volume is no longer followed.
    music_.push_back(playback);
    return MusicHandle(playback);
}

MixerVolumes Engine::mixer_volumes() const {
    auto s = state_.read();
    if (!s->frame_context.audio_output) return {};
    auto output = s->frame_context.audio_output.read();
    return {output->master_volume, output->music_volume, output->effects_volume};
}

void Engine::set_mixer_volumes(const MixerVolumes& volumes) {
    auto s = state_.write();
    if (!s->frame_context.audio_output) return;
    // Locked while the state is held: the order is state, then output, here and in mixer_volumes.
    auto output = s->frame_context.audio_output.write();
    // Written out so that a NaN on either side counts as a change.
    const bool same = output->master_volume == volumes.master && output->music_volume == volumes.music &&
                      output->effects_volume == volumes.effects;
    if (same) return;
    output->master_volume = volumes.master;
    output->music_volume = volumes.music;
    output->effects_volume = volumes.effects;
    // Playing music is not touched here; it takes the new values at the next follow_music_volumes.
    output->volume_changed = true;
}

// Recomputes every live track on each call without asking whether a volume changed, after dropping
// the expired entries.
void Engine::follow_music_volumes() {
    std::erase_if(music_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : music_)
        if (auto playback = weak.lock()) playback->apply_volume();
}

}  // namespace tavik
