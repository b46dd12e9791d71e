// Feeds of the game's track readers: the five track texts of a level node, the
// glb header probe and the start car's grid text.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "feeds/feed_functions.hpp"
#include "helper/json/parse.hpp"
#include "race/ai/race_bot.hpp"
#include "race/glb_probe.hpp"
#include "race/grid.hpp"
#include "race/steer_assist.hpp"
#include "race/track_data.hpp"

namespace tavik::fuzz {

namespace {

using tavik_quil::AiLocation;
using tavik_quil::TrackData;

// The queries the race runs every frame, on the first nodes of a track that
// was read: they must neither crash nor leave their lists.
void drive_on(const TrackData& track) {
    constexpr std::size_t most_nodes = 32;
    tavik_quil::BotDriver driver;
    driver.wander_timer = 1e9f;
    for (std::size_t i = 0; i < std::min(track.path.size(), most_nodes); ++i)
        track.path_direction_near(i, track.path[(i + 1) % track.path.size()].position);
    for (std::size_t i = 0; i < std::min(track.ai_nodes.size(), most_nodes); ++i) {
        tavik_quil::CarPose pose;
        pose.position = track.ai_nodes[i].midpoint();
        pose.speed = 5.0f;
        const std::optional<AiLocation> at = track.locate(pose.position, driver.location);
        if (!at || at->from >= track.ai_nodes.size() || at->to >= track.ai_nodes.size())
            broken_promise("track: a location outside the AI nodes");
        tavik_quil::track::steer_assist(track, at, pose);
        tavik_quil::bot::drive(driver, track, pose, 0.1f);
        tavik_quil::bot::skip_ahead(driver, track, 3);
    }
}

}  // namespace

// The five texts in the order zones, path, signs, AI nodes, throws, separated
// by NUL bytes (which no JSON text holds); a missing or broken text is none.
Status feed_track_json(std::span<const std::uint8_t> bytes) {
    std::vector<std::optional<json::Value>> texts;
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (texts.size() < 5) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        Result<json::Value> parsed = json::parse(rest.substr(0, end));
        texts.push_back(parsed ? std::optional<json::Value>(std::move(*parsed)) : std::nullopt);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    if (!texts[0] || !texts[1]) return Error("track: no zones or no path text");
    const auto optional_text = [&](std::size_t k) { return texts[k] ? &*texts[k] : nullptr; };
    const std::optional<TrackData> track =
        TrackData::from_json(*texts[0], *texts[1], optional_text(2), optional_text(3), optional_text(4));
    if (!track) return Error("track: no track data");
    if (track->zones.empty() || track->path.empty() || track->start_node >= track->path.size())
        broken_promise("track: an empty list or a start past the path");
    if (!(track->lap_length > 0.0f) || !std::isfinite(track->lap_length)) broken_promise("track: an unusable lap length");
    std::int64_t highest = 0;
    for (const auto& zone : track->zones) {
        if (zone.id < 0) broken_promise("track: a negative zone id");
        highest = std::max<std::int64_t>(highest, zone.id);
    }
    if (track->zone_count != highest + 1) broken_promise("track: the zone count is not the highest id plus one");
    const auto check_links = [](const auto& nodes) {
        for (const auto& node : nodes)
            for (const auto* links : {&node.prev, &node.next})
                for (std::size_t link : *links)
                    if (link >= nodes.size()) broken_promise("track: a link past the end of its list");
    };
    check_links(track->path);
    check_links(track->ai_nodes);
    drive_on(*track);
    return {};
}

Status feed_glb_probe(std::span<const std::uint8_t> bytes) {
    const std::filesystem::path path = scratch_file("probe.glb", bytes);
    const Result<std::string> chunk = tavik_quil::glb::read_json_chunk(path);
    if (!chunk) return chunk.error();
    if (chunk->size() + tavik_quil::glb::header_size > bytes.size())
        broken_promise("glb probe: a chunk longer than the file");
    if (!tavik_quil::track::read_glb_level_name(path)) return Error("glb probe: no level name");
    return {};
}

// The `dravon_grid` text of a start car, read as the race reads it, in both
// modes, and laid out for a full field.
Status feed_grid(std::span<const std::uint8_t> bytes) {
    const NodeItem start_car = Node::create("start car");
    start_car.write()->extras.insert(
        tavik_quil::field::grid_key,
        ExtraEntry{std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), Origin::Scene});
    const auto usable = [](const std::vector<tavik_quil::StartSlot>& slots) {
        for (const auto& slot : slots) {
            const glm::vec3& p = slot.position;
            const glm::vec3& h = slot.heading;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                broken_promise("grid: a slot out of range");
            if (!std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z))
                broken_promise("grid: a heading that is not a number");
        }
    };
    const auto grid = tavik_quil::field::read_grid(start_car);
    usable(grid);
    const auto clockwork = tavik_quil::field::start_grid(start_car, true);
    usable(clockwork);
    constexpr std::size_t field = 40;
    const auto full = tavik_quil::field::grid_for(grid, field);
    if (!grid.empty() && full.size() != field) broken_promise("grid: a field without a slot for every car");
    usable(full);
    if (grid.empty() && clockwork.empty()) return Error("grid: no slots");
    return {};
}

}  // namespace tavik::fuzz
