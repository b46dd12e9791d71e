// The race bot in a closed loop without physics: a kinematic bicycle model
// whose tyres hold at most 30 m/s^2 sideways, on a ring whose corners tighten
// to about 10 m. The bot's speed plan takes 18 m/s^2 of corner grip plus what
// braking over the samples ahead adds, and its brake pedal grows with the
// speed error, so the model brakes at up to 40 m/s^2; a bot that did not slow
// for the corners (twice its planned speed) runs wide into a put-back.

#include <algorithm>
#include <cmath>
#include <variant>

#include <gtest/gtest.h>

#include "game/race/track_builders.hpp"
#include "race/ai/race_bot.hpp"

namespace tavik_quil {
namespace {

using namespace testing;

struct BicycleCar {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;  // 0 faces -z, growing to the left
    float speed = 0.0f;

    static constexpr float wheelbase = 2.5f;
    static constexpr float max_steer = 0.6f;
    static constexpr float top_speed = 26.0f;
    static constexpr float side_grip = 30.0f;

    glm::vec3 forward() const { return {-std::sin(yaw), 0.0f, -std::cos(yaw)}; }

    CarPose pose() const {
        CarPose p;
        p.position = position;
        p.forward = forward();
        p.right = glm::cross(p.forward, glm::vec3(0, 1, 0));
        p.speed = speed;
        p.top_speed = top_speed;
        p.wheelbase = wheelbase;
        p.max_steer = max_steer;
        return p;
    }

    void step(const tavik::VehicleDriveInput& input, float dt) {
        float accel = input.throttle * 8.0f;
        if (input.brake > 0.0f) accel -= speed > 0.5f ? input.brake * 40.0f : input.brake * 3.0f;
        speed = std::clamp(speed + accel * dt, -4.0f, top_speed);
        // The wheel angle the tyres can hold at this speed; beyond it the car runs wide.
        float angle = input.steer * max_steer;
        const float v2 = std::max(speed * speed, 1e-3f);
        const float held = std::atan(side_grip * wheelbase / v2);
        angle = std::clamp(angle, -held, held);
        yaw += speed / wheelbase * std::tan(angle) * dt;
        position += forward() * speed * dt;
    }
};

TEST(ClosedLoop, TheRaceBotDrivesThreeLapsWithoutAPutBack) {
    RingSpec spec;
    spec.nodes = 48;
    spec.radius = 28.0f;
    spec.width = 8.0f;
    spec.wobble = 0.4f;
    const TrackData track = ring_track(spec);
    BotDriver driver = bot::driver_from_draws({0.4f, 0.7f, 0.5f, 0.2f}, Difficulty::Extreme);
    driver.rng = 12345;

    BicycleCar car;
    car.position = track.ai_nodes[0].midpoint();
    const glm::vec3 along = track.ai_direction(0, 1);
    car.yaw = std::atan2(-along.x, -along.z);

    const float dt = 1.0f / 60.0f;
    int laps = 0;
    std::size_t last_from = 0;
    float fastest = 0.0f, worst_offset = 0.0f;
    int frames = 0;
    for (; frames < 60 * 120 && laps < 3; ++frames) {
        const BotCommand command = bot::drive(driver, track, car.pose(), dt);
        const auto* input = std::get_if<tavik::VehicleDriveInput>(&command);
        ASSERT_NE(input, nullptr) << "put back after " << frames << " frames: " << std::get<CarReset>(command).reason;
        car.step(*input, dt);
        const std::size_t from = driver.location->from;
        if (last_from == track.ai_nodes.size() - 1 && from == 0) ++laps;
        ASSERT_FALSE(last_from == 0 && from == track.ai_nodes.size() - 1) << "the bot turned round";
        last_from = from;
        fastest = std::max(fastest, car.speed);
        worst_offset = std::max(worst_offset, driver.location->track_offset);
    }
    EXPECT_EQ(laps, 3) << "in " << frames * dt << " s";
    EXPECT_GT(fastest, 12.0f) << "it does not crawl round";
    EXPECT_LT(worst_offset, spec.width * 0.5f) << "it stays on the track";
}

}  // namespace
}  // namespace tavik_quil
