/*
 * Checks which texture pages a level's meshes and animation frames use, and which pages its models
 * draw from outside the level's own. Both functions get hand-made meshes whose polygons carry
 * negative, huge and repeated page numbers.
 */
#include "convert/level_textures.hpp"

#include <gtest/gtest.h>

namespace dravon_converter::level {
namespace {

reader::LegacyPolygon on_page(std::int16_t page, std::uint16_t flags = 0) {
    reader::LegacyPolygon p;
    p.texture = page;
    p.flags = flags;
    return p;
}

TEST(LevelPages, OnlyTheOwnPagesAreCountedWhateverNumbersTheDataHolds) {
    reader::MeshBlock world;
    world.polygons = {on_page(0), on_page(2), on_page(2), on_page(-1), on_page(9000), on_page(7, 0x0200)};
    reader::MeshBlock model;
    model.polygons = {on_page(3), on_page(25), on_page(12), on_page(25), on_page(30, 0x0200)};
    std::vector<reader::TextureAnimation> animations(1);
    for (std::int32_t page : {5, 2147483647, -3}) {
        reader::TextureAnimFrame frame;
        frame.texture = page;
        animations[0].frames.push_back(frame);
    }
    const std::vector<const reader::MeshBlock*> meshes = {&world, &model};
    const PageUse use = page_use(meshes, animations);
    // Up to page 5, which only an animation frame shows; the animated polygon's page is its animation number.
    EXPECT_EQ(use.polygons, (std::vector<std::size_t>{1, 0, 2, 1, 0, 0}));
    EXPECT_EQ(use.foreign_frame_pages, 2u);

    // Page 3 is missing from the result because it is counted among the level's own pages above,
    // 25 appears once though two polygons name it, and 30 is an animation number under flag
    // 0x0200.
    const std::vector<const reader::MeshBlock*> models = {&model};
    EXPECT_EQ(model_pages(models), (std::vector<std::int32_t>{12, 25}));
}

}  // namespace
}  // namespace dravon_converter::level
