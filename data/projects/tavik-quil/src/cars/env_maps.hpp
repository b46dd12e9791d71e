#pragma once
// Reflections of the legacy game on the engine's materials: shiny level
// models and car parts get an environment picture in their environment slot,
// with a reflectivity that follows the legacy environment colour's brightness.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/resources/texture.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::cars {

// ((r + g + b) / 765)^2.2, channels 0..255; of the low three bytes of a colour.
float channel_brightness(float channel_sum);
float env_brightness(std::uint32_t rgb);
// Hexadecimal, an optional leading '+'; none unless the whole text is a 32-bit number.
std::optional<std::uint32_t> parse_env_color(const std::string& text);
// Appends, depth first, every descendant whose `dravon_env` is true and that has a Material.
void collect_env_nodes(const tavik::NodeItem& node, std::vector<tavik::NodeItem>& list);

// The level's reflecting models, when a scene has loaded. The level's picture
// is looked for inside `base_folder` only.
void load_env_map(tavik::Engine& engine, std::uint32_t scene_id, const std::string& base_folder);
// The node's first Material reflects the picture from its environment slot.
void give_env_map(const tavik::NodeItem& node, const tavik::TextureItem& texture, float reflectivity);
// A spawned or shown car's reflecting parts.
void apply_env_map(tavik::Engine& engine, const tavik::NodeItem& car, const std::string& base_folder);

}  // namespace tavik_quil::cars
