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

// A box of quads from (low) to (high), legacy axes, textured with `page`.
inline reader::MeshBlock box_model(const glm::vec3& low, const glm::vec3& high, std::int16_t page) {
    reader::MeshBlock block;
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z);
        const glm::vec3 normal = glm::vec3((k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f, (k & 4) ? 1.0f : -1.0f) * 0.57735026f;
        block.vertices.push_back({corner, normal});
    }
    const std::array<std::array<std::uint16_t, 4>, 6> faces = {{{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                                                {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}}};
    for (const auto& face : faces) {
        reader::LegacyPolygon p;
        p.flags = reader::polygon_flag_quad;
        p.texture = page;
        p.indices = face;
        p.colors = {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        p.uvs = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
        block.polygons.push_back(p);
    }
    return block;
}

inline void write_model(const std::filesystem::path& path, const reader::MeshBlock& block) {
    const std::vector<reader::MeshBlock> lods = {block};
    model_file(lods).write(path);
}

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
    write_model(folder / "body.m", box_model({-20, -10, -40}, {20, 10, 40}, 3));
    write_model(folder / "Wheel.M", box_model({-5, -10, -10}, {5, 10, 10}, 0));
    write_model(folder / "spring.m", box_model({-1, -5, -1}, {1, 5, 1}, -1));
    write_model(folder / "aerial.m", box_model({-1, 0, -1}, {1, 10, 1}, -1));
    std::vector<std::array<std::uint8_t, 3>> pixels(16, {200, 100, 50});
    pixels[0] = {0, 0, 0};
    bmp_file(4, 4, pixels).write(folder / "CAR.bmp");
    reader::HullFile hulls;
    hulls.hulls.push_back(cube_hull({0, 0, 0}, 10.0f));
    hulls.hulls.push_back(cube_hull({0, 0, 0}, 5.0f));
    hulls.hulls.back().vertices[2].x = std::numeric_limits<float>::quiet_NaN();
    hulls.spheres = {{{10, 20, 30}, 5.0f}, {{-10, 0, 0}, 2.0f}};
    hull_file(hulls).write(folder / "HULL.hul");
    return folder;
}

}  // namespace dravon_converter::testing
