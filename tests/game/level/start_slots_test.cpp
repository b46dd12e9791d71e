// Start slots from the level's grid, laid out in rows, for every racer, and
// the rotation onto a slot's heading.

#include "level/start_slots.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/helper/glm_expect.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/app/node_fixture.hpp"
#include "helper/json/parse.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil {
namespace {

TEST(GridSlots, OnlyArraysOfThreeNumbersBecomeSlots) {
    // The fourth number of [7, 8.5, 9, 10] is ignored; too few numbers, a string among them, or an
    // entry that is no array drops that entry without ending the list.
    const auto slots = tavik::json::parse(R"([[1, 2, 3], [4, 5], [7, 8.5, 9, 10], "x", [1, "2", 3], {"a": 1}])");
    ASSERT_TRUE(slots.ok());
    const glm::vec3 heading(0, 0, -1);
    EXPECT_EQ(field::parse_grid_slots(&*slots, heading),
              (std::vector<StartSlot>{{{1, 2, 3}, heading}, {{7, 8.5f, 9}, heading}}));
    // A missing list, or JSON that is no list, means no slots and not a failure.
    EXPECT_TRUE(field::parse_grid_slots(nullptr, heading).empty());
    const auto not_a_list = tavik::json::parse("{}");
    EXPECT_TRUE(field::parse_grid_slots(&*not_a_list, heading).empty());
}

TEST(GridSlots, RowsOfFiveFromTheFirstSlotNumber) {
    const glm::vec3 origin(10, 0, 0), lateral(1, 0, 0), step(0, 0, 1);
    // The range is half open. With column n % 5 and row n / 5, the expected places fit origin +
    // lateral * 0.8 * (column - 0.5) - step * row: number 5 has column 0 and row 1, so x is 10 -
    // 0.4 = 9.6 and z is -1.
    const auto slots = field::grid_slots(origin, lateral, step, 3, 7);
    // Numbers 3 to 6: columns 3, 4, 0, 1 and rows 0, 0, 1, 1.
    const std::vector<glm::vec3> positions = {{12.0f, 0, 0}, {12.8f, 0, 0}, {9.6f, 0, -1}, {10.4f, 0, -1}};
    ASSERT_EQ(slots.size(), positions.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        tavik::testing_support::expect_vec_near(slots[i].position, positions[i]);
        EXPECT_EQ(slots[i].heading, step);
    }
    // An end equal to or below the start gives no slots.
    EXPECT_TRUE(field::grid_slots(origin, lateral, step, 4, 4).empty());
    EXPECT_TRUE(field::grid_slots(origin, lateral, step, 5, 2).empty());
}

TEST(StartSlotsForRacers, RacersPastTheLevelsSlotsStartAtTheStartCar) {
    const std::vector<StartSlot> level = {{{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}, {{2, 0, 0}, {0, 0, 1}},
                                          {{3, 0, 0}, {0, 0, 1}}};
    const auto start_car = testing::node_with("start car");
    start_car.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transform", glm::vec3(5, 6, 7), glm::vec3(0.0f), glm::vec3(1.0f)));

    // Three racers from slot 2 on: slots 2 and 3 exist, and the third racer, past the end, takes
    // the start car's position.
    const auto slots = app::start_slots_for_racers(level, 2, start_car, 3);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0], level[2]);
    EXPECT_EQ(slots[1], level[3]);
    EXPECT_EQ(slots[2].position, glm::vec3(5, 6, 7));
    EXPECT_EQ(slots[2].heading, glm::vec3(0, 0, -1));
    // -0.0f == 0.0f holds, so the comparison above cannot see the sign of a zero; signbit pins x
    // to negative zero.
    EXPECT_TRUE(std::signbit(slots[2].heading.x));

    // A start car without a Transformation stands at the origin.
    const auto bare = app::start_slots_for_racers({}, 0, testing::node_with("bare"), 1);
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].position, glm::vec3(0.0f));
}

TEST(RotationFromForwardUp, TurnsLocalZOntoForwardAndYOntoUp) {
    struct Case {
        glm::vec3 forward, up;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}},   {{0, 0, -3}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}},
        {{0, -1, 0}, {0, 0, 1}}, {{1, 2, -0.5f}, {0, 1, 0}}, {{0.2f, 0.1f, 0.3f}, {0.3f, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.forward.x << " " << c.forward.y << " " << c.forward.z);
        const glm::quat q = app::rotation_from_forward_up(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        const glm::vec3 f = glm::normalize(c.forward);
        tavik::testing_support::expect_vec_near(q * glm::vec3(0, 0, 1), f);
        // Up can be matched only in its part across forward, so the part along f is taken off
        // first: for forward (1, 2, -0.5) and up (0, 1, 0) that leaves about (-0.38, 0.24, 0.19)
        // before normalising.
        const glm::vec3 up_across = glm::normalize(c.up - glm::dot(c.up, f) * f);
        tavik::testing_support::expect_vec_near(q * glm::vec3(0, 1, 0), up_across);
    }
    const glm::quat identity = app::rotation_from_forward_up({0, 0, 1}, {0, 1, 0});
    EXPECT_EQ(identity, glm::quat(1, 0, 0, 0));
    // A quarter turn about Y takes +Z to +X; the constructor takes w first, so w and y are the
    // cosine and sine of 45 degrees, both sqrt(0.5).
    const glm::quat quarter = app::rotation_from_forward_up({1, 0, 0}, {0, 1, 0});
    tavik::testing_support::expect_same_rotation(quarter, glm::quat(std::sqrt(0.5f), 0, std::sqrt(0.5f), 0));
}

// No rotation faces a zero forward or one along up: the identity, with a warning.
TEST(RotationFromForwardUp, ADegenerateForwardGivesTheIdentityAndWarns) {
    struct Case {
        const char* what;
        glm::vec3 forward, up;
    };
    // In these rows the cross product of up and forward is zero, so no side axis exists to build a
    // rotation from.
    const std::vector<Case> cases = {
        {"zero forward", {0, 0, 0}, {0, 1, 0}},
        {"forward along up", {0, 2, 0}, {0, 1, 0}},
        {"forward against up", {0, -1, 0}, {0, 1, 0}},
        {"zero up", {0, 0, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tavik::testing_support::LogWatch watch;
        const glm::quat q = app::rotation_from_forward_up(c.forward, c.up);
        EXPECT_EQ(q, glm::quat(1, 0, 0, 0));
        EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "no rotation faces"));
    }
}

}  // namespace
}  // namespace tavik_quil
