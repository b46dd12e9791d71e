#pragma once
// Generated loop tracks in the converter's JSON form: a ring of AI nodes with
// its path and lap zones, optionally with a second branch that leaves the ring
// and joins it again. The texts go through the real reader; the fuzz seeds are
// made from them too.

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "helper/json/value.hpp"
#include "helper/json/write.hpp"
#include "race/track_data.hpp"

namespace tavik_quil::testing {

namespace json = tavik::json;

inline json::Value vec(glm::vec3 v) { return json::Array{v.x, v.y, v.z}; }

inline json::Value links(const std::vector<std::size_t>& indices) {
    json::Array out;
    for (std::size_t i : indices) out.emplace_back(i);
    return out;
}

inline json::Value box(std::int64_t id, glm::vec3 center, glm::vec3 x, glm::vec3 y, glm::vec3 z, glm::vec3 half) {
    return json::Object{{"id", id}, {"center", vec(center)}, {"axes", json::Array{vec(x), vec(y), vec(z)}},
                        {"half_size", vec(half)}};
}

struct RingSpec {
    int nodes = 24;
    float radius = 40.0f;
    float width = 6.0f;
    int zones = 4;
    // With a branch: node `fork_at` gets a second `next`, two nodes `branch_out`
    // metres outside the ring that join it again three nodes on.
    std::optional<std::size_t> fork_at;
    float branch_out = 8.0f;
    // The radius swells and shrinks twice a lap by this share: corners of
    // changing tightness in place of one even curve.
    float wobble = 0.0f;
};

// The converter's five texts, as JSON values.
struct TrackTexts {
    json::Value zones = json::Array{};
    json::Value path = json::Object{};
    json::Value ai_nodes = json::Object{{"nodes", json::Array{}}};
    json::Value signs = json::Array{};
    json::Value throws = json::Array{};

    std::optional<TrackData> read() const { return TrackData::from_json(zones, path, &signs, &ai_nodes, &throws); }
};

// Node i of a ring sits at angle 2 pi i / n; the track runs toward growing angles.
inline glm::vec3 ring_point(const RingSpec& spec, float node, float radius) {
    const float angle = 2.0f * std::numbers::pi_v<float> * node / static_cast<float>(spec.nodes);
    const float r = radius + spec.radius * spec.wobble * std::sin(2.0f * angle);
    return {r * std::cos(angle), 0.0f, r * std::sin(angle)};
}

inline TrackTexts ring_texts(const RingSpec& spec = {}) {
    const auto n = static_cast<std::size_t>(spec.nodes);
    TrackTexts texts;
    std::vector<glm::vec3> mids;
    for (std::size_t i = 0; i < n; ++i) mids.push_back(ring_point(spec, static_cast<float>(i), spec.radius));

    // AI nodes: the ring, then the branch.
    std::vector<std::vector<std::size_t>> prev(n), next(n);
    for (std::size_t i = 0; i < n; ++i) {
        next[i].push_back((i + 1) % n);
        prev[i].push_back((i + n - 1) % n);
    }
    std::vector<glm::vec3> branch;
    if (spec.fork_at) {
        const std::size_t a = *spec.fork_at, b0 = n, b1 = n + 1, join = (a + 3) % n;
        for (int k = 1; k <= 2; ++k)
            branch.push_back(ring_point(spec, static_cast<float>(a + k), spec.radius + spec.branch_out));
        next[a].push_back(b0);
        prev.push_back({a});
        next.push_back({b1});
        prev.push_back({b0});
        next.push_back({join});
        prev[join].push_back(b1);
    }
    std::vector<glm::vec3> all = mids;
    all.insert(all.end(), branch.begin(), branch.end());
    json::Array ai;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const glm::vec3 ahead = all[next[i].front()], behind = all[prev[i].front()];
        const glm::vec3 along = glm::normalize(ahead - behind);
        const glm::vec3 right = glm::cross(along, glm::vec3(0, 1, 0));
        ai.push_back(json::Object{{"left", vec(all[i] - right * spec.width * 0.5f)},
                                  {"right", vec(all[i] + right * spec.width * 0.5f)},
                                  {"racing_line", 0.5},
                                  {"prev", links(prev[i])},
                                  {"next", links(next[i])}});
    }
    texts.ai_nodes = json::Object{{"nodes", std::move(ai)}};

    // The path: the ring's midpoints, the distance to the line falling along it.
    std::vector<float> covered{0.0f};
    for (std::size_t i = 1; i <= n; ++i) covered.push_back(covered.back() + glm::length(mids[i % n] - mids[i - 1]));
    const float lap = covered.back();
    json::Array path;
    for (std::size_t i = 0; i < n; ++i) {
        path.push_back(json::Object{{"position", vec(mids[i])},
                                    {"distance", lap - covered[i]},
                                    {"prev", links({(i + n - 1) % n})},
                                    {"next", links({(i + 1) % n})}});
    }
    texts.path = json::Object{{"nodes", std::move(path)}, {"start", 0}, {"length", lap}};

    // A lap zone over each segment, the zones numbered round the lap; the
    // branch's segments belong to the zone of the fork.
    json::Array zones;
    const auto zone_over = [&](glm::vec3 a, glm::vec3 b, std::int64_t id) {
        const glm::vec3 along = glm::normalize(b - a);
        const glm::vec3 right = glm::cross(along, glm::vec3(0, 1, 0));
        zones.push_back(box(id, (a + b) * 0.5f, along, {0, 1, 0}, right,
                            {glm::length(b - a) * 0.5f + 0.5f, 4.0f, spec.width * 0.5f + 2.0f}));
    };
    for (std::size_t i = 0; i < n; ++i)
        zone_over(mids[i], mids[(i + 1) % n], static_cast<std::int64_t>(i * static_cast<std::size_t>(spec.zones) / n));
    if (spec.fork_at) {
        const std::int64_t id = static_cast<std::int64_t>(*spec.fork_at * static_cast<std::size_t>(spec.zones) / n);
        zone_over(mids[*spec.fork_at], branch[0], id);
        zone_over(branch[0], branch[1], id);
        zone_over(branch[1], mids[(*spec.fork_at + 3) % n], id);
    }
    texts.zones = std::move(zones);
    return texts;
}

inline TrackData ring_track(const RingSpec& spec = {}) { return ring_texts(spec).read().value(); }

// Compact text of a value, as the converter stores it in an extra.
inline std::string text_of(const json::Value& value) { return json::to_text(value, {.pretty = false}).value(); }

}  // namespace tavik_quil::testing
