// The cars' effects: a real car of the car build on a real Bullet floor
// splashes into water boxes and throws up its wheels' ground; scraping
// contacts strike sparks within the frame's budget.

#include "objects/emitters_cars.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "cars/car_build.hpp"
#include "core/extras_keys.hpp"
#include "game/app/node_fixture.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/objects/particle_fixture.hpp"
#include "objects/emitters.hpp"
#include "objects/particles/particles.hpp"
#include "state/frame_context.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::emitters {
namespace {

using particles::ParticleKind;
using tavik::NodeItem;

class CarEffects : public ::testing::Test {
protected:
    // A car standing on a floor of the surface after a second of play.
    void SetUp() override {
        scene_id = scenes.add_scene("track");
        floor = scenes.add_floor(scene_id);
        auto scene = scenes.engine.scene(scene_id);
        car = testing::car_tree("car");
        testing::place(car.car, {0.0f, 0.2f, 0.0f});
        (*scene)->add_node(car.car);
        auto controller = std::make_unique<tavik::VehicleController>();
        // A returned value means that the build failed. The controller is handed to the scene only
        // after this check, and the physics is rebuilt after that.
        ASSERT_FALSE(cars::build_vehicle_controller(**scene, *controller, car.car, "car", "").has_value());
        (*scene)->controllers.push_back(std::move(controller));
        (*scene)->physics_world->rebuild(true);
        for (const auto& c : (*scene)->controllers) c->run_mode_changed(**scene, 1, 3);
        tavik::FrameContext frame;
        // 60 steps of 16667 µs are about one second, time for the car to drop from y = 0.2 and
        // settle on its wheels.
        for (std::uint64_t i = 1; i <= 60; ++i) (*scene)->update(frame, i * 16667, 1.0f, i, 3);
    }
    void set_surface(std::int64_t surface) { testing::set_extra(floor, dravon_extras::surface, surface); }
    // Moves the car's node as the physics would, without a physics step.
    void shift_car(glm::vec3 delta) {
        tavik::ComponentItem item = tavik::component::find_transformation(car.car.read()->components);
        auto locked = item.write();
        auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
        transformation->data_mut().position += delta;
        transformation->update_matrix();
    }
    // The particles now in the scene's list of one kind. They add up over several updates until
    // `systems` is cleared.
    std::size_t count(ParticleKind kind) {
        return particles.system_for(scene_id).lists[particles::index_of(kind)].size();
    }
    std::uint32_t car_id() const { return car.car.read()->id; }

    testing::EngineScenes scenes;
    std::uint32_t scene_id = 0;
    NodeItem floor;
    testing::CarTree car;
    particles::Particles particles;
    Emitters emitters;
};

// The other tests of this fixture rest on this: the ground a wheel throws up is that of the node
// it touches, so all four wheels must name the floor.
TEST_F(CarEffects, TheCarStandsOnTheFloorOnFourWheels) {
    auto scene = scenes.engine.scene(scene_id);
    const std::vector<SceneCar> cars = scene_cars(**scene);
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0].id, car_id());
    ASSERT_EQ(cars[0].wheels.size(), 4u);
    const std::uint32_t floor_id = floor.read()->id;
    for (const CarWheel& wheel : cars[0].wheels) EXPECT_EQ(wheel.ground, floor_id);
}

TEST_F(CarEffects, WheelsThrowUpTheirGroundByTheCarsSpeed) {
    set_surface(14);
    struct Case {
        const char* what;
        glm::vec3 step;  // per quarter second
        std::size_t gravel;
        std::size_t dust;
    };
    // The speed is the step divided by 0.25 s, so 0.25 m is 1 m/s and 0.5 m is 2 m/s. Dust starts
    // somewhere between 0.6 and 1 m/s, chunks between 1 and 2 m/s. The 3 m step would be 12 m/s
    // and is taken for a jump, not for driving. The 12 dust and 24 gravel particles come from four
    // wheels, 3 and 6 a wheel.
    const Case cases[] = {
        {"1 m/s: gravel dust, no chunks", {0.25f, 0.0f, 0.0f}, 0, 12},
        {"2 m/s: chunks too", {0.5f, 0.0f, 0.0f}, 24, 12},
        {"a jump of 3 m: nothing", {3.0f, 0.0f, 0.0f}, 0, 0},
        {"0.6 m/s: nothing", {0.15f, 0.0f, 0.0f}, 0, 0},
    };
    for (const Case& c : cases) {
        particles.systems.clear();
        // The first update has no earlier position to compare with. It just records where the car
        // is, so the second one can measure the step.
        emitters.update(scenes.engine, particles, 0.25f);
        EXPECT_EQ(particles.live_count(), 0u) << c.what << ": a car seen for the first time stands still";
        shift_car(c.step);
        emitters.update(scenes.engine, particles, 0.25f);
        EXPECT_EQ(count(ParticleKind::Gravel), c.gravel) << c.what;
        EXPECT_EQ(count(ParticleKind::GravelDust), c.dust) << c.what;
        for (const auto& dust : particles.system_for(scene_id).lists[particles::index_of(ParticleKind::GravelDust)]) {
            EXPECT_NEAR(dust.position.y, 0.0f, 0.1f) << "at the wheels' contact";
            // Dust flies against the car's motion at a twentieth of its speed: at 1 m/s the middle
            // is -0.05, at 2 m/s it is -0.1. The 1e-5 leaves room for rounding at the edge of the
            // spread.
            EXPECT_NEAR(dust.velocity.x, -0.05f * c.step.x / 0.25f, 0.3f + 1e-5f) << "thrown back, spread 0.3";
        }
        shift_car(-c.step);
        // The remembered position goes along with the shift back. If it stayed, the next case's
        // first update would see the car drive backwards and throw up dust before its own step.
        emitters.car_positions.clear();
    }
}

TEST_F(CarEffects, GroundWithoutLooseSurfaceThrowsNothing) {
    set_surface(3);
    emitters.update(scenes.engine, particles, 0.25f);
    // 4 m/s, above the speeds that raised dust and chunks on surface 14 and well below the 12 m/s
    // of the jump, so the silence comes from the surface and not from the speed.
    shift_car({1.0f, 0.0f, 0.0f});
    emitters.update(scenes.engine, particles, 0.25f);
    EXPECT_EQ(particles.live_count(), 0u);
}

TEST_F(CarEffects, ACarSplashesOnceAsItEntersAWaterBox) {
    NodeItem pond = testing::object_node("pond", 68);
    pond.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transformation", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
    // With these ranges the box holds the car at the origin and no longer holds it at x = 5, which
    // the steps in and out below rely on.
    testing::set_extra(pond, "dravon_param_x_range", std::int64_t{200});
    testing::set_extra(pond, "dravon_param_y_range", std::int64_t{200});
    testing::set_extra(pond, "dravon_param_z_range", std::int64_t{200});
    {
        auto scene = scenes.engine.scene(scene_id);
        (*scene)->add_node(pond);
    }
    // Called after the pond has joined the scene, so that the emitters can find it as water.
    emitters.scene_loaded(scenes.engine, scene_id);
    // A splash needs no earlier position: a car in the box that is not yet in cars_in_water counts
    // as entering, even when it is first seen there.
    emitters.update(scenes.engine, particles, 0.01f);
    EXPECT_EQ(count(ParticleKind::Water), 34u);
    EXPECT_TRUE(emitters.cars_in_water.contains(car_id()));
    emitters.update(scenes.engine, particles, 0.01f);
    EXPECT_EQ(count(ParticleKind::Water), 34u) << "still in: no new splash";

    // Leaving takes the car out of the set, which makes the next entry count again. The 5 m in
    // 0.01 s would be a jump for the wheels, but water goes by position alone.
    shift_car({5.0f, 0.0f, 0.0f});
    emitters.update(scenes.engine, particles, 0.01f);
    EXPECT_TRUE(emitters.cars_in_water.empty());
    shift_car({-5.0f, 0.0f, 0.0f});
    emitters.update(scenes.engine, particles, 0.01f);
    EXPECT_EQ(count(ParticleKind::Water), 68u) << "in again: a second splash";
}

// Scraping contacts against nodes of a plain scene.
class ScrapeSparks : public ::testing::Test {
protected:
    // The nodes differ in the one mark that matters: the car has the car tag, the crate the tag of
    // a body that physics moves, the carpet a surface that does not spark. The wall has none of
    // these and is the one to strike sparks on.
    ScrapeSparks() {
        car = testing::node_with("car", {dravon_extras::car});
        wall = testing::node_with("wall");
        crate = testing::node_with("crate", {dravon_extras::physics});
        carpet = testing::node_with("carpet");
        testing::set_extra(carpet, dravon_extras::surface, std::int64_t{3});
        scene_id = scenes.add_scene("track");
        auto scene = scenes.engine.scene(scene_id);
        for (const NodeItem& node : {car, wall, crate, carpet}) (*scene)->add_node(node);
    }
    static std::uint32_t id_of(const NodeItem& node) { return node.read()->id; }
    // The contact's normal points along x. Velocity along y or z is therefore sliding, while
    // velocity along x goes straight into the surface or away from it.
    tavik::ContactInfo scrape(const NodeItem& other, glm::vec3 relative_velocity) const {
        tavik::ContactInfo contact;
        contact.body_a = tavik::ContactVehicle{id_of(car)};
        contact.body_b = tavik::ContactNode{id_of(other), std::nullopt};
        contact.point = {1.0f, 0.5f, 0.0f};
        contact.normal = {1.0f, 0.0f, 0.0f};
        contact.relative_velocity = relative_velocity;
        return contact;
    }
    // Clears the particles first, so the result counts this call alone. The budget is the caller's
    // and is lowered in place, which lets a test carry it over from one call to the next.
    std::size_t sparks(std::vector<tavik::ContactInfo> contacts, std::uint32_t& budget) {
        particles.systems.clear();
        auto scene = scenes.engine.scene(scene_id);
        const EmitContext context{particles, rng, scene_id, 1.0f / 60.0f};
        scrape_sparks(**scene, marks, contacts, budget, context);
        return particles.live_count();
    }

    testing::EngineScenes scenes;
    std::uint32_t scene_id = 0;
    NodeItem car, wall, crate, carpet;
    particles::Particles particles;
    // Lives as long as the test, so marks found by one call are still there for the next.
    NodeMarksCache marks;
    std::uint32_t rng = 0;
};

TEST_F(ScrapeSparks, AFastSlideAlongAWallStrikesThreeSparksAndTheFrameNeverMoreThanTwelve) {
    std::uint32_t budget = 12;
    EXPECT_EQ(sparks({scrape(wall, {0.0f, 0.0f, 20.0f})}, budget), 3u);
    EXPECT_EQ(budget, 9u);
    const auto& made = particles.system_for(scene_id).lists[0];
    EXPECT_EQ(made[0].position, glm::vec3(1.0f, 0.5f, 0.0f));
    // Half of the 20 m/s slide is 10, give or take 2. The 1e-5 covers rounding.
    EXPECT_NEAR(made[0].velocity.z, 10.0f, 2.0f + 1e-5f) << "half the slide, spread 2";

    budget = 12;
    // Ten contacts at 3 sparks would make 30, but the budget of 12 is used up after four. The 5
    // along x goes into the wall and does not stop the sliding part from counting.
    const std::vector<tavik::ContactInfo> many(10, scrape(wall, {5.0f, 0.0f, 20.0f}));
    EXPECT_EQ(sparks(many, budget), 12u);
    EXPECT_EQ(budget, 0u);
    // The budget is not filled up again before this call, so the same ten contacts strike nothing.
    EXPECT_EQ(sparks(many, budget), 0u) << "the budget is the frame's, over all scenes";
}

TEST_F(ScrapeSparks, OnlyCarsSlidingOnFixedSparkingSurfacesCount) {
    struct Case {
        const char* what;
        tavik::ContactInfo contact;
        bool sparks;
    };
    tavik::ContactInfo character = scrape(wall, {0, 0, 20});
    // Has the car's own node id, so the refusal comes from the kind of body and not from a missing
    // tag.
    character.body_a = tavik::ContactCharacter{id_of(car)};
    // The car is now the second body. A contact must count from either side.
    tavik::ContactInfo from_wall = scrape(wall, {0, 0, 20}).swapped();
    tavik::ContactInfo not_a_car = scrape(wall, {0, 0, 20});
    // A vehicle body whose node is the carpet, which has no car tag.
    not_a_car.body_a = tavik::ContactVehicle{id_of(carpet)};
    // The cases are variations of the wall scrape at 20 m/s that sparks in the test above, and the
    // refused ones depart from it in one respect. At (-20, 0, 0) the speed is as high but lies
    // wholly along the normal, which leaves no slide.
    const Case cases[] = {
        {"seen from the wall", from_wall, true},
        {"a character", character, false},
        {"a vehicle without the car tag", not_a_car, false},
        {"a body the physics moves", scrape(crate, {0, 0, 20}), false},
        {"a surface that does not spark", scrape(carpet, {0, 0, 20}), false},
        {"straight into the wall", scrape(wall, {-20, 0, 0}), false},
        {"a slide of 1 m/s", scrape(wall, {0, 0, 1}), false},
    };
    for (const Case& c : cases) {
        // A fresh budget for each case, so that sparks struck earlier cannot be why a later one
        // stays dark.
        std::uint32_t budget = 12;
        EXPECT_EQ(sparks({c.contact}, budget) > 0, c.sparks) << c.what;
    }
}

TEST_F(ScrapeSparks, NodeMarksAreReadOnceAndGoWithTheirScene) {
    const std::uint32_t carpet_id = id_of(carpet);
    // The result is a pointer, null when the node is not found, so it is checked before its marks
    // are read. `surface` is optional: 3 for the carpet, empty for the car.
    const NodeMarks* found = marks.find(*scenes.engine.scene(scene_id).value(), carpet_id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->surface, 3);
    EXPECT_FALSE(found->car);
    const NodeMarks* the_car = marks.find(*scenes.engine.scene(scene_id).value(), id_of(car));
    ASSERT_NE(the_car, nullptr);
    EXPECT_TRUE(the_car->car);
    EXPECT_FALSE(the_car->surface);
    EXPECT_TRUE(marks.find(*scenes.engine.scene(scene_id).value(), id_of(crate))->moved_by_physics);

    // A node met later is looked for again until it is there.
    const NodeItem late = testing::node_with("late");
    // A miss must not be stored. If it were, the lookup after add_node would still give null.
    EXPECT_EQ(marks.find(*scenes.engine.scene(scene_id).value(), id_of(late)), nullptr);
    (*scenes.engine.scene(scene_id))->add_node(late);
    EXPECT_NE(marks.find(*scenes.engine.scene(scene_id).value(), id_of(late)), nullptr);

    // Kept: the carpet is not searched for again, even gone from its scene.
    (*scenes.engine.scene(scene_id))->remove_root_node(carpet_id);
    EXPECT_NE(marks.find(*scenes.engine.scene(scene_id).value(), carpet_id), nullptr);
    // Forgetting another scene leaves these marks alone.
    marks.forget_scene(scene_id + 1000);
    EXPECT_NE(marks.find(*scenes.engine.scene(scene_id).value(), carpet_id), nullptr);
    // With its own scene forgotten, the carpet has to be searched for again. Its node was removed
    // above, so the search now comes back empty.
    marks.forget_scene(scene_id);
    EXPECT_EQ(marks.find(*scenes.engine.scene(scene_id).value(), carpet_id), nullptr);
}

}  // namespace
}  // namespace tavik_quil::emitters
