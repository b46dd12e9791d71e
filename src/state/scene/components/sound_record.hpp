#pragma once
// The stored settings of a sound component (its "data" in scene files) and
// their enumerations, stored by variant name.

#include <array>
#include <cstdint>
#include <string_view>

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"

namespace tavik {

enum class SoundType : std::uint8_t { Spatial, Stereo };
enum class SoundCategory : std::uint8_t { Effects, Music };

struct SoundData {
    float volume = 1.0f;
    float speed = 1.0f;
    float spatial_distance_scale = 1.0f;  // divides the emitter's distance from the nearer ear
    SoundType sound_type = SoundType::Stereo;
    bool looped = false;
    bool delete_after_playback = false;  // the component goes once its player ran empty
    SoundCategory category = SoundCategory::Effects;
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

}  // namespace tavik
