#pragma once
// Animated textures of the converted levels: a material carrying
// dravon_texanim (merged into its mesh node's extras) steps through its frames
// by the level's clock. The mesh holds frame 0's texture corners; each other
// frame moves the base texture's transform so that those corners land on its
// own, and a frame on another page swaps in that page's texture when the
// level has it (the page another animation starts on).

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "helper/result.hpp"
#include "level/level_contents.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::objects {

struct TexAnimFrame {
    float delay = 0.0f;      // seconds it shows
    std::uint32_t page = 0;  // the legacy texture page
    std::array<glm::vec2, 4> uvs{};
};

// The frames of a dravon_texanim_data text: [{"delay", "texture", "uvs"}, ...];
// an error says what does not fit (a number written as null among them).
tavik::Result<std::vector<TexAnimFrame>> read_texanim_frames(std::string_view text);

// The frame shown `time` seconds in: the time modulo the duration walks the
// delays. A duration or any delay that is 0, negative or not a number would
// never advance or divide by zero: the animation shows frame 0.
std::size_t texanim_frame_at(std::span<const TexAnimFrame> frames, float duration, float time);

// The base texture transform that maps frame 0's corners onto `frame`'s (by
// their bounding rectangles; a flat rectangle keeps scale 1, one that
// overflows a float gives the identity).
tavik::TextureTransform texanim_transform(const TexAnimFrame& first, const TexAnimFrame& frame);

struct TexAnimEntry {
    tavik::NodeItem node;
    std::uint32_t scene_id = 0;
    std::vector<TexAnimFrame> frames;
    float duration = 0.0f;
    std::optional<tavik::TextureState> loaded;  // the base texture as the level loaded it
    std::size_t shown = 0;
    std::uint32_t page = 0;  // the page the base texture shows now
    bool warned = false;     // a missing page was reported
};

class TexAnim final : public LevelContents {
public:
    // Adds the scene's animated materials; one whose texts do not read is
    // skipped with one warning.
    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    // Advances the clock by dt seconds and shows each animation's frame.
    void update(float dt);
    void scene_unloaded(std::uint32_t scene_id) override;
    // Every base texture back as loaded; the lists empty.
    void stop(tavik::Engine& engine) override;

    float time = 0.0f;
    std::vector<TexAnimEntry> entries;
    // Per scene and page, the texture a material of the level starts on.
    std::map<std::pair<std::uint32_t, std::uint32_t>, tavik::TextureState> pages;
};

}  // namespace tavik_quil::objects
