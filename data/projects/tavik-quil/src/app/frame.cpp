#include "app/frame.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/app.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

namespace {

constexpr float longest_step = 0.25f;

std::vector<FrameStep>& registry() {
    static std::vector<FrameStep> steps;
    return steps;
}

}  // namespace

float frame_time_step(float frame_factor) {
    if (!(frame_factor > 0.0f) || !std::isfinite(frame_factor)) return 0.0f;
    return std::min(frame_factor / 60.0f, longest_step);
}

void Frame::add(FrameStep step) {
    const auto after = std::upper_bound(steps_.begin(), steps_.end(), step.slot,
                                        [](FrameSlot slot, const FrameStep& each) { return slot < each.slot; });
    steps_.insert(after, std::move(step));
}

void Frame::run(App& app, tavik::Engine& engine, float frame_factor) const {
    ++app.frame;
    const float dt = frame_time_step(frame_factor);
    for (const FrameStep& step : steps_) {
        // A step may set or clear the game's pause (the in-race menu): each one asks.
        const bool paused = engine.paused();
        if (paused && step.rule == PauseRule::SkippedWhenPaused) continue;
        FrameContext context{app, engine, paused && step.rule == PauseRule::Frozen ? 0.0f : dt, paused};
        step.run(context);
    }
}

bool register_frame_step(FrameStep step) {
    registry().push_back(std::move(step));
    return true;
}

Frame registered_frame() {
    std::vector<FrameStep> steps = registry();
    std::stable_sort(steps.begin(), steps.end(), [](const FrameStep& a, const FrameStep& b) {
        return a.slot != b.slot ? a.slot < b.slot : a.name < b.name;
    });
    Frame frame;
    for (FrameStep& step : steps) frame.add(std::move(step));
    return frame;
}

}  // namespace tavik_quil::app
