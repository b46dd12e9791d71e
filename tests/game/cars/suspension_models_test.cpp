// The spring and axle models reach their wheels: the matrices of the worked
// cases, turned axles, missing parts and unusable lengths.

#include "cars/suspension_models.hpp"

#include <gtest/gtest.h>

#include "cars/car_nodes.hpp"
#include "core/extras_keys.hpp"
#include "game/cars/car_fixture.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::cars {
namespace {

using testing::put_extra;

// Hangs wheels and suspension parts under small hand-made cars, runs the placing step and compares
// the parts' local matrices with worked numbers or with their state before. A spring or axle is
// paired with the wheel whose name ends in the same position; it stays at its anchor and is turned
// and stretched until its far end meets the wheel's centre. Where the pairing fails or the length
// is unusable, the matrix has to stay exactly as it was.
tavik::NodeItem placed_node(const std::string& name, glm::vec3 position, const tavik::NodeItem& parent) {
    tavik::NodeItem node = tavik::Node::create(name);
    node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transformation", position, glm::vec3(0.0f), glm::vec3(1.0f)));
    tavik::Node::add_child(parent, node);
    return node;
}

// Wheels and parts are siblings under model, so their positions share one space and wheel minus
// anchor is directly the vector a part must span.
struct SuspensionCar {
    tavik::NodeItem car = tavik::Node::create("car");
    tavik::NodeItem model = tavik::Node::create("model");
    SuspensionCar() { tavik::Node::add_child(car, model); }

    tavik::NodeItem wheel(const std::string& position, glm::vec3 at) { return placed_node("wheel_" + position, at, model); }
    tavik::NodeItem part(const std::string& name, glm::vec3 anchor, tavik::ExtraValue length = 0.25) {
        tavik::NodeItem node = placed_node(name, anchor, model);
        put_extra(node, dravon_extras::length_m, std::move(length));
        return node;
    }
};

void expect_columns(const glm::mat4& m, const std::array<glm::vec4, 4>& columns) {
    for (int c = 0; c < 4; ++c) {
        // glm indexes the column first, so m[3] is the translation and the expected values read as
        // the images of the x, y and z axes followed by the anchor.
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], columns[c][r], 1e-6f) << "column " << c << " row " << r;
    }
}

TEST(SuspensionModels, TheWorkedCasesGiveTheirMatrices) {
    const glm::vec3 anchor(0.1f, 0.2f, 0.05f);
    const glm::vec4 t(anchor, 1.0f);
    struct Case {
        const char* kind;
        glm::vec3 wheel;
        std::array<glm::vec4, 4> columns;
    };
    // First row: wheel minus anchor is (0.3, -0.4, 0), 0.5 long, and the part is 0.25 long, so the
    // stretch is 2. A spring points along -y, so its y column is -2 * (0.6, -0.8, 0) = (-1.2, 1.6,
    // 0), while x and z keep length 1. An axle does the same along -z. In the half-turn rows the
    // wheel lies exactly opposite, where a cross product gives no turning axis, so x is the
    // expected one.
    const Case cases[] = {
        {"spring", {0.4f, -0.2f, 0.05f}, {glm::vec4(0.8f, 0.6f, 0, 0), {-1.2f, 1.6f, 0, 0}, {0, 0, 1, 0}, t}},
        {"axle", {0.1f, 0.5f, -0.35f}, {glm::vec4(1, 0, 0, 0), {0, 0.8f, 0.6f, 0}, {0, -1.2f, 1.6f, 0}, t}},
        // straight below the spring's anchor: no turn, stretched twice
        {"spring", {0.1f, -0.3f, 0.05f}, {glm::vec4(1, 0, 0, 0), {0, 2, 0, 0}, {0, 0, 1, 0}, t}},
        // straight above it: a half turn about x
        {"spring", {0.1f, 0.7f, 0.05f}, {glm::vec4(1, 0, 0, 0), {0, -2, 0, 0}, {0, 0, -1, 0}, t}},
        // an axle whose wheel lies behind it, against its axis: a half turn about x
        {"axle", {0.1f, 0.2f, 0.55f}, {glm::vec4(1, 0, 0, 0), {0, -1, 0, 0}, {0, 0, -2, 0}, t}},
    };
    for (const Case& c : cases) {
        SuspensionCar car;
        car.wheel("front_left", c.wheel);
        const tavik::NodeItem part = car.part(std::string(c.kind) + "_front_left", anchor);
        place_suspension_models(car.car);
        SCOPED_TRACE(c.kind);
        expect_columns(*local_matrix(part), c.columns);
        // Placed again from its own result, it lands on the same matrix.
        place_suspension_models(car.car);
        // Stretching on top of the first result would give 4 instead of 2; the scale must not
        // build up when the step runs repeatedly.
        expect_columns(*local_matrix(part), c.columns);
    }
}

TEST(SuspensionModels, EachPositionReachesItsOwnWheelAndPartsStandAlone) {
    SuspensionCar car;
    car.wheel("back_right", {1.0f, -0.5f, 0.0f});
    // The length is stored as an integer and exceeds the 0.5 m gap to the wheel, so this also
    // covers a part that shrinks, to a scale of 0.5.
    const tavik::NodeItem axle = car.part("axle_back_right", {1.0f, 0.0f, 0.0f}, std::int64_t{1});  // no spring
    const tavik::NodeItem lonely = car.part("spring_front_left", {0.0f, 0.0f, 0.0f});                // no wheel
    place_suspension_models(car.car);
    const glm::mat4 placed = *local_matrix(axle);
    // The far end of the model, 1 m along -z, lands on the wheel.
    EXPECT_NEAR(glm::length(glm::vec3(placed * glm::vec4(0, 0, -1, 1)) - glm::vec3(1.0f, -0.5f, 0.0f)), 0.0f, 1e-6f);
    EXPECT_EQ(*local_matrix(lonely), glm::mat4(1.0f));
}

TEST(SuspensionModels, UnusableLengthsAndAWheelAtTheAnchorLeaveTheModelAlone) {
    const glm::vec3 anchor(0.1f, 0.2f, 0.05f);
    struct Case {
        tavik::ExtraValue length;
        glm::vec3 wheel;
    };
    // Zero and negative lengths give no usable stretch, the string spells a number but is not one,
    // and in the last row the wheel is 5e-6 m away, too near to give a direction.
    const Case cases[] = {{0.0, {0.4f, -0.2f, 0.05f}},
                          {-0.25, {0.4f, -0.2f, 0.05f}},
                          {std::string("0.25"), {0.4f, -0.2f, 0.05f}},
                          {0.25, anchor + glm::vec3(0.0f, 5e-6f, 0.0f)}};
    for (const Case& c : cases) {
        SuspensionCar car;
        car.wheel("front_right", c.wheel);
        const tavik::NodeItem part = car.part("spring_front_right", anchor, c.length);
        const glm::mat4 before = *local_matrix(part);
        place_suspension_models(car.car);
        EXPECT_EQ(*local_matrix(part), before);
    }
}

TEST(SuspensionModels, ACarWithoutAModelNodeIsLeftUntouched) {
    tavik::NodeItem car = tavik::Node::create("car");
    placed_node("wheel_front_left", {0.4f, -0.2f, 0.05f}, car);
    tavik::NodeItem spring = placed_node("spring_front_left", {0.1f, 0.2f, 0.05f}, car);
    put_extra(spring, dravon_extras::length_m, 0.25);
    const glm::mat4 before = *local_matrix(spring);
    place_suspension_models(car);
    EXPECT_EQ(*local_matrix(spring), before);
}

TEST(SuspensionModels, TheSceneStepPlacesTheModelsOfItsVehicleControllersCars) {
    tavik::Scene scene("track");
    SuspensionCar driven;
    SuspensionCar parked;
    for (SuspensionCar* car : {&driven, &parked}) {
        car->wheel("front_left", {0.4f, -0.2f, 0.05f});
        car->part("spring_front_left", {0.1f, 0.2f, 0.05f});
        scene.add_node(car->car);
    }
    auto controller = std::make_unique<tavik::VehicleController>();
    controller->record.node = tavik::RefOrValue<tavik::NodeItem>::value(driven.car);
    scene.controllers.push_back(std::move(controller));
    scene.controllers.push_back(std::make_unique<tavik::VehicleController>());  // no node
    const tavik::NodeItem parked_spring = *find_child_by_name(parked.car, "spring_front_left");
    const glm::mat4 parked_before = *local_matrix(parked_spring);
    place_scene_suspension_models(scene);
    // Column 1, row 0 is -1.2 in the first worked case and 0 in an unplaced part, so this one
    // element shows that the driven car was reached.
    EXPECT_NEAR((*local_matrix(*find_child_by_name(driven.car, "spring_front_left")))[1][0], -1.2f, 1e-6f);
    EXPECT_EQ(*local_matrix(parked_spring), parked_before);
}

}  // namespace
}  // namespace tavik_quil::cars
