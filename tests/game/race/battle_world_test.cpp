// Battle take-overs in a headless Bullet world with real cars: a fixed wall
// blocks the line to the holder, a box that moves does not, and ramming the
// holder takes the star under the contact rule.

#include <gtest/gtest.h>

#include "game/weapons/shots_fixture.hpp"
#include "race/battle.hpp"

namespace tavik_quil {
namespace {

// Runs battle take-overs against a physics world, where walls and contacts come from simulated
// bodies. Each test places its bodies and cars, plays some frames, gets a battle with a chosen
// holder from held_by() and then updates it to see who has the star. The contact flag passed to
// held_by() picks the rule under test.
struct BattleWorld : testing::ShotsWorld {
    tavik::Scene& scene() { return **scenes.engine.scene(scene_id); }
    // A car with a driven axle.
    void driven_car(glm::vec3 position) {
        const std::size_t car = add_car(position);
        testing::set_drive(trees[car], false, true);
        // The drive was set on the car's tree after add_car, so the vehicle is built again from
        // the changed tree for the axle to be driven.
        auto* controller = race::find_car_controller(scene().controllers, racers[car].node_id);
        const std::string name = trees[car].car.read()->name;
        const auto error = cars::build_vehicle_controller(scene(), *controller, trees[car].car, name, "");
        EXPECT_FALSE(error.has_value()) << error.value_or("");
        controller->run_mode_changed(scene(), 1, 3);
    }
    Battle held_by(std::size_t holder, bool contact) {
        Battle battle = Battle::start(scene(), {}, false, contact, 11);
        // A step of no time sizes the per-car lists for the racers before the star is given.
        battle.update(scene(), racers, true, 1.0, 0.0f);
        battle.give_star(racers, holder, false, holder);
        return battle;
    }
};

TEST_F(BattleWorld, AFixedWallBlocksTheCloseRuleAndAMovingBoxDoesNot) {
    add_static_box("thin_wall", {0.0f, 0.0f, -20.0f}, {0.1f, 2.0f, 3.0f});
    tavik::NodeItem crate = tavik::testing::physics_node("crate", tavik::testing::box_mesh({0.1f, 1.0f, 2.0f}),
                                                         tavik::testing::dynamic_body(tavik::ColliderShape::Box),
                                                         {0.0f, 0.0f, 20.0f});
    scene().add_node(crate);
    scene().physics_world->add_nodes(scene().nodes);
    // Each pair is 3 m apart, inside the close rule's reach, so only what stands between the two
    // cars decides. The pairs are 40 m from each other and cannot interfere.
    add_car({-1.5f, 0.5f, -20.0f});
    add_car({1.5f, 0.5f, -20.0f});
    add_car({-1.5f, 0.5f, 20.0f});
    add_car({1.5f, 0.5f, 20.0f});
    play(30);

    Battle walled = held_by(0, false);
    walled.update(scene(), racers, true, 1.0, 0.01f);
    EXPECT_EQ(walled.holder, 0u) << "the wall stands between them";

    Battle past_the_crate = held_by(2, false);
    past_the_crate.update(scene(), racers, true, 1.0, 0.01f);
    EXPECT_EQ(past_the_crate.holder, 3u) << "moving bodies are passed through";
}

TEST_F(BattleWorld, RammingTheHolderTakesTheStarInThatFrame) {
    add_static_box("runway", {0.0f, -0.5f, -15.0f}, {10.0f, 0.5f, 20.0f});
    add_car({0.0f, 0.2f, -20.0f});
    driven_car({0.0f, 0.2f, -10.0f});
    play(30);
    Battle battle = held_by(0, true);
    const std::uint32_t rammer = racers[1].node_id;
    bool taken = false;
    // Gives the rammer at most 240 frames, 4 s at 60 a second, to cover the 10 m.
    for (int frame = 0; frame < 240 && !taken; ++frame) {
        race::set_car_controls(scene().controllers, rammer, tavik::VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
        play(1);
        // Read after the physics frame and before the update, so it shows the same contacts the
        // battle is about to judge.
        const bool touching = !tavik::contacts_of_node(scene().physics_world->contacts(), racers[0].node_id).empty();
        battle.update(scene(), racers, true, 1.0, 1.0f / 60.0f);
        if (battle.holder == 1u) {
            EXPECT_TRUE(touching) << "the star changes hands only on a contact";
            taken = true;
        }
    }
    EXPECT_TRUE(taken) << "car 1 drove into the holder";
    // The car that lost the star starts its 2 s cooldown in the frame of the take-over.
    EXPECT_FLOAT_EQ(battle.cooldowns[0], 2.0f);
}

}  // namespace
}  // namespace tavik_quil
