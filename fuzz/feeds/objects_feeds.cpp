// Feeds of the level objects' texts: the texture animation frames, the piano,
// the throw triggers, the car lights and the weather's extras.

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>

#include "feeds/feed_functions.hpp"
#include "objects/car_lights.hpp"
#include "objects/piano.hpp"
#include "objects/texture_animation.hpp"
#include "objects/throwers.hpp"
#include "objects/weather.hpp"
#include "helper/json/parse.hpp"
#include "state/scene/loader/gltf.hpp"

namespace tavik::fuzz {

// Frames that read pick one of themselves at any time and map frame 0 by a finite transform.
Status feed_texanim_frames(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto frames = tavik_quil::objects::read_texanim_frames(text);
    if (!frames) return frames.error();
    float duration = 0.0f;
    for (const auto& frame : *frames) duration += frame.delay;
    for (const float time : {0.0f, 0.37f, duration, 1e7f, -3.0f}) {
        const std::size_t index = tavik_quil::objects::texanim_frame_at(*frames, duration, time);
        if (index >= frames->size()) broken_promise("texanim_frames: a frame beyond the list");
        const TextureTransform transform = tavik_quil::objects::texanim_transform(frames->front(), (*frames)[index]);
        if (!std::isfinite(transform.offset.x + transform.offset.y + transform.scale.x + transform.scale.y))
            broken_promise("texanim_frames: a transform that is not a number");
    }
    return {};
}

// A layout that reads finds only its own keys, each some semitones up, and
// places every trigger's centre inside it.
Status feed_piano(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto layout = tavik_quil::objects::read_piano_layout(text);
    if (!layout) return layout.error();
    const int keys = static_cast<int>(layout->white_keys + layout->black.size());
    for (const auto& trigger : layout->triggers) {
        if (!tavik_quil::objects::in_piano_trigger(*layout, trigger.center))
            broken_promise("piano: a trigger without its own centre");
        const auto key = tavik_quil::objects::piano_key_at(*layout, trigger.center);
        if (!key) continue;
        if (key->black ? key->index >= layout->black.size() : key->index >= layout->white_keys)
            broken_promise("piano: a key beyond the keyboard");
        const int semitone = tavik_quil::objects::piano_semitone(*layout, *key);
        if (semitone < 0 || semitone >= keys) broken_promise("piano: a semitone beyond the keys");
    }
    return {};
}

// Triggers that read hold their own centres with unit axes, and a car driven
// through each one enters it once.
Status feed_throw_triggers(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto triggers = tavik_quil::objects::read_throw_triggers(text);
    if (!triggers) return triggers.error();
    tavik_quil::objects::TriggerEntries entries;
    for (std::size_t i = 0; i < triggers->boxes.size(); ++i) {
        const auto& box = triggers->boxes[i];
        if (!box.contains(box.center)) broken_promise("throw_triggers: a trigger without its own centre");
        for (const auto& axis : box.axes)
            if (!(std::abs(glm::length(axis) - 1.0f) < 1e-3f)) broken_promise("throw_triggers: an axis not of unit length");
        const auto car = static_cast<std::uint32_t>(i);
        const auto first = entries.entered(triggers->boxes, car, box.center);
        if (std::find(first.begin(), first.end(), i) == first.end())
            broken_promise("throw_triggers: a car at a trigger's centre did not enter it");
        if (!entries.entered(triggers->boxes, car, box.center).empty())
            broken_promise("throw_triggers: a car standing still entered again");
        entries.keep_only({});
    }
    return {};
}

// Lights that read tint a car by a finite factor no brighter than double,
// wherever it stands: at each light, beside it and far off.
Status feed_car_lights(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto lights = tavik_quil::objects::read_car_lights(text);
    if (!lights) return lights.error();
    std::vector<glm::vec3> places{glm::vec3(0.0f), glm::vec3(1e30f)};
    for (const auto& light : *lights) {
        places.push_back(light.position);
        places.push_back(light.position + glm::vec3(0.5f * light.reach, 0.0f, 0.0f));
    }
    for (const glm::vec3& place : places) {
        const glm::vec3 tint = tavik_quil::objects::car_light_tint(*lights, place);
        for (glm::length_t k = 0; k < 3; ++k)
            if (!(tint[k] >= 0.0f && tint[k] <= 2.0f)) broken_promise("car_lights: a tint beyond 0 to 2");
    }
    return {};
}

// A glTF extras object read as the loader reads it, then as a level's fog
// values and as a fog box: a fog of finite values with a density above 0 and
// its colour in 0 to 1, a box of finite corners, the first below the second.
Status feed_weather(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto parsed = json::parse(text);
    if (!parsed) return parsed.error();
    Extras extras;
    gltf::merge_json_extras(extras, &*parsed);
    const tavik::DistanceFog fog = tavik_quil::objects::read_level_fog(extras).fog;
    for (const float number : {fog.color.r, fog.color.g, fog.color.b, fog.density, fog.start, fog.end})
        if (!std::isfinite(number)) broken_promise("weather: a fog value that is not a number");
    if (!(fog.density > 0.0f)) broken_promise("weather: a fog without density");
    for (glm::length_t k = 0; k < 3; ++k)
        if (!(fog.color[k] >= 0.0f && fog.color[k] <= 1.0f)) broken_promise("weather: a fog colour beyond 0 to 1");
    if (const auto box = tavik_quil::objects::read_fog_box(extras, glm::vec3(0.0f))) {
        for (glm::length_t k = 0; k < 3; ++k) {
            if (!std::isfinite(box->min[k]) || !std::isfinite(box->max[k]) || !(box->min[k] < box->max[k]))
                broken_promise("weather: a fog box without finite corners in order");
        }
    }
    return {};
}

}  // namespace tavik::fuzz
