#pragma once
// A synthesised legacy level, written under <game>/Levels/MuSe in mixed letter
// case: a world of three meshes whose cubes lie 0, 79 and 80 m along x, a
// mirror plane under a mirror polygon, collision, lights, a texture page, one
// instance model placed by the plain and by the reversed `.fin` at different
// spots, a track zone, the six sky faces, and an `.inf` with forward and reversed start values.

#include <filesystem>
#include <vector>

#include "converter/convert/car_fixture.hpp"
#include "converter/dravon/fixture_builder.hpp"

namespace dravon_converter::testing {

inline constexpr const char* mini_level_inf =
    "NAME 'Muse Park'\n"
    "STARTPOS 50 -10 50\n"
    "STARTROT 0.25\n"
    "STARTPOSREV 7950 -10 50\n"
    "FARCLIP 3000\n"
    "MYSTERY 1 2\n";

// The collision floor: a 100 × 100 quad on y = 0 (legacy y points down, so the normal is -y).
inline reader::CollisionPolygon floor_polygon(float x0, float x1, float z0, float z1) {
    reader::CollisionPolygon floor;
    floor.flags = reader::collision_flags::quad;
    floor.plane = {glm::vec3(0, -1, 0), 0.0f};
    floor.edges = {reader::Plane{glm::vec3(-1, 0, 0), x0}, reader::Plane{glm::vec3(0, 0, -1), z0},
                   reader::Plane{glm::vec3(1, 0, 0), -x1}, reader::Plane{glm::vec3(0, 0, 1), -z1}};
    floor.bbox_min = glm::vec3(x0, -1, z0);
    floor.bbox_max = glm::vec3(x1, 1, z1);
    return floor;
}

inline reader::WorldMesh world_box(float x, std::int16_t page, std::uint16_t extra_flags = 0) {
    reader::WorldMesh mesh;
    mesh.mesh = box_model(glm::vec3(x, -100, 0), glm::vec3(x + 100, 0, 100), page);
    for (auto& polygon : mesh.mesh.polygons) polygon.flags |= extra_flags;
    mesh.center = glm::vec3(x + 50, -50, 50);
    mesh.radius = 90.0f;
    return mesh;
}

inline reader::InstanceRecord post_at(glm::vec3 position) {
    reader::InstanceRecord post;
    post.name = "post";
    post.position = position;
    post.matrix = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    post.env_color = 0xFF808080u;
    return post;
}

// Writes the level and returns its folder.
inline std::filesystem::path write_mini_level(const std::filesystem::path& game_dir) {
    const auto folder = game_dir / "Levels" / "MuSe";
    reader::WorldFile world;
    world.meshes.push_back(world_box(0, 0));
    world.meshes.push_back(world_box(7900, 0));
    world.meshes.push_back(world_box(8000, -1, 0x0080));  // mirror polygons, on the plane below
    world.meshes.push_back(world_box(20000, 0, 0x0800));  // named by no cube: the rest; env colours
    world.big_cubes.push_back({glm::vec3(50, 0, 50), 100, {0}});
    world.big_cubes.push_back({glm::vec3(7950, 0, 50), 100, {1, 0}});
    world.big_cubes.push_back({glm::vec3(8050, 0, 50), 100, {2, 9}});
    reader::TextureAnimation animation;
    animation.frames.push_back({{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}, 0, 0.5f});
    world.tex_anims.push_back(animation);
    world.env_colors.assign(6, 0xFF40C0FFu);
    world_file(world).write(folder / "MUSE.W");

    // The mirror plane: the floor of mesh 2 (legacy y = 0 is its bottom, the box reaches up to y = -100).
    reader::MirrorPlane plane;
    plane.normal = glm::vec3(0, -1, 0);
    plane.plane_d = 0.0f;
    plane.corners = {glm::vec3(7990, 0, -10), glm::vec3(8110, 0, -10), glm::vec3(8110, 0, 110), glm::vec3(7990, 0, 110)};
    plane.flags = 1;
    mirror_plane_file(std::vector{plane}).write(folder / "muse.RIM");

    const std::vector<reader::CollisionPolygon> floors = {floor_polygon(-1000, 9000, -1000, 1000)};
    collision_file(floors).write(folder / "Muse.ncp");

    // A model light at each post and a world light on mesh 0.
    const std::vector<reader::LightRecord> lights = {light_record(0, glm::vec3(50, -150, 50), 300, {100, 0, 0}, 0),
                                                     light_record(0, glm::vec3(5050, -150, 50), 300, {0, 100, 0}, 0),
                                                     light_record(0, glm::vec3(50, -50, 50), 200, {40, 40, 40}, 1 | 2)};
    light_file(lights).write(folder / "MUSE.LIT");

    write_model(folder / "POST.PRM", box_model(glm::vec3(-10, -200, -10), glm::vec3(10, 0, 10), 0));
    collision_file(floors).write(folder / "post.ncp");
    instance_file(std::vector{post_at(glm::vec3(0, 0, 0))}).write(folder / "muse.fin");
    instance_file(std::vector{post_at(glm::vec3(5000, 0, 0))}).write(folder / "Reversed" / "MUSE.FIN");

    const reader::TrackZone start_zone{0, glm::vec3(50, -50, 50), {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)},
                                       glm::vec3(100, 100, 100)};
    track_zone_file(std::span(&start_zone, 1)).write(folder / "MUSE.TAZ");

    const std::array<std::uint8_t, 3> pixel = {200, 100, 50};
    const std::vector<std::array<std::uint8_t, 3>> pixels(16, pixel);
    bmp_file(4, 4, pixels).write(folder / "MuseA.BMP");
    for (const char* face : {"SKY_FT", "SKY_BK", "SKY_LT", "SKY_RT", "SKY_TP", "SKY_BT"}) {
        bmp_file(4, 4, pixels).write(folder / (std::string(face) + ".BMP"));
    }
    tavik::testing_support::write_file(folder / "Muse.inf", mini_level_inf);
    return folder;
}

}  // namespace dravon_converter::testing
