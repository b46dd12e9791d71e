// The field of a race: the opponents' cars chosen from the car table, and the
// converted sample's cars spawned onto the garden level's slots with their
// sounds and controllers, turned to their slot and standing on their wheels.

#include "race/field.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <set>

#include <fmt/format.h>

#include "content/car_table.hpp"
#include "content/special_cars.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/race/garden_level.hpp"
#include "race/racer.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil::field {
namespace {

// Checks the choice of opponents, the engine sound and the car rating as plain calls, then spawns
// and removes racers in a loaded garden level. The choice tests look ratings up in the car table
// and hand over a set of folders that stands for the converted cars. The level tests build on
// FieldOnGarden, whose SetUp loads the scene that spawn_opponents, spawn_racer and remove_racers
// then work on. Results are read back from that scene: nodes by id, controllers by name or by the
// id of their car.
std::uint32_t rating_of(std::string_view folder) {
    for (const auto& row : content::car_table)
        if (row.folder == folder) return row.rating;
    // Above the ratings the tests expect, so a folder from outside the table breaks the falling
    // order, or the check of the first car when it comes first.
    return 99;
}

std::set<std::string> every_table_car() {
    std::set<std::string> folders;
    for (const auto& row : content::car_table) folders.emplace(row.folder);
    return folders;
}

TEST(ChooseOpponentCars, TakesThePlayersClassFirstThenTheWeakerOnes) {
    struct Case {
        std::uint32_t rating;
        std::size_t count;
    };
    // 8, 5, 5, 4 and 4 cars per class; the player's own car is left out.
    const Case cases[] = {{0, 7}, {1, 12}, {4, 25}, {9, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rating);
        std::uint32_t rng = 12345;
        const std::string player(c.rating == 0 ? "rc_sedan" : c.rating == 1 ? "rally" : "rocket");
        const auto cars = choose_opponent_cars(player, c.rating, every_table_car(), rng);
        // Classes from the player's down to 0 add up, less the player's car: 8 - 1 = 7 for rating
        // 0, 8 + 5 - 1 = 12 for rating 1, and 26 - 1 = 25 for rating 4. Rating 9 is above the top
        // class and gives the same 25.
        ASSERT_EQ(cars.size(), c.count);
        EXPECT_EQ(std::count(cars.begin(), cars.end(), player), 0);
        // Only the order between classes is fixed; cars of equal rating may stand in any order,
        // which is what the seed decides.
        for (std::size_t i = 1; i < cars.size(); ++i) EXPECT_GE(rating_of(cars[i - 1]), rating_of(cars[i]));
        EXPECT_EQ(rating_of(cars.front()), std::min(c.rating, 4u));
        // A set drops duplicates, so equal sizes mean that no car was chosen twice.
        EXPECT_EQ(std::set<std::string>(cars.begin(), cars.end()).size(), cars.size());
    }
}

TEST(ChooseOpponentCars, OnlyConvertedCarsAndOneLineForAClassWithoutAny) {
    const tavik::testing_support::LogWatch log;
    std::uint32_t rng = 77;
    // The player's class 2 has only its own car, class 1 none, class 0 two.
    const auto cars = choose_opponent_cars("stockcar", 2, {"stockcar", "trolley", "rc_sedan", "not_in_table"}, rng);
    EXPECT_EQ(std::set<std::string>(cars.begin(), cars.end()), (std::set<std::string>{"trolley", "rc_sedan"}));
    EXPECT_EQ(cars.size(), 2u);
    EXPECT_EQ(testing::lines_with(log, "field: no converted car of class 1"), 1u);
    // The text without a number matches the line of any class, so one match in total means that
    // class 2 logged nothing, although its only car is the player's.
    EXPECT_EQ(testing::lines_with(log, "field: no converted car of class"), 1u)
        << "the player's own car counts as converted for its class";
}

TEST(ChooseOpponentCars, ASeedGivesOneOrderAndAnotherSeedAnother) {
    std::uint32_t a = 8, b = 8, c = 9;
    const auto first = choose_opponent_cars("rocket", 4, every_table_car(), a);
    EXPECT_EQ(first, choose_opponent_cars("rocket", 4, every_table_car(), b));
    EXPECT_NE(first, choose_opponent_cars("rocket", 4, every_table_car(), c));
    // The generator's state is passed by reference and moves on: equal seeds end in equal states,
    // and the state differs from the seed, so a later draw from it does not start over.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, 8u);
}

TEST(EngineSound, FirstRuleThatApplies) {
    struct Case {
        const char* what;
        std::string folder;
        std::optional<std::int64_t> class_value;
        std::optional<std::string> chosen;
        std::string sound;
    };
    // Rows stand in the order of the rules, and several pairs differ in one input. The tractor is
    // electric with class 0 but petrol without a class, and rc_sedan is petrol with class 2 but
    // electric without one, so the class outranks the table in both directions.
    const Case cases[] = {
        {"the caller's set", "rally", 2, "clockwork", "clockwork"},
        {"the hover car", std::string(content::hover_car_folder), 3, std::nullopt, "engine_saucer"},
        {"the seven-letter car", std::string(content::clockwork_sound_car_folder), 2, std::nullopt, "clockwork"},
        {"class 0 over the table's petrol flag", "tractor", 0, std::nullopt, "engine_electric"},
        {"a class", "rc_sedan", 2, std::nullopt, "engine_petrol"},
        {"the table's petrol flag", "tractor", std::nullopt, std::nullopt, "engine_petrol"},
        {"the table without it", "rc_sedan", std::nullopt, std::nullopt, "engine_electric"},
        {"outside the table", "homemade", std::nullopt, std::nullopt, "engine_electric"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine_sound_for(c.folder, c.class_value, c.chosen), c.sound) << c.what;
}

TEST(CarRating, IsTheModelsRatingAsIntegerOrNumber) {
    struct Case {
        std::optional<tavik::ExtraValue> rating;
        std::uint32_t expected;
    };
    // The last two have no unsigned value: -4 would wrap to 4294967292 in 32 bits, and converting
    // NaN to an integer is undefined, so both have to end as 0 before any cast.
    const Case cases[] = {{std::nullopt, 0},
                          {tavik::ExtraValue(std::int64_t{3}), 3},
                          {tavik::ExtraValue(2.0), 2},
                          {tavik::ExtraValue(std::int64_t{-4}), 0},
                          {tavik::ExtraValue(std::numeric_limits<double>::quiet_NaN()), 0}};
    for (const Case& c : cases) {
        auto tree = testing::car_tree();
        // The extra goes on the model while car_rating is given the car, so the rating has to be
        // found from the car's node.
        if (c.rating) testing::put_extra(tree.model, "dravon_rating", *c.rating);
        EXPECT_EQ(car_rating(tree.car), c.expected);
    }
}

class FieldOnGarden : public testing::GardenLevel {
protected:
    void SetUp() override {
        // The base adds the converted project to the resource folders, and the level's load comes
        // after it.
        GardenLevel::SetUp();
        scene_id = load_level();
    }
    static std::vector<StartSlot> slots(std::size_t count) {
        std::vector<StartSlot> list;
        // Slots run from x = 5 down in steps of two metres (5, 3, 1, ...), all facing +x.
        for (std::size_t i = 0; i < count; ++i) list.push_back({{5.0f - 2.0f * i, 0.0f, -20.0f}, {1, 0, 0}});
        return list;
    }
    std::size_t controllers_named(std::string_view name) {
        auto scene = engine.scene(scene_id);
        return std::count_if((*scene)->controllers.begin(), (*scene)->controllers.end(),
                             [&](const auto& c) { return c->base().name == name; });
    }
    std::uint32_t scene_id = 0;
};

TEST_F(FieldOnGarden, ThreeSlotsForFiveWantedGiveThreeBots) {
    const auto bots = spawn_opponents(engine, scene_id, "assets", {"rc_sedan", "trolley"}, slots(3), 5, std::nullopt);
    // The smaller of slots and wanted cars sets the count, here 3 of 5. With two candidates the
    // third bot takes the first car again, and the number in the name counts through the whole
    // field, not per car.
    ASSERT_EQ(bots.size(), 3u);
    EXPECT_EQ(bots[0].second.read()->name, "rc_sedan_bot1");
    EXPECT_EQ(bots[1].second.read()->name, "trolley_bot2");
    EXPECT_EQ(bots[2].second.read()->name, "rc_sedan_bot3");
    EXPECT_EQ(controllers_named(bot_controller_name), 3u);
}

TEST_F(FieldOnGarden, ShortCandidatesRepeatTheBotsCarsAndAFailedCarIsPassedOver) {
    tavik::testing_support::LogWatch log;
    const auto bots = spawn_opponents(engine, scene_id, "assets", {"no_such_car", "trolley"}, slots(5), 3, std::nullopt);
    ASSERT_EQ(bots.size(), 3u);
    for (const auto& [folder, node] : bots) EXPECT_EQ(folder, "trolley");
    // The failed car uses up neither a slot nor a number, so the trolleys are bots 1 to 3.
    EXPECT_EQ(bots[2].second.read()->name, "trolley_bot3");
    // One line means that the failed folder is not tried again when the candidates repeat.
    EXPECT_EQ(testing::lines_with(log, "field: no_such_car - "), 1u);
    EXPECT_EQ(testing::lines_with(log, "field: 3 opponents: trolley, trolley, trolley"), 1u);
}

TEST_F(FieldOnGarden, ASpawnedCarFacesItsSlotOnItsWheelsWithItsSoundsAndController) {
    struct Case {
        glm::vec3 heading;
        glm::quat rotation;  // w first
    };
    const float half = std::numbers::sqrt2_v<float> / 2.0f;
    // Zero yaw faces -z, so that heading needs no turn. Facing -x is a quarter turn about +y, with
    // w and y both cos 45 = sin 45 = 0.707.
    const Case cases[] = {{{0, 0, -1}, {1, 0, 0, 0}}, {{-1, 0, 0}, {half, 0, half, 0}}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The slot is raised to 0.5 so that the height check below shows the wheel lift being
        // added to the slot's own height, not replacing it.
        const StartSlot slot{{2.0f + 3.0f * i, 0.5f, -20.0f}, c.heading};
        auto car = spawn_racer(engine, scene_id, "assets", "rc_sedan", fmt::format("rc_sedan_bot{}", i + 1), slot,
                               std::nullopt, std::nullopt);
        ASSERT_TRUE(car.ok()) << car.error().to_string();
        auto scene = engine.scene(scene_id);
        const std::uint32_t id = car->node.read()->id;
        const tavik::VehicleController* vehicle = race::find_car_controller((*scene)->controllers, id);
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(vehicle->record.base.name, bot_controller_name);
        EXPECT_FALSE(vehicle->record.camera.enabled);

        auto node = car->node.read();
        EXPECT_TRUE(node->tags.contains(dravon_extras::car));
        EXPECT_TRUE(node->tags.contains("rc_sedan"));
        EXPECT_TRUE(node->tags.contains(bot_tag));
        EXPECT_FALSE(node->settings.collision);
        {
            const auto transformation = tavik::component::find_transformation(node->components);
            auto t = transformation.read();
            const auto& data = tavik::component::as<tavik::Transformation>(*t)->data();
            EXPECT_NEAR(data.position.y, 0.5f + race::wheel_lift(*vehicle), 1e-5f);
            // A quaternion and its negative are the same turn, so the dot product may be 1 or -1.
            // A transformation without a quaternion counts as unturned.
            EXPECT_NEAR(std::abs(glm::dot(data.rotation_quat.value_or(glm::quat(1, 0, 0, 0)), c.rotation)), 1.0f,
                        1e-5f);
        }

        std::vector<std::pair<std::string, float>> sounds;
        for (const auto& item : node->components) {
            auto locked = item.read();
            if (const auto* sound = tavik::component::as<tavik::Sound>(*locked)) {
                sounds.emplace_back(sound->base().name, sound->data.volume);
                EXPECT_EQ(sound->data.sound_type, tavik::SoundType::Spatial);
                EXPECT_FLOAT_EQ(sound->data.spatial_distance_scale, 6.0f);
            }
        }
        const std::vector<std::pair<std::string, float>> expected = {
            {"Engine", 0.7f}, {"Squeal", 0.6f}, {"Scrape", 0.7f}, {"Hit", 1.0f}, {"Hit Hard", 1.0f}};
        // Compares the whole list, so an extra sound, a missing one or a changed order fails as
        // well as a wrong volume.
        EXPECT_EQ(sounds, expected);
    }
}

TEST_F(FieldOnGarden, RemovingTheBotsTakesTheirControllersAndCars) {
    const auto bots = spawn_opponents(engine, scene_id, "assets", {"rc_sedan"}, slots(2), 2, std::nullopt);
    ASSERT_EQ(bots.size(), 2u);
    std::vector<tavik::NodeItem> cars;
    // These handles outlive the removal, so the ids can still be read from the cars once the scene
    // has let them go.
    for (const auto& [folder, node] : bots) cars.push_back(node);
    {
        // The block ends this access to the scene before controllers_named asks the engine for it
        // again.
        auto scene = engine.scene(scene_id);
        remove_racers(**scene, cars);
        for (const auto& car : cars) {
            const std::uint32_t id = car.read()->id;
            EXPECT_FALSE((*scene)->find_node_by_id(id));
        }
    }
    EXPECT_EQ(controllers_named(bot_controller_name), 0u);
    if (auto scene = engine.scene(scene_id)) {
        EXPECT_EQ((*scene)->controllers.size(), 1u);  // the start car's stays
    }
}

// Another racer of the scene (the front end's clockwork car beside the podium's
// cars) keeps its car and its controller.
TEST_F(FieldOnGarden, RemovingSomeBotsLeavesTheOtherRacersOfTheScene) {
    // Both bots share folder and controller name, so only the node tells them apart; a removal
    // that went by name would take both.
    const auto bots = spawn_opponents(engine, scene_id, "assets", {"rc_sedan"}, slots(2), 2, std::nullopt);
    ASSERT_EQ(bots.size(), 2u);
    const tavik::NodeItem gone = bots[0].second;
    const tavik::NodeItem kept = bots[1].second;
    const std::uint32_t kept_id = kept.read()->id;
    {
        auto scene = engine.scene(scene_id);
        remove_racers(**scene, {gone});
        EXPECT_TRUE((*scene)->find_node_by_id(kept_id));
        const tavik::VehicleController* vehicle = race::find_car_controller((*scene)->controllers, kept_id);
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(vehicle->record.base.name, bot_controller_name);
    }
    EXPECT_EQ(controllers_named(bot_controller_name), 1u);
}

TEST_F(FieldOnGarden, AMissingCarFailsTheSpawnAndLeavesNoNode) {
    std::size_t roots = 0;
    // Counted before the spawn, as the level brings root nodes of its own.
    if (auto scene = engine.scene(scene_id)) roots = (*scene)->nodes.size();
    auto car = spawn_racer(engine, scene_id, "assets", "no_such_car", "x", slots(1)[0], std::nullopt, std::nullopt);
    ASSERT_FALSE(car.ok());
    // The folder name serves twice, as the directory and as the file's stem, and the error has to
    // carry that path.
    EXPECT_NE(car.error().to_string().find("assets/cars/no_such_car/no_such_car.glb: "), std::string::npos);
    if (auto scene = engine.scene(scene_id)) {
        EXPECT_EQ((*scene)->nodes.size(), roots);
    }
}

}  // namespace
}  // namespace tavik_quil::field
