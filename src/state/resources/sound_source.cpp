/*
 * Builds sound sources around shared, read-only bytes, finds them by uuid or alias, and marks
 * those whose bytes no decoder opens.
 */
#include "state/resources/sound_source.hpp"

#include <algorithm>
#include <span>

#include "helper/console_log.hpp"
#include "helper/hash.hpp"
#include "state/common/id_manager.hpp"
#include "state/resources/sound_decoder.hpp"

namespace tavik {

// Members initialize in declaration order, so the hash is taken while the contents still hold the
// bytes; data is declared later and moves them out.
SoundSource::SoundSource(std::string source_name, AudioOutputHandle audio_output, std::vector<std::uint8_t> contents,
                         std::string source_path)
    : uuid(Uuid::v4().to_string()),
      name(std::move(source_name)),
      hash(hash::xxh3_128_hex(std::span<const std::uint8_t>(contents))),
      path(std::move(source_path)),
      data(std::make_shared<const std::vector<std::uint8_t>>(std::move(contents))),
      audio(std::move(audio_output)),
      id(id_manager::next_id(id_manager::IdKind::SoundResource)) {}

SoundSourceItem SoundSource::find_by_uuid(const std::vector<SoundSourceItem>& sources, const std::string& key) {
    // A source's aliases are tried before the next source, so an earlier alias wins over a later
    // source's own uuid.
    for (const auto& source : sources) {
        auto s = source.read();
        if (s->uuid == key || std::find(s->uuids.begin(), s->uuids.end(), key) != s->uuids.end()) return source;
    }
    return {};
}

void SoundSource::check_decodes(const SoundSourceItem& source) {
    auto s = source.write();
    // The decoder is dropped at the end of the call: only whether it opens counts.
    auto decoder = SoundDecoder::open(s->data);
    if (decoder) return;
    s->damaged = decoder.error().to_string();
    log_warning("tavik::state::resources::sound_source", "sound: {}: {} - it plays nothing",
                s->path.empty() ? s->name : s->path, s->damaged);
}

}  // namespace tavik
