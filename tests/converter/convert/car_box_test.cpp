#include "convert/car_box.hpp"

#include <gtest/gtest.h>

#include "converter/dravon/fixture_builder.hpp"
#include "convert/mesh_builder.hpp"

namespace dravon_converter::frontend {
namespace {

using glb::polygon_flags::environment;

// A box whose third face is the picture; a later face also carries the flag.
reader::MeshBlock box_with_picture() {
    reader::MeshBlock box = testing::box_model(glm::vec3(-10), glm::vec3(10), 2);
    box.polygons[2].flags |= environment;
    box.polygons[4].flags |= environment;
    return box;
}

struct PictureCase {
    std::int32_t car;
    std::int16_t page;
    float u;  // the cell's origin, in texels of a 256 page
    float v;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << "car " << c.car; }

class CarBoxPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(CarBoxPicture, ThePicturePolygonShowsTheCarsCellAndNothingElseChanges) {
    const PictureCase& c = GetParam();
    const reader::MeshBlock plain = box_with_picture();
    const auto box = car_box_picture(plain, c.car);
    ASSERT_TRUE(box.has_value());
    ASSERT_EQ(box->polygons.size(), plain.polygons.size());
    EXPECT_EQ(box->vertices.size(), plain.vertices.size());

    const reader::LegacyPolygon& picture = box->polygons[2];
    EXPECT_EQ(picture.texture, c.page);
    EXPECT_EQ(picture.flags, reader::polygon_flag_quad);
    const float u = c.u / 256.0f;
    const float v = c.v / 256.0f;
    const float s = 84.0f / 256.0f;
    const std::array<glm::vec2, 4> expected = {glm::vec2(u + s, v), glm::vec2(u + s, v + s), glm::vec2(u, v + s),
                                               glm::vec2(u, v)};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(picture.uvs[k].x, expected[k].x) << k;
        EXPECT_FLOAT_EQ(picture.uvs[k].y, expected[k].y) << k;
    }
    // Only the first flagged polygon is the picture; the model handed in stays as it was.
    EXPECT_EQ(box->polygons[4].flags, plain.polygons[4].flags);
    EXPECT_EQ(box->polygons[4].texture, 2);
    EXPECT_EQ(box->polygons[0].uvs, plain.polygons[0].uvs);
    EXPECT_EQ(plain.polygons[2].texture, 2);
    EXPECT_NE(plain.polygons[2].flags & environment, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CarBoxPicture,
    ::testing::Values(PictureCase{0, 27, 1, 1}, PictureCase{4, 27, 86, 86},
                      // the grid's last cell of a page, then the next page's first
                      PictureCase{8, 27, 171, 171}, PictureCase{9, 28, 1, 1}, PictureCase{26, 29, 171, 171},
                      PictureCase{27, 4, 171, 73}, PictureCase{28, 6, 0, 171}, PictureCase{200, 6, 0, 171},
                      // a box of no car shows the plain picture
                      PictureCase{-1, 6, 0, 171}),
    [](const ::testing::TestParamInfo<PictureCase>& info) {
        return info.param.car < 0 ? std::string("no_car") : "car_" + std::to_string(info.param.car);
    });

TEST(CarBoxPicture, AModelWithoutAPicturePolygonGivesNone) {
    EXPECT_FALSE(car_box_picture(testing::box_model(glm::vec3(-10), glm::vec3(10), 2), 3).has_value());
    EXPECT_FALSE(car_box_picture(reader::MeshBlock{}, 3).has_value());
}

}  // namespace
}  // namespace dravon_converter::frontend
