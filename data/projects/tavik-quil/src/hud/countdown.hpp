#pragma once
// The 3D countdown: "3", "2", "1" flip in and out by a quarter turn, the first
// arrives from close up, and the start signal flies at the viewer in the first
// second of the race. Drawn as one vertex-coloured mesh, far triangles first.

#include <cstddef>
#include <optional>
#include <utility>

#include "hud/countdown_models.hpp"
#include "hud/overlay2d.hpp"
#include "hud/standings.hpp"

namespace tavik_quil::hud {

struct CountdownPose {
    std::size_t model = 0;  // index into CountdownModels::models
    double turn = 0.0;      // turns about the vertical axis
    double distance = 256.0;
};

// The pose for the race's countdown and clock; none outside the last three
// seconds before the start and the first second after it.
std::optional<CountdownPose> countdown_pose(double countdown, double race_clock);

// The model at the pose, mirrored left to right on a mirrored level. Only
// triangles wholly in front of the viewer (depth 1 or more) are drawn.
void draw_countdown_model(Overlay2d& overlay, const CountdownModel& model, const CountdownPose& pose, bool mirrored);

// The rows of the virtual screen that the models cover at rest (no turn, at
// the distance of 256): the top and the bottom; none while every model is empty.
std::optional<std::pair<float, float>> countdown_rest_rows(const CountdownModels& models);

// The countdown of the race, none in playground races.
void draw_countdown(Overlay2d& overlay, const CountdownModels& models, const Standings& standings, bool mirrored);

}  // namespace tavik_quil::hud
