#pragma once
// The stored record of a sound component: its settings and the sound source it
// plays. The component itself is built on it; until then this is the record
// that scene files hold under the tag "Sound".

#include <array>
#include <cstdint>
#include <string_view>

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "helper/option_or_id.hpp"
#include "state/resources/sound_source.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

enum class SoundType : std::uint8_t { Spatial, Stereo };
enum class SoundCategory : std::uint8_t { Effects, Music };

struct SoundData {
    SoundType sound_type = SoundType::Spatial;
    bool looped = false;
    float volume = 0.0f;
    float speed = 0.0f;
    float spatial_distance_scale = 0.0f;
    bool delete_after_playback = false;
    SoundCategory category = SoundCategory::Effects;
};

struct SoundRecord {
    static constexpr std::string_view tag = "Sound";
    ComponentBase base;
    SoundData data;
    RefOrValue<SoundSourceItem> sound_source;  // none, a source, or its uuid from a file
    float duration = 0.0f;
};

template <>
struct json::EnumNames<SoundType> {
    static constexpr std::string_view type = "SoundType";
    static constexpr std::array<std::string_view, 2> names{"Spatial", "Stereo"};
};
template <>
struct json::EnumNames<SoundCategory> {
    static constexpr std::string_view type = "SoundCategory";
    static constexpr std::array<std::string_view, 2> names{"Effects", "Music"};
};

const json::RecordForm<SoundData>& record_form(const SoundData*);

// Written with "type" first; read from the tagged object (or its array form).
template <>
struct json::Codec<SoundRecord> {
    static Result<SoundRecord> read(const Cursor& at);
    static Value write(const SoundRecord& record);
};

}  // namespace tavik
