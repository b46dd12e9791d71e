// The draw items: the pipeline row each drawn item takes for its pass and
// depth settings, how a material's alpha classes it, and the order sorting
// gives opaque, masked and see-through items.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "rendering/draw_items.hpp"
#include "state/scene/components/material.hpp"

namespace tavik {
namespace {

TEST(DrawItems, EachItemTakesTheRowOfItsPassAndDepthSettings) {
    struct Case {
        PassMode mode;
        DrawFlags flags;
        std::optional<PipelineRow> expected;
    };
    using R = PipelineRow;
    const Case cases[] = {
        {PassMode::Depth, {true, true}, R::DepthAll},
        {PassMode::Depth, {true, false}, R::DepthNoWrite},
        {PassMode::Depth, {false, true}, R::DepthNoCompare},
        {PassMode::Depth, {false, false}, R::DepthNoCompareNoWrite},
        {PassMode::Color, {true, true}, R::Color},
        {PassMode::Color, {true, false}, R::ColorNoWrite},
        {PassMode::Color, {false, true}, R::ColorNoCompare},
        {PassMode::Color, {false, false}, R::ColorNoCompareNoWrite},
        // Held back: drawn without depth writes.
        {PassMode::Color, {true, true, false, true}, R::ColorNoWrite},
        {PassMode::Color, {false, true, false, true}, R::ColorNoCompareNoWrite},
        // The additive class follows the depth test only.
        {PassMode::Color, {true, false, true}, R::ColorAdditive},
        {PassMode::Color, {false, true, true}, R::ColorAdditiveNoCompare},
        // An additive item in the depth pass writes depth like any other.
        {PassMode::Depth, {true, true, true}, R::DepthAll},
        // The depth a colour pass shares holds only what that pass draws solid,
        // and the colour pass shades just those over it; the rest as ever.
        {PassMode::SharedDepth, {true, true}, R::DepthAll},
        {PassMode::SharedDepth, {false, true}, R::DepthNoCompare},
        {PassMode::SharedDepth, {true, true, true}, std::nullopt},
        {PassMode::SharedDepth, {true, true, false, false, true}, std::nullopt},
        {PassMode::ColorOverDepth, {true, true}, R::ColorOverDepth},
        {PassMode::ColorOverDepth, {true, false}, R::ColorNoWrite},
        {PassMode::ColorOverDepth, {false, true}, R::ColorNoCompare},
        {PassMode::ColorOverDepth, {true, true, true}, R::ColorAdditive},
        {PassMode::ColorOverDepth, {true, true, false, true}, R::ColorNoWrite},
        {PassMode::ColorOverDepth, {true, true, false, false, true}, R::Color},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " test " << c.flags.depth_test << " write "
                                          << c.flags.depth_write << " additive " << c.flags.additive << " held "
                                          << c.flags.held_back << " see-through " << c.flags.see_through);
        EXPECT_EQ(choose_pipeline_row(c.mode, c.flags, pipeline_rows_without_ssao), c.expected);
    }
    // A row the table does not hold skips the item.
    EXPECT_EQ(choose_pipeline_row(PassMode::Color, {}, 4), std::nullopt);
    EXPECT_EQ(choose_pipeline_row(PassMode::Depth, {}, 4), R::DepthAll);
}

TEST(DrawItems, AlphaModeAndSourcesClassTheMaterial) {
    EXPECT_TRUE(classify_material(BlendMode::Additive, false, 1.0f, true).additive);
    EXPECT_FALSE(classify_material(BlendMode::Blend, false, 1.0f, true).transparent);
    EXPECT_TRUE(classify_material(BlendMode::Blend, false, 0.5f, true).transparent);
    EXPECT_TRUE(classify_material(BlendMode::Blend, false, 1.0f, false).transparent) << "writing no depth";
    EXPECT_FALSE(classify_material(BlendMode::Opaque, false, 1.0f, false).transparent);
    EXPECT_TRUE(classify_material(BlendMode::Blend, true, 1.0f, true).transparent);
    // An opacity within a millionth of one is whole.
    EXPECT_FALSE(classify_material(BlendMode::Blend, false, 1.0000001f, true).transparent);
    EXPECT_TRUE(classify_material(BlendMode::Blend, false, 0.999998f, true).transparent);
    EXPECT_TRUE(classify_material(BlendMode::Mask, true, 1.0f, true).alpha_tested);
    EXPECT_FALSE(classify_material(BlendMode::Mask, false, 1.0f, true).alpha_tested);
    EXPECT_FALSE(classify_material(BlendMode::Opaque, true, 0.2f, true).transparent);
}

TEST(DrawItems, SortingPutsOpaqueNearestFirstThenMaskedAndSeeThroughFarthestFirst) {
    enum Kind { Opaque, Masked, SeeThrough, NoMaterial };
    struct Entry {
        std::uint32_t id;
        Kind kind;
        float z;  // the eye is at the origin
    };
    const Entry entries[] = {
        {1, Opaque, 5}, {2, SeeThrough, 2}, {3, Masked, 9}, {4, Opaque, 1}, {5, SeeThrough, 8},
        {6, Masked, 3}, {7, NoMaterial, 4}, {8, Opaque, 5},  // as far as 1: stays after it
    };
    DrawLists lists;
    for (const Entry& e : entries) {
        DrawItem item;
        item.node_id = e.id;
        item.center = {0, 0, -e.z};
        if (e.kind != NoMaterial) item.material_id = 100 + e.id;
        item.material_class.alpha_tested = e.kind == Masked;
        item.material_class.transparent = e.kind == SeeThrough;
        lists.ordinary.push_back(item);
    }
    DrawItem glow;
    glow.node_id = 9;
    glow.center = {0, 0, -20};
    lists.additive = {glow};

    auto ids = [](const std::vector<DrawItem>& items) {
        std::vector<std::uint32_t> out;
        for (const DrawItem& i : items) out.push_back(i.node_id);
        return out;
    };
    const DrawLists sorted = sort_for_camera(lists, {0, 0, 0});
    EXPECT_EQ(ids(sorted.ordinary), (std::vector<std::uint32_t>{4, 1, 8, 6, 3}));
    EXPECT_EQ(ids(sorted.transparent), (std::vector<std::uint32_t>{5, 7, 2}));
    EXPECT_EQ(ids(sorted.additive), (std::vector<std::uint32_t>{9}));
    for (const DrawItem& item : sorted.transparent) EXPECT_TRUE(item.flags.held_back) << item.node_id;
    for (const DrawItem& item : sorted.ordinary) EXPECT_FALSE(item.flags.held_back) << item.node_id;

    // From the far side the order turns round.
    const DrawLists behind = sort_for_camera(lists, {0, 0, -30});
    EXPECT_EQ(ids(behind.ordinary), (std::vector<std::uint32_t>{1, 8, 4, 3, 6}));
    EXPECT_EQ(ids(behind.transparent), (std::vector<std::uint32_t>{2, 7, 5}));
}

}  // namespace
}  // namespace tavik
