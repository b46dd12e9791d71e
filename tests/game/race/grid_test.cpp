// The start grid read from the start car's `dravon_grid`, the clockwork
// battle's grid, and the rows laid out behind a grid for cars past its end.

#include "race/grid.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "game/race/grid_texts.hpp"

namespace tavik_quil::field {
namespace {

using testing::grid_text;
using testing::start_car_with_grid;

void expect_near(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(ReadGrid, SlotsFaceTheYaw) {
    const auto grid = read_grid(start_car_with_grid(grid_text(-90.0, {{5, 0, -6}, {3.8f, 0, -4}})));
    ASSERT_EQ(grid.size(), 2u);
    expect_near(grid[1].position, {3.8f, 0, -4});
    expect_near(grid[0].heading, {1, 0, 0});
    expect_near(grid[1].heading, {1, 0, 0});
}

TEST(ReadGrid, BrokenTextsGiveNoGrid) {
    const char* texts[] = {"", "not json", "[1, 2]", R"({"slots": 3})", R"({"slots": [[1, 2]]})"};
    for (const char* text : texts) EXPECT_TRUE(read_grid(start_car_with_grid(text)).empty()) << text;
    EXPECT_TRUE(read_grid(tavik::Node::create("no grid")).empty());
    EXPECT_TRUE(read_grid(tavik::NodeItem()).empty());
}

TEST(ReadGrid, AMissingOrUnusableYawFacesMinusZAndFarSlotsAreLeftOut) {
    const char* texts[] = {R"({"slots": [[1, 2, 3]]})", R"({"yaw": "x", "slots": [[1, 2, 3]]})",
                           R"({"yaw": 1e300, "slots": [[1, 2, 3], [1e39, 0, 0]]})"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto grid = read_grid(start_car_with_grid(text));
        ASSERT_EQ(grid.size(), 1u);
        expect_near(grid[0].heading, {0, 0, -1});
    }
}

TEST(StartGrid, TheClockworkBattleTakesItsOwnSlotsElseThirtyBesideTheFirst) {
    const auto own = start_grid(start_car_with_grid(grid_text(0.0, {{0, 0, 0}}, {{1, 0, 1}, {2, 0, 2}})), true);
    ASSERT_EQ(own.size(), 2u);
    expect_near(own[1].position, {2, 0, 2});
    expect_near(own[1].heading, {0, 0, -1});

    // Facing -z the side is +x: rows of five from x = 0.6 to 3.8, one metre apart toward +z.
    const auto laid = start_grid(start_car_with_grid(grid_text(0.0, {{0, 0, 0}, {9, 9, 9}})), true);
    ASSERT_EQ(laid.size(), 30u);
    expect_near(laid[0].position, {0.6f, 0, 0});
    expect_near(laid[4].position, {3.8f, 0, 0});
    expect_near(laid[5].position, {0.6f, 0, 1});
    expect_near(laid[29].position, {3.8f, 0, 5});
    for (const auto& slot : laid) expect_near(slot.heading, {0, 0, -1});

    EXPECT_TRUE(start_grid(start_car_with_grid(grid_text(0.0, {})), true).empty());
    EXPECT_EQ(start_grid(start_car_with_grid(grid_text(0.0, {{0, 0, 0}}, {{1, 0, 1}})), false).size(), 1u);
}

TEST(GridFor, CarsPastTheGridStandInRowsBehindItsLastSlot) {
    const std::vector<StartSlot> level = {{{5, 0, -6}, {1, 0, 0}}, {{3.8f, 0, -4}, {1, 0, 0}}};
    EXPECT_EQ(grid_for(level, 2), level);
    EXPECT_TRUE(grid_for({}, 5).empty());
    const auto grid = grid_for(level, 8);
    ASSERT_EQ(grid.size(), 8u);
    // Facing +x the side is +z; the first row is a metre behind the last slot, centred on it.
    const float across[] = {-1.6f, -0.8f, 0.0f, 0.8f, 1.6f};
    for (int i = 0; i < 5; ++i) expect_near(grid[2 + i].position, {2.8f, 0, -4 + across[i]});
    expect_near(grid[7].position, {1.8f, 0, -4 - 1.6f});
    for (std::size_t i = 0; i < grid.size(); ++i) {
        for (std::size_t j = i + 1; j < grid.size(); ++j) {
            const glm::vec3 d = grid[i].position - grid[j].position;
            EXPECT_GT(std::hypot(d.x, d.z), 0.79f) << i << " " << j;
        }
    }
}

}  // namespace
}  // namespace tavik_quil::field
