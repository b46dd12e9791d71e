#include "app/frame.hpp"

#include <utility>

#include "app/app.hpp"
#include "helper/frame_seconds.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

namespace {

constexpr float longest_step = 0.25f;

}  // namespace

float frame_time_step(float frame_factor) { return tavik::frame_seconds(frame_factor, longest_step); }

void Frame::add(FrameStep step) { steps_.push_back(std::move(step)); }

void Frame::run(App& app, tavik::Engine& engine, float frame_factor) const {
    ++app.frame;
    const float dt = frame_time_step(frame_factor);
    for (const FrameStep& step : steps_) {
        // A step may set or clear the game's pause (the in-race menu): each one asks.
        const bool paused = engine.paused();
        if (paused && step.rule == PauseRule::SkippedWhenPaused) continue;
        FrameContext context{engine, paused && step.rule == PauseRule::Frozen ? 0.0f : dt, paused};
        step.run(app, context);
    }
}

}  // namespace tavik_quil::app
