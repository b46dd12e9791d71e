// The material edits and the visitors that apply them to node trees.

#include "level/material_edits.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "core/extras_keys.hpp"
#include "engine/helper/glm_expect.hpp"
#include "game/app/node_fixture.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::app {
namespace {

using tavik::BlendMode;
using tavik::MaterialData;
using testing::material_changed;
using testing::material_data;

// "First" is the order in which the materials were added to the node. The second one must keep its
// values and also not be marked as changed.
TEST(MaterialEdits, OnlyTheFirstMaterialOfTheNodeChanges) {
    const auto node = testing::node_with("two materials");
    const auto first = testing::add_material(node, "first");
    const auto second = testing::add_material(node, "second");

    edit_material_red_glow(node);

    EXPECT_TRUE(material_changed(first));
    EXPECT_EQ(material_data(first).base_color, glm::vec3(1.0f, 0.12f, 0.08f));
    EXPECT_EQ(material_data(first).ambient_color, glm::vec3(1.6f, 0.02f, 0.01f));
    EXPECT_FALSE(material_data(first).cast_shadow);
    EXPECT_FALSE(material_data(first).receive_shadow);
    EXPECT_FALSE(material_changed(second));
    EXPECT_TRUE(material_data(second).cast_shadow);
}

// Both ways in are tried, a direct edit and a visitor. Neither may fail on the missing material or
// add one, so the component list stays empty.
TEST(MaterialEdits, ANodeWithoutAMaterialIsLeftAlone) {
    const auto node = testing::node_with("bare");
    edit_material_emissive(node, {1, 0, 0});
    water_visitor(node);
    EXPECT_TRUE(node.read()->components.empty());
}

TEST(MaterialEdits, AlphaBlendedKeepsAnAdditiveMaterialAdditive) {
    for (const BlendMode before : {BlendMode::Opaque, BlendMode::Additive}) {
        const auto node = testing::node_with("fade");
        const auto material = testing::add_material(node);
        // Sets the starting blend mode. The fade then turns Opaque into Blend but leaves Additive,
        // while the alpha of 0.3 is written in both cases.
        edit_material(node, [&](MaterialData& m) { m.blend_mode = before; });
        edit_material_alpha_blended(node, 0.3f);
        EXPECT_EQ(material_data(material).alpha, 0.3f);
        EXPECT_EQ(material_data(material).blend_mode,
                  before == BlendMode::Additive ? BlendMode::Additive : BlendMode::Blend);
    }
}

// The glow writes the base texture's transform only when there is a base texture.
TEST(MaterialEdits, TextureFieldsChangeOnlyWithABaseTexture) {
    const auto plain = testing::node_with("plain");
    const auto plain_material = testing::add_material(plain);
    edit_material_glow(plain, {0.5f, 0.25f, 1.0f}, 2.0f, {64, 32, 16}, 0.5f);
    EXPECT_TRUE(material_changed(plain_material));
    // Each channel comes out as 3.2 times the given colour when the factor is 2.0: 0.5 gives 1.6,
    // 0.25 gives 0.8 and 1.0 gives 3.2. The products are rounded floats, hence the compare with a
    // tolerance.
    tavik::testing_support::expect_vec_near(material_data(plain_material).base_color, glm::vec3(1.6f, 0.8f, 3.2f));
    // The glow must not create a base texture just to have a place for the transform.
    EXPECT_FALSE(material_data(plain_material).texture_base.has_value());

    const auto textured = testing::node_with("textured");
    const auto material = testing::add_material(textured);
    // A default texture state is enough here: the glow asks whether there is a base texture, and
    // then writes its transform.
    edit_material(textured, [](MaterialData& m) { m.texture_base = tavik::TextureState{}; });
    edit_material_glow(textured, {1, 1, 1}, 1.0f, {64, 32, 16}, 0.5f);
    auto transform = material_data(material).texture_base->transform;
    // The three numbers are divided by 256: 64 and 32 give the offset 0.25 and 0.125, and 16 gives
    // the scale 0.0625 on both axes. These fractions are exact in a float, so no tolerance is
    // needed. The last argument becomes the rotation unchanged.
    EXPECT_EQ(transform.offset, glm::vec2(0.25f, 0.125f));
    EXPECT_EQ(transform.scale, glm::vec2(0.0625f, 0.0625f));
    EXPECT_EQ(transform.rotation, 0.5f);
}

TEST(MaterialEdits, OnlyTheExactTextAdditiveMakesANodeAdditive) {
    struct Case {
        const char* what;
        std::optional<tavik::ExtraValue> blend;
        bool additive;
    };
    // Letter case and a trailing space both count as a different text, and a value of another type
    // is passed over like a missing key.
    const std::vector<Case> cases = {
        {"\"additive\"", std::string("additive"), true},
        {"\"Additive\"", std::string("Additive"), false},
        {"\"additive \"", std::string("additive "), false},
        {"a Bool", true, false},
        {"no key", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto node = testing::node_with("glow");
        const auto material = testing::add_material(node);
        // The last case has no value, so its node goes to the visitor without the key.
        if (c.blend) testing::set_extra(node, dravon_extras::blend, *c.blend, tavik::Origin::Asset);
        additive_blend_visitor(node);
        EXPECT_EQ(material_data(material).blend_mode == BlendMode::Additive, c.additive);
        EXPECT_EQ(material_data(material).cast_shadow, !c.additive);
        // A node that is not additive must have its material left alone altogether, not written
        // again with the same values.
        EXPECT_EQ(material_changed(material), c.additive);
    }
}

// A visitor handed to the walk edits every material of the subtree.
TEST(MaterialEdits, AWalkWithAVisitorEditsTheWholeSubtree) {
    const auto sky = testing::node_with("sky");
    const auto inner = testing::node_with("inner");
    testing::add_child(sky, inner);
    const auto outer_material = testing::add_material(sky);
    const auto inner_material = testing::add_material(inner);
    // The list holds the outer node alone; the inner one is reached as its child. The visitor
    // needs no wrapper, as it takes a single node just like the lambdas given to the walk
    // elsewhere.
    walk_nodes({sky}, skybox_visitor);
    for (const auto& material : {outer_material, inner_material}) {
        EXPECT_TRUE(material_data(material).unlit_shading);
        EXPECT_TRUE(material_data(material).no_fog);
        EXPECT_FALSE(material_data(material).cast_shadow);
        EXPECT_FALSE(material_data(material).receive_shadow);
    }
}

}  // namespace
}  // namespace tavik_quil::app
