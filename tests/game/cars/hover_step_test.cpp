// The hover car's drive step on a real scene with its physics world: in the
// air it falls slower and turns upright, on the ground the steering does not
// yaw it, a paused step changes nothing, and the smoothed throttle.

#include "cars/hover_step.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "cars/car_nodes.hpp"
#include "content/special_cars.hpp"
#include "core/extras_keys.hpp"
#include "game/cars/car_fixture.hpp"
#include "state/frame_context.hpp"

namespace tavik_quil::cars {
namespace {

using testing::put_extra;

// Real cars in a real scene. A test adds its cars first and then calls `start_play`, which builds
// the physics world from them; `play` then advances frames. `throttles` lasts through the whole
// test, so each step goes on from the throttle the step before it left.
struct HoverCars : ::testing::Test {
    tavik::Scene scene{"hover"};
    tavik::FrameContext frame;
    std::uint64_t frame_count = 0;
    HoverThrottles throttles;

    void SetUp() override { scene.cameras.emplace_back("main"); }

    // A hover car at `position`, rolled by `roll` radians, built and in the scene's list.
    tavik::VehicleController& add_car(const std::string& name, glm::vec3 position, float roll = 0.0f) {
        testing::CarTree tree = testing::car_tree(name);
        // This value makes the car a hover car; with "sedan" in its place `hover_car_state` gives
        // nothing.
        put_extra(tree.car, dravon_extras::car, std::string(content::hover_car_folder));
        put_extra(tree.model, "dravon_body_mass", 1.0);
        testing::place(tree.car, position, {0.0f, 0.0f, roll});
        scene.add_node(tree.car);
        auto controller = std::make_unique<tavik::VehicleController>();
        // The result holds a value only on failure, so an empty one means the controller was
        // built.
        EXPECT_FALSE(build_vehicle_controller(scene, *controller, tree.car, name, "").has_value());
        // Taken before the move. The controller stays at its place on the heap, so the reference
        // outlives both the move and later growth of the list.
        tavik::VehicleController& added = *controller;
        scene.controllers.push_back(std::move(controller));
        return added;
    }
    void start_play() {
        // The world is rebuilt before the controllers hear of the run mode, so that the bodies of
        // the new cars exist by then.
        scene.physics_world->rebuild(true);
        for (const auto& controller : scene.controllers) controller->run_mode_changed(scene, 1, 3);
    }
    // Frames at 60 a second; the hover step runs first for the cars given.
    void play(int frames, const std::vector<HoverCarState>& hovered = {}) {
        for (int i = 0; i < frames; ++i) {
            std::unordered_set<std::uint32_t> seen;
            // The same states are used for every frame, so their inputs stay as the caller set
            // them. Cars not in the list only get the scene's own physics.
            if (!hovered.empty()) step_hover_cars(throttles, scene, hovered, 1.0f / 60.0f, seen);
            ++frame_count;
            scene.update(frame, frame_count * 16667, 1.0f, frame_count, 3);
        }
    }
    static std::uint32_t id_of(const tavik::VehicleController& controller) {
        return controller.record.node.resolved().read()->id;
    }
    tavik::BodyState body(const tavik::VehicleController& controller) const {
        const auto state = scene.physics_world->body_state(id_of(controller));
        // A missing body fails the test but does not end it; the caller goes on with a default
        // state.
        EXPECT_TRUE(state.has_value());
        return state.value_or(tavik::BodyState{});
    }
    glm::vec3 up_of(const tavik::VehicleController& controller) const {
        // The car's own up axis turned into the world: y is 1 when it stands upright and falls as
        // it tips over.
        return body(controller).rotation * controller.record.frame->up;
    }
};

TEST_F(HoverCars, InTheAirTheCarFallsSlowerAndTurnsUpright) {
    tavik::VehicleController& hovered = add_car("hovered", {0.0f, 8.0f, 0.0f}, 0.6f);
    tavik::VehicleController& plain = add_car("plain", {10.0f, 8.0f, 0.0f}, 0.6f);
    start_play();
    const auto state = hover_car_state(hovered);
    ASSERT_TRUE(state.has_value());
    // Half a second. Free fall covers about 1.23 m, and with 0.8 g of lift about 0.25 m, so the
    // gap should be near 1 m, well over the 0.5 m asked for.
    play(30, {*state});
    const float hovered_height = body(hovered).centre_of_mass.y;
    const float plain_height = body(plain).centre_of_mass.y;
    EXPECT_GT(hovered_height - plain_height, 0.5f);  // lifted by 0.8 g while it falls
    EXPECT_GT(up_of(hovered).y, up_of(plain).y + 0.05f);
    // cos(0.6) = 0.825 is the height of the up axis at the start, so the car must have righted
    // itself and not just tipped less than the other.
    EXPECT_GT(up_of(hovered).y, std::cos(0.6f));
}

TEST_F(HoverCars, OnTheGroundTheSteeringDoesNotYawTheCarButInTheAirItDoes) {
    tavik::VehicleController& grounded = add_car("grounded", {0.0f, 0.02f, 0.0f});
    tavik::VehicleController& flying = add_car("flying", {10.0f, 8.0f, 0.0f});
    start_play();
    // 40 frames without the hover step: the low car settles on the ground while the other falls
    // about 2.2 m from 8 m and is still in the air.
    play(40);
    ASSERT_LT(body(flying).centre_of_mass.y - body(grounded).centre_of_mass.y, 8.0f);
    ASSERT_GT(body(flying).centre_of_mass.y, 3.0f);
    for (tavik::VehicleController* car : {&grounded, &flying}) {
        auto state = hover_car_state(*car);
        ASSERT_TRUE(state.has_value());
        state->steer_input = 1.0f;
        const tavik::BodyState before = body(*car);
        std::unordered_set<std::uint32_t> seen;
        // Only the hover step runs between the two readings, with no scene update, so the whole
        // change in spin is its doing.
        step_hover_cars(throttles, scene, {*state}, 1.0f / 60.0f, seen);
        const glm::vec3 up = up_of(*car);
        // The part of the change about the car's own up axis; pitch and roll drop out of the
        // product.
        const float yaw_change = glm::dot(body(*car).angular_velocity - before.angular_velocity, up);
        if (car == &grounded) {
            EXPECT_NEAR(yaw_change, 0.0f, 1e-3f);
        } else {
            EXPECT_GT(yaw_change, 0.1f);
        }
    }
}

TEST_F(HoverCars, APausedStepChangesNothing) {
    tavik::VehicleController& car = add_car("car", {0.0f, 5.0f, 0.0f}, 0.4f);
    start_play();
    play(10);
    auto state = hover_car_state(car);
    ASSERT_TRUE(state.has_value());
    state->drive_input = 1.0f;
    state->steer_input = 1.0f;
    // Full inputs and a throttle between its limits, so that a step with any time in it would
    // show.
    throttles[state->node_id] = 0.5f;
    const tavik::BodyState before = body(car);
    std::unordered_set<std::uint32_t> seen;
    step_hover_cars(throttles, scene, {*state}, 0.0f, seen);
    // Compared exactly, not nearly: with a time step of 0 even a tiny push would be an error.
    EXPECT_EQ(body(car).linear_velocity, before.linear_velocity);
    EXPECT_EQ(body(car).angular_velocity, before.angular_velocity);
    EXPECT_EQ(throttles[state->node_id], 0.5f);
}

TEST_F(HoverCars, TheThrottleFollowsAtTheEngineRateAndAReversalStartsFromRest) {
    tavik::VehicleController& car = add_car("car", {0.0f, 0.02f, 0.0f});
    auto state = hover_car_state(car);
    ASSERT_TRUE(state.has_value());
    std::unordered_set<std::uint32_t> seen;
    state->drive_input = 1.0f;
    // The default rate of 4.5 a second over 0.1 s adds 0.45, so two steps reach 0.9.
    step_hover_cars(throttles, scene, {*state}, 0.1f, seen);
    EXPECT_NEAR(throttles[state->node_id], 0.45f, 1e-6f);
    step_hover_cars(throttles, scene, {*state}, 0.1f, seen);
    EXPECT_NEAR(throttles[state->node_id], 0.9f, 1e-6f);
    state->drive_input = -1.0f;
    // The reversal drops the 0.9 at once and counts from 0 to -0.45; without that the throttle
    // would only come down to 0.45 and still drive forwards.
    step_hover_cars(throttles, scene, {*state}, 0.1f, seen);
    EXPECT_NEAR(throttles[state->node_id], -0.45f, 1e-6f);
    EXPECT_TRUE(seen.contains(state->node_id));
}

TEST_F(HoverCars, TheEngineRateTakesNoNegativeAndNoNaN) {
    struct Case {
        std::optional<double> rate;
        float expected;
    };
    // A missing rate and a NaN both fall back to 4.5, while negative rates, minus infinity
    // included, are held at 0.
    const Case cases[] = {{std::nullopt, 4.5f},
                          {3.0, 3.0f},
                          {-2.0, 0.0f},
                          {std::numeric_limits<double>::quiet_NaN(), 4.5f},
                          {-std::numeric_limits<double>::infinity(), 0.0f}};
    tavik::VehicleController& car = add_car("car", {0.0f, 0.02f, 0.0f});
    const tavik::NodeItem model = *find_child_by_name(car.record.node.resolved(), "model");
    for (const Case& c : cases) {
        if (c.rate) {
            put_extra(model, "dravon_enginerate", *c.rate);
        } else {
            // The cases share one model, so a missing rate has to be made by taking the extra
            // away.
            model.write()->extras.erase("dravon_enginerate");
        }
        const auto state = hover_car_state(car);
        ASSERT_TRUE(state.has_value());
        EXPECT_EQ(state->engine_rate, c.expected);
        // Hides the fixture's member on purpose: each case starts from rest instead of from the
        // throttle of the case before.
        HoverThrottles throttles;
        std::unordered_set<std::uint32_t> seen;
        HoverCarState driven = *state;
        driven.drive_input = 1.0f;
        step_hover_cars(throttles, scene, {driven}, 0.1f, seen);
        // Rates of 4.5, 3 and 0 give 0.45, 0.3 and 0 after one step of 0.1 s.
        EXPECT_NEAR(throttles[state->node_id], std::min(1.0f, c.expected * 0.1f), 1e-6f);
    }
}

TEST_F(HoverCars, OnlyTheHoverCarHasAHoverState) {
    tavik::VehicleController& car = add_car("car", {0.0f, 0.02f, 0.0f});
    EXPECT_EQ(collect_hover_cars(scene.controllers).size(), 1u);
    // Changed on the node without building the controller again, so the kind of car must be read
    // from the node at each call.
    put_extra(car.record.node.resolved(), dravon_extras::car, std::string("sedan"));
    EXPECT_FALSE(hover_car_state(car).has_value());
    EXPECT_TRUE(collect_hover_cars(scene.controllers).empty());
}

}  // namespace
}  // namespace tavik_quil::cars
