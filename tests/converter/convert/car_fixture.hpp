/*
 * Puts a small car on disk as input for conversion tests: write_rocket_car stores the parameter
 * text, then the models, bitmap and hull file beside it, using write_model for the meshes. Text
 * and files belong together, since a path in the text has to match a written file name in all but
 * letter case.
 */
#pragma once
// A synthesised legacy car folder: parameters, models, texture page and hull
// file, written under <game>/Cars/Rocket in mixed letter case.

#include <array>
#include <filesystem>
#include <limits>
#include <vector>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::testing {

// Wraps the block as a model file with a single level of detail.
inline void write_model(const std::filesystem::path& path, const reader::MeshBlock& block) {
    const std::vector<reader::MeshBlock> lods = {block};
    model_file(lods).write(path);
}

// Regular entries stand beside edge cases: TopSpeed given twice in different case, a wheel marked
// absent, one without IsPresent, wheel 5 listed before wheel 3, and section braces both on the
// header line and below it. MODEL 40 names never.m, which write_rocket_car does not create.
inline constexpr const char* rocket_parameters =
    "Name \"Rocket Car\"\n"
    "Class 2\n"
    "MODEL 0 \"cars\\rocket\\BODY.M\"\n"
    "MODEL 1 cars\\rocket\\wheel.m\n"
    "MODEL 2 cars\\rocket\\spring.m\n"
    "MODEL 3 none\n"
    "MODEL 4 cars\\rocket\\aerial.m\n"
    "MODEL 40 cars\\rocket\\never.m\n"
    "TPAGE cars\\rocket\\car.bmp\n"
    "COLL cars\\rocket\\hull.hul\n"
    "TopSpeed 36.0\n"
    "topspeed 40\n"
    "Car fake ; named like a key the conversion computes\n"
    "BODY\n"
    "{\n"
    "  ModelNum 0\n"
    "  Offset 0 -10 0\n"
    "  Mass 1000\n"
    "}\n"
    "WHEEL 0 {\n"
    "  ModelNum 1\n"
    "  Offset1 -25 5 37\n"
    "  Radius 10\n"
    "  Mass 50\n"
    "  IsPresent TRUE\n"
    "  IsPowered true\n"
    "  IsTurnable true\n"
    "}\n"
    "WHEEL 1 {\n"
    "  ModelNum 1\n"
    "  Offset1 25 5 37\n"
    "  Radius 10\n"
    "  Mass 50\n"
    "}\n"
    "WHEEL 2 {\n"
    "  IsPresent FALSE\n"
    "  Offset1 -25 5 -37\n"
    "}\n"
    "WHEEL 5 {\n"
    "  Radius 4\n"
    "}\n"
    "WHEEL 3 {\n"
    "  IsPresent 1\n"
    "}\n"
    "SPRING 0 {\n"
    "  ModelNum 2\n"
    "  Offset -25 -5 37\n"
    "  Length 5\n"
    "}\n"
    "SPRING 6 {\n"
    "  ModelNum 2\n"
    "  Offset 1 2 3\n"
    "}\n"
    "AXLE 1 {\n"
    "  ModelNum 2\n"
    "  Offset 0 5 37\n"
    "  Length 25\n"
    "}\n"
    "PIN 0 {\n"
    "  ModelNum 2\n"
    "  Offset 0 1 0\n"
    "}\n"
    "SPINNER {\n"
    "  ModelNum 2\n"
    "  Offset 0 -20 0\n"
    "  AngVel 3\n"
    "}\n"
    "AERIAL {\n"
    "  SecModelNum 4\n"
    "  Length 40\n"
    "  Offset 10 -30 -40\n"
    "}\n"
    "AI {\n"
    "  Speed 1.5 2.5\n"
    "}\n";

// <game>/Cars/Rocket with every file the parameters name, in other letter case.
inline std::filesystem::path write_rocket_car(const std::filesystem::path& game) {
    const auto folder = game / "Cars" / "Rocket";
    write_file(folder / "Parameters.TXT", rocket_parameters);
    // The last argument is the texture page of the box's polygons: 3 for the body, 0 for the
    // wheel, -1 for spring and aerial.
    write_model(folder / "body.m", box_model({-20, -10, -40}, {20, 10, 40}, 3));
    write_model(folder / "Wheel.M", box_model({-5, -10, -10}, {5, 10, 10}, 0));
    write_model(folder / "spring.m", box_model({-1, -5, -1}, {1, 5, 1}, -1));
    write_model(folder / "aerial.m", box_model({-1, 0, -1}, {1, 10, 1}, -1));
    std::vector<std::array<std::uint8_t, 3>> pixels(16, {200, 100, 50});
    // One black pixel among fifteen of a single colour.
    pixels[0] = {0, 0, 0};
    bmp_file(4, 4, pixels).write(folder / "CAR.bmp");
    reader::HullFile hulls;
    hulls.hulls.push_back(cube_hull({0, 0, 0}, 10.0f));
    hulls.hulls.push_back(cube_hull({0, 0, 0}, 5.0f));
    // The NaN breaks the second hull, so only the first has finite corners throughout.
    hulls.hulls.back().vertices[2].x = std::numeric_limits<float>::quiet_NaN();
    hulls.spheres = {{{10, 20, 30}, 5.0f}, {{-10, 0, 0}, 2.0f}};
    hull_file(hulls).write(folder / "HULL.hul");
    return folder;
}

}  // namespace dravon_converter::testing
