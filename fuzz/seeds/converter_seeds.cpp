// Seeds of the converter's readers.

#include <array>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/download/zip_builder.hpp"
#include "dravon/legacy_writer.hpp"
#include "glb/png_codec.hpp"
#include "seeds/seed_makers.hpp"

namespace tavik::fuzz {
namespace {

namespace reader = dravon_converter::reader;
namespace legacy = dravon_converter::testing;

// A triangle and a quad over four vertices, one untextured.
reader::MeshBlock square_block() {
    // A triangle fills three of the four corner slots in indices, colors and uvs; the fourth is
    // zero filler.
    reader::MeshBlock block;
    reader::LegacyPolygon triangle;
    triangle.texture = 2;
    triangle.indices = {0, 1, 2, 0};
    triangle.colors = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0};
    triangle.uvs = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(0, 0)};
    // Starting from a copy keeps the triangle's colours and uvs, so the quad's fourth corner has
    // the filler colour 0 and uv (0, 0). Only flags, texture and indices are replaced below.
    reader::LegacyPolygon quad = triangle;
    quad.flags = reader::polygon_flag_quad;
    quad.texture = -1;
    // The order walks the outline of the square: in x and z the corners are (0,0), (1,0), (1,1),
    // (0,1). Plain 0, 1, 2, 3 would cross over itself.
    quad.indices = {0, 1, 3, 2};
    block.polygons = {triangle, quad};
    block.vertices = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 1}, {0, 0, 0}}};
    return block;
}

}  // namespace

Seeds legacy_model_seeds() {
    const std::array<reader::MeshBlock, 1> one{square_block()};
    std::array<reader::MeshBlock, 2> two{square_block(), square_block()};
    // Removes the quad, which was added last. The second block then has one polygon but still four
    // vertices, with vertex 3 used by none, so the two blocks of the file differ in their polygon
    // counts.
    two[1].polygons.pop_back();
    return {legacy::model_file(one).bytes(), legacy::model_file(two).bytes()};
}

Seeds legacy_trigger_seeds() {
    const std::array<reader::Trigger, 2> triggers{
        reader::Trigger{3, 1, {1, 2, 3}, {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}, {2, 2, 2}},
        reader::Trigger{7, 0, {-5, 0, 5}, {}, {1, 4, 1}}};
    // The second file is written from an empty list, so a file without a single trigger is among
    // the seeds.
    return {legacy::trigger_file(triggers).bytes(), legacy::trigger_file({}).bytes()};
}

Seeds legacy_light_seeds() {
    reader::LightRecord light;
    light.position = {1, 5, 1};
    light.reach = 20;
    light.axes = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    light.cone = 45;
    light.color = {1, 0.5f, 0.25f};
    light.flag = 1;
    light.light_type = 2;
    light.speed = 3;
    // One record with its fields set is followed by a default one, so the reader has to step from
    // the first record to the second at the right size.
    const std::array<reader::LightRecord, 2> lights{light, reader::LightRecord{}};
    return {legacy::light_file(lights).bytes()};
}

Seeds legacy_mirror_plane_seeds() {
    reader::MirrorPlane plane;
    plane.flags = 1;
    plane.normal = {0, 1, 0};
    // The plane fits its corners: with the normal (0, 1, 0) and y = 2 at each corner, normal ·
    // corner + plane_d is 2 - 2 = 0. Change the height and plane_d together.
    plane.plane_d = -2;
    plane.corners = {glm::vec3(0, 2, 0), glm::vec3(1, 2, 0), glm::vec3(1, 2, 1), glm::vec3(0, 2, 1)};
    const std::array<reader::MirrorPlane, 1> planes{plane};
    return {legacy::mirror_plane_file(planes).bytes()};
}

Seeds legacy_position_node_seeds() {
    reader::PositionNodeFile file;
    file.start_node = 0;
    file.lap_length = 100;
    // The two nodes link to each other: node 0 names node 1 and node 1 names node 0, in both
    // lists. The remaining slots hold -1, which is no index into nodes.
    file.nodes.push_back({{0, 0, 0}, 0, {1, -1, -1, -1}, {1, -1, -1, -1}});
    file.nodes.push_back({{10, 0, 0}, 50, {0, -1, -1, -1}, {0, -1, -1, -1}});
    reader::PositionNodeFile lapless;
    return {legacy::position_node_file(file).bytes(), legacy::position_node_file(lapless).bytes()};
}

Seeds car_params_seeds() {
    // One text mixes the spellings a reader may meet: CRLF and LF line ends, keywords in either
    // case, matrix rows with and without commas, a model line without a path, and comments after a
    // value or a brace.
    return {text_bytes("Name \"Big Wheels\" ; the display name\r\n"
                       "MODEL 0 \"cars\\big\\body.m\"\n"
                       "MODEL 2\n"
                       "model 3 NONE\n"
                       "TopSpeed 36.0\n"
                       "Inertia 1 0 0\n"
                       "  0, 1, 0\n"
                       "  0 0 1\n"
                       "WHEEL 0 { ; front left\n"
                       "  Offset1 -25.0 -2.0 37.0\n"
                       "  IsPresent TRUE\n"
                       "} ; end\n"
                       "wheel 1 {\n"
                       "  IsPresent false\n"
                       "  Gravity x 5\n"
                       "}\n")};
}

Seeds vdf_seeds() {
    // The path has four backslashes in the source, thus two in the text, which is the format's
    // escape for one. Line ends are mixed, and the text stops at its last brace without a newline.
    return {text_bytes("\"libraryfolders\"\r\n{\r\n"
                       "\t\"0\"\n\t{\n"
                       "\t\t\"path\"\t\t\"D:\\\\Games\\\\Steam\"\r\n"
                       "\t\t\"apps\"\n\t\t{\n\t\t\t\"77\"\t\t\"123\"\n\t\t}\n"
                       "\t}\n}"),
            text_bytes("\"AppState\"\n{\n\t\"installdir\"\t\t\"Legacy Game\"\n}\n")};
}

Seeds zip_pack_seeds() {
    // The process id keeps seed makers that run at the same time from sharing this folder and
    // removing it under each other.
    const auto folder = std::filesystem::temp_directory_path() / ("tavik-fuzz-seeds-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string archive = legacy::build_zip(folder / "pack.zip", {{"Redbook\\Track02.ogg", "music"},
                                                                        {"redbook/", ""},
                                                                        {"data/levels/one.tri", "level"},
                                                                        {"../escape.txt", "x"}});
    // The error_code form does not throw, so a failed cleanup leaves a folder behind but still
    // yields the seed, which is taken from the string in memory.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return {text_bytes(archive)};
}

// A legacy bitmap and the PNG the converter writes of it.
Seeds converter_picture_seeds() {
    const std::array<std::array<std::uint8_t, 3>, 6> rgb{{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}, {200, 10, 20}}};
    const std::vector<std::uint8_t> bitmap = dravon_converter::legacy_writer::bmp_file(3, 2, rgb).bytes();
    const auto picture = dravon_converter::texture::decode_picture_rgba(bitmap);
    // If decoding or encoding fails, the bitmap alone is returned, so the result is never empty.
    if (!picture) return {bitmap};
    const auto png = dravon_converter::texture::encode_png_rgba(*picture);
    if (!png) return {bitmap};
    return {bitmap, *png};
}

}  // namespace tavik::fuzz
