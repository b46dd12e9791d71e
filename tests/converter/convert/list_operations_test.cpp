#include <gtest/gtest.h>

#include "convert/object_model_paths.hpp"
#include "convert/start_grid.hpp"

namespace dravon_converter {
namespace {

TEST(ObjectModelPaths, NamesBecomeLegacyModelPaths) {
    EXPECT_EQ(objects::extra_model_paths({"fan", "Fan_Base"}), (std::vector<std::string>{"models/fan.m", "models/Fan_Base.m"}));
    EXPECT_TRUE(objects::extra_model_paths({}).empty());
}

TEST(StartGrid, SlotsAlongForwardAndSideAxes) {
    const start_car::Vec3 base{10.0f, 20.0f, 30.0f};
    const start_car::Vec3 forward{0.0f, 0.0f, 1.0f};
    const start_car::Vec3 side{1.0f, 0.0f, 0.0f};
    // Slot 7: row 7 div 5 = 1 (100 units back), column 7 mod 5 = 2 (2 × 80 − 40 = 120 across).
    EXPECT_EQ(start_car::grid_point({0, 1, 2}, base, forward, side, 100.0f, 120.0f, 0.5f),
              (start_car::Vec3{70.0f, 20.0f, 80.0f}));
    // The axis order picks which input axis feeds each output component.
    EXPECT_EQ(start_car::grid_point({2, 1, 0}, base, forward, side, 100.0f, 120.0f, 0.5f),
              (start_car::Vec3{80.0f, 20.0f, 70.0f}));
}

}  // namespace
}  // namespace dravon_converter
