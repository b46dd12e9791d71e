#pragma once
// The championship's frame steps: a confirm after the players finished the
// cup race records it, the results screens take the input while they show,
// and they are drawn over the HUD.

#include <optional>

#include "app/screen.hpp"
#include "cup/cup.hpp"
#include "cup/results.hpp"

namespace tavik_quil::app {
struct Flow;
struct FrameContext;
}

namespace tavik_quil::cup {

void race_result_step(app::Flow flow, app::FrameContext& frame);
void results_input_step(app::Flow flow, app::FrameContext& frame);
void draw_results_step(app::Screen screen, const std::optional<Cup>& cup, std::optional<CupScreen>& results,
                       app::FrameContext& frame);

}  // namespace tavik_quil::cup
