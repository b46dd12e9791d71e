// The track signs a car passes in order, and the wrong-way warning.
#include <algorithm>

#include "race/race_step_rules.hpp"

namespace tavik_quil::race {

namespace {

constexpr std::uint64_t silent_sign = 11;  // counted in the order, never shown
constexpr float sign_slide_in = 640.0f;
constexpr float sign_slide_speed = 720.0f;  // per second
constexpr float wrong_way_seconds = 1.0f;

}  // namespace

void follow_signs(Racer& racer, const TrackData& track, const glm::vec3& position, float dt) {
    racer.sign_slide = std::max(racer.sign_slide - sign_slide_speed * dt, 0.0f);
    const auto passed = std::find_if(track.signs.begin(), track.signs.end(), [&](const TrackSign& sign) {
        return sign.order >= 0 && static_cast<std::uint32_t>(sign.order) == racer.next_sign &&
               sign.box.contains(position);
    });
    if (passed != track.signs.end()) {
        ++racer.next_sign;
        if (passed->sign != silent_sign) {
            racer.shown_sign = passed->sign;
            racer.sign_slide = sign_slide_in;
        }
    }
    if (racer.sign_slide == 0.0f) racer.shown_sign.reset();
}

void follow_wrong_way(Racer& racer, float dt) {
    if (racer.facing_back == racer.wrong_way) {
        racer.direction_time = 0.0f;
        return;
    }
    racer.direction_time += dt;
    if (racer.direction_time >= wrong_way_seconds) {
        racer.wrong_way = racer.facing_back;
        racer.direction_time = 0.0f;
    }
}

}  // namespace tavik_quil::race
