// Feeds of the level objects' texts: the texture animation frames and the piano.

#include <cmath>
#include <string_view>

#include "feeds/feed_functions.hpp"
#include "objects/piano.hpp"
#include "objects/texture_animation.hpp"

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

}  // namespace tavik::fuzz
