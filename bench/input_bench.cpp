// Per-frame input work: the end of a frame over every table, and a binding query
// over keys and four pads. Both run once or a few times per frame.

#include <benchmark/benchmark.h>

#include "input/input_binding.hpp"

namespace {

using namespace tavik::input;

InputState state_with_pads(int pads) {
    InputState input;
    for (int player = 1; player <= pads; ++player) {
        Gamepad& pad = input.gamepads.emplace(player, Gamepad::create(player, player, "pad")).first->second;
        pad.set_axis_value(GamepadAxis::LeftStickX, 0.4f, 1);
    }
    input.keyboard.set_key(Key::W, true, 1);
    return input;
}

void BM_EndFrame(benchmark::State& state) {
    InputState input = state_with_pads(4);
    for (auto _ : state) {
        input.end_frame();
        benchmark::DoNotOptimize(input.last_device);
    }
}
BENCHMARK(BM_EndFrame);

void BM_BindingValue(benchmark::State& state) {
    const InputState input = state_with_pads(4);
    const InputBinding throttle{{Key::W, Key::ArrowUp, GamepadButton::RightTrigger,
                                 GamepadAxisSource{GamepadAxis::RightTrigger, AxisDirection::Positive}}};
    for (auto _ : state) benchmark::DoNotOptimize(throttle.value(input, GamepadSelect::any()));
}
BENCHMARK(BM_BindingValue);

}  // namespace
