// Aerials and spinners of cars in a scene: the aerial's spring against its
// recurrence and the damped oscillator, teleports and pauses, sparse joints,
// the spinner rules, and putting every part back.

#include "cars/car_details.hpp"

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include "cars/car_nodes.hpp"
#include "content/special_cars.hpp"
#include "core/extras_keys.hpp"
#include "game/cars/car_fixture.hpp"
#include "interface/engine.hpp"
#include "state/state.hpp"

namespace tavik_quil::cars {
namespace {

using testing::put_extra;

tavik::NodeItem placed_node(const std::string& name, const tavik::NodeItem& parent, glm::vec3 at = glm::vec3(0.0f)) {
    tavik::NodeItem node = tavik::Node::create(name);
    // The node needs a Transformation to have a local matrix that can be turned and put back.
    // Placed at the origin with no rotation and scale 1, its rest matrix is the identity, which
    // later tests compare against.
    node.write()->add_component(
        tavik::ComponentItem::make_as<tavik::Transformation>("Transformation", at, glm::vec3(0.0f), glm::vec3(1.0f)));
    tavik::Node::add_child(parent, node);
    return node;
}

// A car whose model holds an aerial of `joints` chained joints (0.5 m long)
// and, when asked, a spinner.
struct DetailCar {
    testing::CarTree tree = testing::car_tree();
    tavik::NodeItem aerial;
    std::vector<tavik::NodeItem> joints;

    explicit DetailCar(int joint_count = 2, float stiffness = 60.0f, float damping = 4.0f) {
        // The folder name picks the spinner rules, and "sedan" is one with no special treatment.
        put_extra(tree.model, dravon_extras::car, std::string("sedan"));
        aerial = placed_node("aerial", tree.model, {0.3f, 0.9f, 1.0f});
        put_extra(aerial, "dravon_aerial_length", 50.0);
        put_extra(aerial, "dravon_aerial_stiffness", static_cast<double>(stiffness));
        put_extra(aerial, "dravon_aerial_damping", static_cast<double>(damping));
        put_extra(aerial, dravon_extras::aerial_sections, std::int64_t{joint_count});
        tavik::NodeItem parent = aerial;
        for (int i = 0; i < joint_count; ++i) {
            // Joint 0 sits at the aerial's foot and the others 0.1 above the one before. As each
            // is a child of the last, their turns add up along the chain to the full bend.
            parent = placed_node("aerial_joint_" + std::to_string(i), parent, {0.0f, i == 0 ? 0.0f : 0.1f, 0.0f});
            joints.push_back(parent);
        }
    }
    // Only the car's root is moved. The aerial has to work out its acceleration from where that
    // takes it.
    void move_to(glm::vec3 position) { testing::place(tree.car, position); }
};

// The aerial's spring as written: four semi-implicit Euler sub-steps a frame,
// the bend held to 1.2 radians.
struct ReferenceAerial {
    float stiffness, damping, length;
    glm::vec3 bend{0.0f}, rate{0.0f};
    void step(glm::vec3 acceleration, float dt) {
        // The bend is a rotation vector, so a pull along z turns the aerial about x and one along
        // x turns it about z. Speeding up toward -z at 2 with length 0.5 gives a drive of +48
        // about x.
        const glm::vec3 drive(-12.0f * acceleration.z / length, 0.0f, 12.0f * acceleration.x / length);
        const float h = dt / 4.0f;
        for (int i = 0; i < 4; ++i) {
            // The rate is updated first and the bend then uses the new rate. Swapping the two
            // lines gives another recurrence, and the frame-by-frame comparison would no longer
            // match.
            rate += h * (drive - stiffness * bend - damping * rate);
            bend += h * rate;
        }
        // Only the bend is shortened, keeping its direction; the rate carries on as it was. The
        // division cannot meet a zero length because the bend is longer than 1.2 here.
        if (glm::length(bend) > 1.2f) bend *= 1.2f / glm::length(bend);
    }
};

// A tolerance of 0 asks for equal components, which the spinner axis test makes use of.
void expect_vec_near(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Aerials, TheBendFollowsTheSpringRecurrenceOfTheMeasuredAcceleration) {
    DetailCar car;
    AerialState aerial = make_aerial(car.tree.model);
    ASSERT_TRUE(aerial.joints.has_value());
    EXPECT_NEAR(aerial.length, 0.5f, 1e-7f);
    ReferenceAerial reference{60.0f, 4.0f, 0.5f};
    const float dt = 1.0f / 60.0f;
    std::vector<glm::vec3> positions;  // the car's path: a swerve and a stop
    for (int n = 0; n < 90; ++n) {
        const float t = static_cast<float>(n) * dt;
        // The car sways along x while gaining speed toward -z. After frame 60 the added term
        // changes the speed by 0.5 m/s within one frame, a jolt of about 30 m/s² that tests the
        // spring far from its steady state.
        positions.push_back({0.4f * std::sin(3.0f * t), 0.0f, -0.3f * t * t + (n > 60 ? 0.5f * (t - 1.0f) : 0.0f)});
    }
    for (std::size_t n = 0; n < positions.size(); ++n) {
        car.move_to(positions[n]);
        step_aerial(aerial, dt);
        // An acceleration takes two velocities and so three positions. During the first two frames
        // the reference stays at zero, and the comparison below demands the same of the aerial.
        if (n >= 2) {
            const glm::vec3 v1 = (positions[n] - positions[n - 1]) / dt;
            const glm::vec3 v0 = (positions[n - 1] - positions[n - 2]) / dt;
            reference.step((v1 - v0) / dt, dt);
        }
        // Checked in every frame, so a failure points to the first frame where the two part and
        // not just to a wrong end state.
        expect_vec_near(aerial.bend, reference.bend, 2e-4f);
    }
    // Exactly zero, because the drive has no y part and nothing else could start a twist about the
    // aerial's own axis.
    EXPECT_EQ(aerial.bend.y, 0.0f);
    EXPECT_GT(std::abs(aerial.bend.x), 0.05f);  // braking and speeding up bend it about x
    EXPECT_GT(std::abs(aerial.bend.z), 0.001f);  // swerving about z
    // Each of the two joints turns by half the bend.
    const float angle = glm::length(aerial.bend) / 2.0f;
    // Normalizing needs a bend that is not zero, which the two checks on its size above look for.
    const glm::mat4 expected = glm::mat4_cast(glm::angleAxis(angle, glm::normalize(aerial.bend)));
    const glm::mat4 rest(1.0f);
    const glm::mat4 joint0 = *local_matrix(car.joints[0]);
    // Just the three rotation columns are compared. Joint 0 rests without rotation, so its matrix
    // should hold the turn itself.
    for (int c = 0; c < 3; ++c) expect_vec_near(glm::vec3(joint0[c]), glm::vec3((rest * expected)[c]), 1e-5f);
}

TEST(Aerials, ASteadyPullBendsItLikeADampedOscillator) {
    DetailCar car(2, 60.0f, 4.0f);
    AerialState aerial = make_aerial(car.tree.model);
    const float dt = 1.0f / 120.0f;
    const float a = 2.0f;  // speeding up toward -z
    // This is 12 × 2 / 0.5 / 60 = 0.8 rad. With a damping ratio of about 0.26 the first swing
    // overshoots by some 43% to about 1.15, just under the 1.2 hold. A stronger pull would reach
    // the hold and leave the formula.
    const float target = 12.0f * a / 0.5f / 60.0f;  // drive / stiffness
    const float w0 = std::sqrt(60.0f), zeta = 4.0f / (2.0f * w0), wd = w0 * std::sqrt(1.0f - zeta * zeta);
    // 360 frames are 3 s. The swing decays as exp(-2t), to about 0.25% by then, so the final check
    // can ask for the target within 3%.
    for (int n = 0; n < 360; ++n) {
        const float t = static_cast<float>(n) * dt;
        car.move_to({0.0f, 0.0f, -0.5f * a * t * t});
        step_aerial(aerial, dt);
        if (n >= 2) {
            // Frame 2 makes the first driven step, so after frame n the spring has been pulled for
            // n - 1 frames.
            const float since = static_cast<float>(n - 1) * dt;  // pulled from frame 2 on
            const float oscillator =
                target * (1.0f - std::exp(-zeta * w0 * since) * (std::cos(wd * since) + zeta * w0 / wd * std::sin(wd * since)));
            EXPECT_NEAR(aerial.bend.x, oscillator, 0.05f * target) << "frame " << n;
        }
    }
    EXPECT_NEAR(aerial.bend.x, target, 0.03f * target);
}

TEST(Aerials, ATeleportDoesNotKickItAndAPauseFreezesIt) {
    DetailCar jumping, steady;
    AerialState a = make_aerial(jumping.tree.model);
    AerialState b = make_aerial(steady.tree.model);
    const float dt = 1.0f / 60.0f;
    glm::vec3 position(0.0f);
    for (int n = 0; n < 40; ++n) {  // both swing after the same pull, then coast
        // The step grows by 0.002 a frame, about 7.2 m/s², until frame 20 and then stays at 0.04.
        // From there on no acceleration drives the aerials and they swing freely.
        position += glm::vec3(0.0f, 0.0f, n < 20 ? -0.002f * static_cast<float>(n) : -0.04f);
        jumping.move_to(position);
        steady.move_to(position);
        step_aerial(a, dt);
        step_aerial(b, dt);
    }
    // If the swing had died out by now, the two aerials would agree whatever a teleport did.
    ASSERT_GT(std::abs(a.bend.x), 0.01f);
    for (int n = 0; n < 10; ++n) {
        position += glm::vec3(0.0f, 0.0f, -0.04f);
        // The offset sets in at n = 3 and stays, so there is a single jump of 100 m. Taken as
        // motion it would be 6000 m/s in that frame and as large a braking in the next, so the
        // frames after the jump are compared too.
        jumping.move_to(position + (n >= 3 ? glm::vec3(100.0f, 0.0f, 0.0f) : glm::vec3(0.0f)));
        steady.move_to(position);
        step_aerial(a, dt);
        step_aerial(b, dt);
        expect_vec_near(a.bend, b.bend, 1e-6f);
    }
    const AerialState before = a;
    const glm::mat4 joint = *local_matrix(jumping.joints[1]);
    jumping.move_to(position + glm::vec3(0.0f, 5.0f, 0.0f));
    // The car has moved but no time has passed. A zero time step must return before dividing by
    // it, and must leave the stored position alone as well as the bend, its rate and the joint
    // matrices.
    step_aerial(a, 0.0f);
    EXPECT_EQ(a.bend, before.bend);
    EXPECT_EQ(a.bend_rate, before.bend_rate);
    EXPECT_EQ(a.last_position, before.last_position);
    EXPECT_EQ(*local_matrix(jumping.joints[1]), joint);
}

TEST(Aerials, MissingJointsAreSkippedAndTheBendSharedByThoseFound) {
    DetailCar car(0);
    placed_node("aerial_joint_0", car.aerial);
    placed_node("aerial_joint_2", car.aerial);
    placed_node("aerial_joint_02", car.aerial);  // no joint number 2
    placed_node("aerial_joint_4", car.aerial);   // past the sections
    // Replaces the section count of 0 that the constructor wrote, this time as a double.
    put_extra(car.aerial, dravon_extras::aerial_sections, 4.0);
    EXPECT_EQ(collect_aerial_joints(car.aerial, 4).size(), 2u);
    // Without the limit of 4 sections aerial_joint_4 counts as well, making three. The name with
    // the leading zero stays out in both calls.
    EXPECT_EQ(collect_aerial_joints(car.aerial, std::numeric_limits<std::uint32_t>::max()).size(), 3u);
    AerialState aerial = make_aerial(car.tree.model);
    ASSERT_TRUE(aerial.joints.has_value());
    ASSERT_EQ(aerial.joints->size(), 2u);
    // The index is the place among the joints found, not the joint's number: joint 1 is missing,
    // so joint 2 comes second.
    EXPECT_EQ(aerial.joints->at(1).node.read()->name, "aerial_joint_2");

    struct Case {
        const char* key;
        tavik::ExtraValue value;
    };
    for (const Case& c :
         {Case{"dravon_aerial_stiffness", 0.0}, Case{"dravon_aerial_length", -3.0},
          Case{dravon_extras::aerial_sections, -2.0}, Case{dravon_extras::aerial_sections, std::string("4")}}) {
        // The car has two good joints, so a missing joint list can only come from the one property
        // replaced here.
        DetailCar broken;
        put_extra(broken.aerial, c.key, c.value);
        EXPECT_FALSE(make_aerial(broken.tree.model).joints.has_value()) << c.key;
    }
}

TEST(Spinners, TheSpinnerRulesGiveAxisRateAndSteering) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string folder;
        double rate;
        glm::vec3 legacy_axis;
        bool live;
        glm::vec3 axis;
        float expected_rate;
    };
    // The y part of the legacy axis changes sign and x does not. An axis of length 0.00001 is too
    // short to turn about and gives no spinner. The fast folders are matched by prefix and turn
    // eight times as fast, -0.5 becoming -4. The steered car needs no axis of its own: zero gives
    // (0, 1, 0).
    const Case cases[] = {
        {"sedan", 2.0, {0, 1, 0}, true, {0, -1, 0}, 2.0f},
        {"sedan", 2.0, {0, 0, 0.00001}, false, {}, 0.0f},
        {std::string(content::fast_spinner_folder_prefix) + "2", -0.5, {1, 0, 0}, true, {1, 0, 0}, -4.0f},
        {"sedan", nan, {1, 0, 0}, false, {}, 0.0f},
        {"sedan", std::numeric_limits<double>::infinity(), {1, 0, 0}, false, {}, 0.0f},
        {std::string(content::steered_spinner_car_folder), 3.0, {0, 0, 0}, true, {0, 1, 0}, 3.0f},
    };
    for (const Case& c : cases) {
        testing::CarTree tree = testing::car_tree();
        put_extra(tree.model, dravon_extras::car, c.folder);
        // The node is there in every case, so a spinner without parts is the work of the rules and
        // not of a missing node.
        placed_node("spinner", tree.model);
        put_extra(tree.model, "dravon_spinner_axis_x", static_cast<double>(c.legacy_axis.x));
        put_extra(tree.model, "dravon_spinner_axis_y", static_cast<double>(c.legacy_axis.y));
        put_extra(tree.model, "dravon_spinner_axis_z", static_cast<double>(c.legacy_axis.z));
        put_extra(tree.model, "dravon_spinner_angvel", c.rate);
        const tavik::testing_support::LogWatch watch;
        const SpinnerState spinner = make_spinner(tree.car, tree.model);
        SCOPED_TRACE(c.folder + " " + std::to_string(c.rate));
        EXPECT_EQ(spinner.parts.has_value(), c.live);
        // The warning belongs to rates that are NaN or infinite. The axis that is too short is
        // turned down without this line.
        EXPECT_EQ(testing::lines_with(watch, "is not a number - no spinner"), std::isfinite(c.rate) ? 0u : 1u);
        if (c.live) {
            expect_vec_near(spinner.axis, c.axis, 0.0f);
            EXPECT_EQ(spinner.angular_velocity, c.expected_rate);
        }
    }
}

TEST(Spinners, TheAngleWrapsTheSteeredOneFollowsTheWheelAndAPauseKeepsIt) {
    testing::CarTree tree = testing::car_tree();
    put_extra(tree.model, dravon_extras::car, std::string("sedan"));
    const tavik::NodeItem part = placed_node("spinner", tree.model, {0.5f, 1.0f, 0.0f});
    const tavik::NodeItem primitive = placed_node("spinner primitive_1", tree.model);
    put_extra(tree.model, "dravon_spinner_axis_y", -1.0);
    put_extra(tree.model, "dravon_spinner_angvel", std::int64_t{4});
    SpinnerState spinner = make_spinner(tree.car, tree.model);
    // The node itself and its primitive are both parts, and both have to turn.
    ASSERT_EQ(spinner.parts->size(), 2u);
    step_spinner(spinner, 0.0f, 1.0f);
    step_spinner(spinner, 0.0f, 1.0f);
    // Two seconds at 4 rad/s make 8 rad, which wraps to about 1.717. Wrapping keeps the angle
    // small however long the car is in the scene.
    EXPECT_NEAR(spinner.angle, std::fmod(8.0f, 6.2831855f), 1e-6f);
    step_spinner(spinner, 0.0f, 0.0f);
    EXPECT_NEAR(spinner.angle, std::fmod(8.0f, 6.2831855f), 1e-6f);
    // The turn is applied before the rest placement, so the part spins where it stands. In the
    // other order it would circle the model's origin.
    const glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 1.0f, 0.0f)) *
                               glm::mat4_cast(glm::angleAxis(spinner.angle, glm::vec3(0, 1, 0)));
    const glm::mat4 placed = *local_matrix(part);
    for (int c = 0; c < 4; ++c) expect_vec_near(glm::vec3(placed[c]), glm::vec3(expected[c]), 1e-5f);
    EXPECT_NE(*local_matrix(primitive), glm::mat4(1.0f));

    spinner.steered = true;
    step_spinner(spinner, 0.2f, 1.0f);
    // The steering value sets the angle outright: 0.2 gives 0.3, and neither the earlier 1.717 nor
    // the rate of 4 rad/s goes into it.
    EXPECT_NEAR(spinner.angle, 0.3f, 1e-6f);
}

struct DetailScene : ::testing::Test {
    // Has to stay above the engine, which is constructed from it; members are initialized in the
    // order they are declared.
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    CarDetails details;

    std::uint32_t add_scene(const std::vector<tavik::NodeItem>& nodes, bool active = true) {
        // The write access is held until the function returns, so nodes and flag are complete
        // before an update can look at the scene. The id is handed out and not the scene, since a
        // reference would outlive that access.
        auto s = state.write();
        tavik::Scene& scene = s->add_scene("track");
        scene.active = active;
        for (const tavik::NodeItem& node : nodes) scene.nodes.push_back(node);
        return scene.id;
    }
};

TEST_F(DetailScene, CarsAreExaminedOnceMovedEachFrameAndPutBackOnStop) {
    DetailCar car;
    const tavik::NodeItem spinner = placed_node("spinner", car.tree.model);
    put_extra(car.tree.model, "dravon_spinner_axis_x", 1.0);
    put_extra(car.tree.model, "dravon_spinner_angvel", 1.0);
    DetailCar plain(0);  // no aerial joints, no spinner
    DetailCar parked;    // in a scene that is not active
    tavik::NodeItem not_a_car = tavik::Node::create("tree");
    add_scene({car.tree.car, plain.tree.car, not_a_car});
    add_scene({parked.tree.car}, false);

    const float dt = 1.0f / 60.0f;
    for (int n = 0; n < 10; ++n) {
        // A position that goes with n² means a constant acceleration, enough to bend the aerial
        // within ten frames.
        car.move_to({0.0f, 0.0f, -0.01f * static_cast<float>(n * n)});
        update_car_details(details, engine, dt);
    }
    // The moving car and the plain one have entries. The tree carries no car mark and the parked
    // car's scene is not active, so neither is examined.
    EXPECT_EQ(details.spinners.size(), 2u);
    EXPECT_EQ(details.aerials.size(), 2u);
    const std::uint32_t plain_id = plain.tree.car.read()->id;
    // A car without parts still gets an entry, an empty one, which records that it has been looked
    // at.
    EXPECT_FALSE(details.spinners.at(plain_id).parts.has_value());
    EXPECT_FALSE(details.aerials.at(plain_id).joints.has_value());
    const std::uint32_t id = car.tree.car.read()->id;
    // Ten frames at 1 rad/s give about 0.167 rad, so the spinner already turns in the frame in
    // which it is found.
    EXPECT_NEAR(details.spinners.at(id).angle, 10.0f * dt, 1e-5f);
    EXPECT_NE(*local_matrix(car.joints[0]), glm::mat4(1.0f));
    EXPECT_NE(*local_matrix(spinner), glm::mat4(1.0f));

    // A part added later is not looked for again: the entry stays as made.
    placed_node("spinner", plain.tree.model);
    update_car_details(details, engine, 0.0f);
    EXPECT_FALSE(details.spinners.at(plain_id).parts.has_value());

    restore_part_matrices(details);
    EXPECT_TRUE(details.spinners.empty());
    EXPECT_TRUE(details.aerials.empty());
    // Both nodes were placed without offset or rotation, so the identity is their rest matrix.
    // Clearing the entries without writing the matrices back would leave the parts bent and
    // turned.
    EXPECT_EQ(*local_matrix(car.joints[0]), glm::mat4(1.0f));
    EXPECT_EQ(*local_matrix(spinner), glm::mat4(1.0f));
}

TEST_F(DetailScene, TheShownCarIsKnownByItsTag) {
    // As the front end's car page spawns it: the model's marks, on the root only the tag.
    DetailCar shown;
    // Asserting the erase makes sure the mark was on the root to begin with; otherwise the test
    // would not show that the tag alone is enough.
    ASSERT_TRUE(shown.tree.car.write()->extras.erase(dravon_extras::car));
    DetailCar untagged;
    ASSERT_TRUE(untagged.tree.car.write()->extras.erase(dravon_extras::car));
    shown.tree.car.write()->tags.insert_or_assign(dravon_extras::shown_car, tavik::TagData{});
    add_scene({shown.tree.car, untagged.tree.car});
    for (int n = 0; n < 10; ++n) {
        shown.move_to({0.0f, 0.0f, -0.01f * static_cast<float>(n * n)});
        update_car_details(details, engine, 1.0f / 60.0f);
    }
    // The untagged car's model still carries the car property, yet it gets no entry: the mark or
    // the tag has to be on the root.
    EXPECT_EQ(details.aerials.size(), 1u);
    EXPECT_TRUE(details.aerials.contains(shown.tree.car.read()->id));
    EXPECT_NE(*local_matrix(shown.joints[0]), glm::mat4(1.0f)) << "its aerial sways";
}

TEST_F(DetailScene, EntriesOfCarsThatLeftTheSceneAreDropped) {
    DetailCar car;
    const std::uint32_t scene_id = add_scene({car.tree.car});
    update_car_details(details, engine, 1.0f / 60.0f);
    ASSERT_EQ(details.aerials.size(), 1u);
    // The write access ends with this statement, before the update that follows. The fixture still
    // holds the car's nodes, so its entries must go because the scene no longer lists the car, not
    // because the nodes are gone.
    state.write()->find_scene(scene_id)->nodes.clear();
    update_car_details(details, engine, 1.0f / 60.0f);
    EXPECT_TRUE(details.aerials.empty());
    EXPECT_TRUE(details.spinners.empty());
}

}  // namespace
}  // namespace tavik_quil::cars
