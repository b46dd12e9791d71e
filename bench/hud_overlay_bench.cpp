// One frame of the race HUD's pieces on the game's overlay, as a busy race
// would draw them: the results of 16 racers, the speed lights, the gap panel,
// a notice and a countdown model of 400 triangles, painted into the engine's list.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "hud/countdown.hpp"
#include "hud/label_panel.hpp"
#include "hud/notice.hpp"
#include "hud/results.hpp"
#include "hud/speed_lights.hpp"

namespace {

namespace hud = tavik_quil::hud;

void BM_HudPiecesOfAFrame(benchmark::State& state) {
    hud::Standings standings;
    for (int i = 0; i < 16; ++i) {
        hud::RacerStanding racer;
        racer.name = fmt::format("Racer number {}", i + 1);
        racer.place = static_cast<std::uint32_t>(16 - i);
        racer.finish_time = 60.0 + i;
        racer.gauge = 3.5f;
        standings.racers.push_back(racer);
    }
    standings.racers[0].labels = {hud::RacerLabel{"Ahead", 12.0f}, hud::RacerLabel{"Behind", 30.0f}};
    hud::CountdownModel model;
    for (int i = 0; i < 400; ++i) {
        const float x = static_cast<float>(i % 20) * 4.0f - 40.0f, y = static_cast<float>(i / 20) * 4.0f;
        model.push_back({{hud::CountdownVertex{{x, y, 0}, {255, 0, 0, 255}}, hud::CountdownVertex{{x + 4, y, 2}, {255, 0, 0, 255}},
                          hud::CountdownVertex{{x, y + 4, -2}, {255, 0, 0, 255}}}});
    }
    std::vector<hud::SpeedLightLevels> levels;
    tavik::overlay::OverlayList list;
    for (auto _ : state) {
        tavik_quil::Overlay2d overlay = tavik_quil::Overlay2d::fitted(
            {{0, 0}, {1920, 1080}}, {{tavik::gpu::TextureHandle{1}, {}}, {tavik::gpu::TextureHandle{2}, {}}});
        hud::update_speed_lights(levels, standings.racers, 1.0f / 60.0f);
        hud::draw_speed_lights(overlay, &levels[0], 20.0f, true);
        hud::draw_label_panel(overlay, standings.racers[0]);
        hud::draw_notice(overlay, "Lap record!\r\nWell driven", false);
        hud::draw_countdown_model(overlay, model, {3, -0.1, 200.0}, false);
        hud::draw_results(overlay, standings, true);
        std::move(overlay).paint_all(list);
        benchmark::DoNotOptimize(list.batches().data());
        list.clear();
    }
}
BENCHMARK(BM_HudPiecesOfAFrame);

}  // namespace
