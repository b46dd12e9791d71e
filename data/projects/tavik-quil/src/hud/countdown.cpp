/*
 * Turns the race's two clocks into a pose and draws the matching model as a flat, depth-sorted
 * mesh. draw_countdown asks countdown_pose for the model, turn and distance, and
 * draw_countdown_model rotates, projects and sorts the triangles before adding them to the overlay
 * in one call. countdown_rest_rows repeats the same projection without a turn, so the two must
 * change together.
 */
#include "hud/countdown.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tavik_quil::hud {

namespace overlay = tavik::overlay;

namespace {

struct Projected {
    std::array<glm::vec2, 3> points;  // screen pixels
    std::array<Rgba, 3> colours;
    double depth_sum = 0.0;
};

bool finite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// Both clocks map to one falling value c: a countdown of 2.5 gives 3500, the start 1000, and one
// second into the race 0. Its thousands choose the model and the remainder e moves it.
std::optional<CountdownPose> countdown_pose(double countdown, double race_clock) {
    double c = 0.0;
    if (countdown > 0.0 && countdown < 3.0) {
        c = countdown * 1000.0 + 1000.0;
    } else if (countdown <= 0.0 && race_clock <= 1.0) {
        c = std::max((1.0 - race_clock) * 1000.0, 0.0);
    } else {
        return std::nullopt;
    }
    CountdownPose pose;
    pose.model = std::min(static_cast<std::size_t>(c / 1000.0), std::size_t{3});
    const double e = std::fmod(c, 1000.0);
    // c falls, so a model enters at e near 1000 with a quarter turn, faces front from 900 to 100
    // and leaves by turning to -0.25. Swaps thus happen edge-on; an e of 950 gives 0.125. The
    // range leaves out the first arrival and the last exit, which move by distance.
    if (c <= 3500.0 && c >= 500.0) {
        if (e < 100.0) pose.turn = (e - 100.0) * 0.0025;
        else if (e > 900.0) pose.turn = (e - 900.0) * 0.0025;
    }
    // At c = 4000 the distance is 56 and it grows to 256 by 3800; below 200 it shrinks again, down
    // to 56 at 0.
    if (c > 3800.0) pose.distance = 256.0 - (c - 3800.0);
    else if (c < 200.0) pose.distance = c - 200.0 + 256.0;
    return pose;
}

void draw_countdown_model(Overlay2d& overlay, const CountdownModel& model, const CountdownPose& pose, bool mirrored) {
    const double angle = 2.0 * std::numbers::pi * pose.turn;
    const double cos_a = std::cos(angle), sin_a = std::sin(angle);
    std::vector<Projected> kept;
    kept.reserve(model.size());
    for (const CountdownTriangle& triangle : model) {
        Projected projected;
        bool in_front = true;
        for (std::size_t k = 0; k < 3 && in_front; ++k) {
            const glm::vec3& p = triangle.vertices[k].position;
            double x = p.x * cos_a + p.z * sin_a;
            const double depth = p.z * cos_a - p.x * sin_a + pose.distance;
            if (mirrored) x = -x;
            // A corner nearer than 1 ends the loop and drops the triangle, so its projected values
            // are never drawn.
            in_front = depth >= 1.0;
            const glm::vec2 on_screen(static_cast<float>(320.0 + 640.0 * x / depth),
                                      static_cast<float>(240.0 + 640.0 * (p.y - 32.0) / depth));
            projected.points[k] = overlay.map(OverlayAnchor::Centre, on_screen);
            projected.colours[k] = triangle.vertices[k].colour;
            projected.depth_sum += depth;
            // A point beyond what a float holds (a coordinate near its limit) leaves its triangle out.
            in_front = in_front && finite(projected.points[k]);
        }
        if (in_front) kept.push_back(projected);
    }
    if (kept.empty()) return;
    // Far triangles go first so that nearer ones cover them; the sum orders like the mean depth,
    // and ties keep the model's order.
    std::stable_sort(kept.begin(), kept.end(), [](const Projected& a, const Projected& b) { return a.depth_sum > b.depth_sum; });
    std::vector<overlay::OverlayVertex> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(3 * kept.size());
    indices.reserve(3 * kept.size());
    for (const Projected& triangle : kept) {
        for (std::size_t k = 0; k < 3; ++k) {
            indices.push_back(static_cast<std::uint32_t>(vertices.size()));
            vertices.push_back({triangle.points[k], {0.0f, 0.0f}, triangle.colours[k]});
        }
    }
    overlay.shapes().add_mesh({}, vertices, indices);
}

std::optional<std::pair<float, float>> countdown_rest_rows(const CountdownModels& models) {
    constexpr double rest_distance = 256.0;
    std::optional<std::pair<float, float>> rows;
    for (const CountdownModel& model : models.models)
        for (const CountdownTriangle& triangle : model)
            for (const CountdownVertex& vertex : triangle.vertices) {
                const double depth = vertex.position.z + rest_distance;
                // Skips the single vertex, while drawing drops the whole triangle.
                if (depth < 1.0) continue;
                const auto y = static_cast<float>(240.0 + 640.0 * (vertex.position.y - 32.0) / depth);
                if (!std::isfinite(y)) continue;
                if (!rows) rows.emplace(y, y);
                rows->first = std::min(rows->first, y);
                rows->second = std::max(rows->second, y);
            }
    return rows;
}

void draw_countdown(Overlay2d& overlay, const CountdownModels& models, const Standings& standings, bool mirrored) {
    if (standings.settings.playground) return;
    const std::optional<CountdownPose> pose = countdown_pose(standings.countdown, standings.clock);
    if (pose) draw_countdown_model(overlay, models.models[pose->model], *pose, mirrored);
}

}  // namespace tavik_quil::hud
