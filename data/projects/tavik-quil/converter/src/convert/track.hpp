#pragma once
// The level's track data as the JSON texts on the level object of its scene:
// zones (`.taz`), the position path (`.pan`), the AI nodes (`.fan`) and the
// direction signs and object throwers (`.tri`).

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "core/report.hpp"
#include "dravon/position_nodes.hpp"
#include "dravon/track_files.hpp"
#include "dravon/triggers.hpp"
#include "helper/json/value.hpp"

namespace dravon_converter::track {

// A real rounded to `decimals` (halves away from zero); null when not finite.
tavik::json::Value rounded(double value, int decimals);

tavik::json::Array ai_nodes_json(std::span<const reader::AiNode> nodes, float scale);
tavik::json::Array path_json(std::span<const reader::PositionNode> nodes, float scale);
tavik::json::Array zones_json(std::span<const reader::TrackZone> zones, float scale);

// The mirrored variant's records: left and right swap, x negates.
void mirror_zone(reader::TrackZone& zone);
void mirror_trigger(reader::Trigger& trigger);
void mirror_ai_node(reader::AiNode& node);

// The texts that could be made, by extras key; a missing file is a warning and
// a damaged one an error, each losing only its own texts.
std::map<std::string, std::string> convert_track_data(const std::filesystem::path& variant_folder,
                                                      std::string_view level_name, float scale, bool mirrored,
                                                      const Reporter& reporter);

}  // namespace dravon_converter::track
