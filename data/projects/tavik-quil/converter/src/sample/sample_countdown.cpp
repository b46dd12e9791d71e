#include "sample/sample_countdown.hpp"

#include <array>
#include <span>
#include <string_view>

#include <glm/vec3.hpp>

#include "convert/car_box.hpp"
#include "dravon/legacy_writer.hpp"

namespace dravon_converter::sample {

namespace {

using namespace legacy_writer;

struct Box {
    glm::vec3 low;
    glm::vec3 high;
};

// The seven segments of a digit 60 wide and 100 high about the origin, legacy
// y down: top, top right, bottom right, bottom, bottom left, top left, middle.
constexpr std::array<Box, 7> segments = {{
    {{-30, -50, -5}, {30, -38, 5}},
    {{18, -50, -5}, {30, 0, 5}},
    {{18, 0, -5}, {30, 50, 5}},
    {{-30, 38, -5}, {30, 50, 5}},
    {{-30, 0, -5}, {-18, 50, 5}},
    {{-30, -50, -5}, {-18, 0, 5}},
    {{-30, -6, -5}, {30, 6, 5}},
}};

struct Glyph {
    std::string_view lit;  // the segments, by their letters a to g
    float x;               // the glyph's centre
};

// A countdown picture: glyphs of lit segments, one flat colour, untextured.
LegacyFileBuilder segment_model(std::span<const Glyph> glyphs, std::uint32_t argb) {
    reader::MeshBlock block;
    for (const Glyph& glyph : glyphs) {
        for (const char letter : glyph.lit) {
            const Box& segment = segments[static_cast<std::size_t>(letter - 'a')];
            reader::MeshBlock box = box_model(segment.low + glm::vec3(glyph.x, 0, 0), segment.high + glm::vec3(glyph.x, 0, 0), -1);
            const auto first = static_cast<std::uint16_t>(block.vertices.size());
            block.vertices.insert(block.vertices.end(), box.vertices.begin(), box.vertices.end());
            for (reader::LegacyPolygon polygon : box.polygons) {
                for (auto& index : polygon.indices) index = static_cast<std::uint16_t>(index + first);
                polygon.colors.fill(argb);
                block.polygons.push_back(polygon);
            }
        }
    }
    const std::vector<reader::MeshBlock> lods = {block};
    return model_file(lods);
}

}  // namespace

std::vector<SampleFile> countdown_files() {
    constexpr std::uint32_t amber = 0xFFFFC020u;
    constexpr std::uint32_t green = 0xFF30E040u;
    const Glyph three[] = {{"abcdg", 0}};
    const Glyph two[] = {{"abged", 0}};
    const Glyph one[] = {{"bc", -24}};
    const Glyph go[] = {{"afedc", -40}, {"abcdef", 40}};
    return {{"models/go3.m", segment_model(three, amber).bytes()},
            {"models/go2.m", segment_model(two, amber).bytes()},
            {"models/go1.m", segment_model(one, amber).bytes()},
            {"models/gogo.m", segment_model(go, green).bytes()}};
}

}  // namespace dravon_converter::sample
