// The hitch: the coupling request, the trailer's brake and the hitch-point names.

#include "state/scene/scene_controller/vehicle/vehicle_hitch.hpp"

#include <numbers>

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(VehicleHitch, TheRequestCarriesRadiansAndNewtons) {
    VehicleHitchSettings hitch;
    hitch.point = {0, 0.5f, -2.5f};
    hitch.yaw_limit = 200.0f;
    hitch.pitch_limit = -10.0f;
    hitch.roll_limit = 90.0f;
    hitch.break_force = 2.5f;
    const std::array<float, 8> request = vehicle_hitch::coupling_request(hitch);
    EXPECT_EQ(request[1], 0.5f);
    EXPECT_EQ(request[2], -2.5f);
    EXPECT_FLOAT_EQ(request[3], std::numbers::pi_v<float>);
    EXPECT_EQ(request[4], 0.0f);
    EXPECT_FLOAT_EQ(request[5], std::numbers::pi_v<float> / 2.0f);
    EXPECT_EQ(request[6], 0.0f);  // never tears off by roll
    EXPECT_FLOAT_EQ(request[7], 2500.0f);
    hitch.break_force = 0.0f;
    EXPECT_EQ(vehicle_hitch::coupling_request(hitch)[7], 0.0f);
}

TEST(VehicleHitch, AnUncoupledOrTornOffTrailerBrakesFully) {
    using vehicle_hitch::CouplingBrake;
    EXPECT_EQ(vehicle_hitch::trailer_brake(std::nullopt), 1.0f);
    EXPECT_EQ(vehicle_hitch::trailer_brake(CouplingBrake{HitchState::Broken, 0.2f}), 1.0f);
    EXPECT_EQ(vehicle_hitch::trailer_brake(CouplingBrake{HitchState::Coupled, 0.2f}), 0.2f);
    VehicleHitchSettings hitch;
    EXPECT_EQ(vehicle_hitch::passed_brake(hitch, 0.7f), 0.7f);
    hitch.trailer_brakes = false;
    EXPECT_EQ(vehicle_hitch::passed_brake(hitch, 0.7f), 0.0f);
    EXPECT_EQ(hitch_state_name(HitchState::Coupled), "Coupled");
}

TEST(VehicleHitch, HitchPointNames) {
    for (const char* name : {"Anhängerkupplung", "KingPin_front", "trailer hitch ball", "KÖNIGSZAPFEN", "Zugöse"}) {
        EXPECT_TRUE(vehicle_hitch::names_hitch_point(name)) << name;
    }
    for (const char* name : {"axle", "king", "coup"}) {
        EXPECT_FALSE(vehicle_hitch::names_hitch_point(name)) << name;
    }
}

}  // namespace
}  // namespace tavik
