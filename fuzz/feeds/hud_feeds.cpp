// Feeds of the HUD's readers: the countdown models of the converted assets.

#include <cmath>
#include <string_view>

#include "feeds/feed_functions.hpp"
#include "hud/countdown.hpp"
#include "hud/countdown_models.hpp"

namespace tavik::fuzz {

Status feed_countdown(std::span<const std::uint8_t> bytes) {
    namespace hud = tavik_quil::hud;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto models = hud::read_countdown_models(text);
    if (!models) return models.error();
    // Every model at a plain, a turned and a near pose, also mirrored: whatever the
    // file holds, the mesh handed to the painter has only finite points.
    const hud::CountdownPose poses[] = {{0, 0.0, 256.0}, {0, -0.125, 256.0}, {0, 0.0, 56.0}};
    for (const hud::CountdownModel& model : models->models) {
        for (const hud::CountdownPose& pose : poses) {
            for (const bool mirrored : {false, true}) {
                tavik_quil::Overlay2d overlay = tavik_quil::Overlay2d::fitted({{0, 0}, {1920, 1080}}, {});
                hud::draw_countdown_model(overlay, model, pose, mirrored);
                for (const auto& batch : overlay.shapes().batches())
                    for (const auto& vertex : batch.vertices)
                        if (!std::isfinite(vertex.pos.x) || !std::isfinite(vertex.pos.y))
                            broken_promise("countdown: a point off every screen was kept");
            }
        }
    }
    return {};
}

}  // namespace tavik::fuzz
