/*
 * Checks how a material keeps its textures: one optional state per texture type, filled by
 * set_texture or by a name that setup later resolves against the loaded textures. Textures are
 * shared handles, so assigning one to a slot also updates the linear and changed flags that its
 * other users see. Slots whose name is not resolved yet must be tolerated by the queries, and a
 * failed lookup empties the reference but leaves the slot in place.
 */
#include "state/scene/components/material.hpp"

#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "state/scene/components/component_menu.hpp"
#include "state/scene/components/component_registry.hpp"

namespace tavik {
namespace {

TextureItem texture(std::string name, std::uint32_t id, bool transparent = false) {
    Texture t = Texture::create(std::move(name));
    t.id = id;
    t.transparent = transparent;
    return TextureItem::make(std::move(t));
}

// Order matters twice: the field list in EverySlotIsItsOwnField is matched to it by index, and
// that index is also used as the texture id.
const TextureType all_types[] = {
    TextureType::AmbientEmissive, TextureType::Base,         TextureType::Specular,     TextureType::Normal,
    TextureType::Alpha,           TextureType::Roughness,    TextureType::AmbientOcclusion, TextureType::Reflectivity,
    TextureType::Shininess,       TextureType::Environment,  TextureType::Custom0,      TextureType::Custom1,
    TextureType::Custom2,         TextureType::Custom3,
};

TEST(Material, NewMaterialHasEmptySlotsAndItsDefaults) {
    const Material m("mat");
    EXPECT_EQ(m.base().type_label(), "Material");
    EXPECT_EQ(m.base().icon(), "\U0001F3A8");
    for (TextureType t : all_types) EXPECT_FALSE(m.texture_slot(t)) << static_cast<int>(t);
    // A new material starts with Blend, unlike a default MaterialData read from JSON, where
    // blend_mode must be given.
    EXPECT_EQ(m.data.blend_mode, BlendMode::Blend);
    EXPECT_EQ(m.data.alpha, 1.0f);
    EXPECT_FALSE(m.data.alpha_cutoff);
    EXPECT_EQ(m.data.specular_color, glm::vec3(0.8f));
    EXPECT_EQ(m.data.shininess, 150.0f);
    EXPECT_EQ(m.data.mapping_axis, MappingAxis::Y);
    EXPECT_FALSE(m.changed);
    EXPECT_FALSE(m.can_duplicate());
    EXPECT_NE(component_registry::find("Material"), nullptr);
    EXPECT_TRUE(component_menu::build("Material"));
}

TEST(Material, EverySlotIsItsOwnField) {
    Material m("mat");
    // Each slot gets a texture whose id is its index, so two types sharing one field would leave
    // the later id behind and fail the comparison below.
    for (std::size_t i = 0; i < std::size(all_types); ++i) m.set_texture(texture("t", static_cast<std::uint32_t>(i)), all_types[i]);
    // Same order as all_types; AmbientEmissive is the one stored in texture_ambient.
    const std::optional<TextureState>* fields[] = {
        &m.data.texture_ambient,      &m.data.texture_base,         &m.data.texture_specular,
        &m.data.texture_normal,       &m.data.texture_alpha,        &m.data.texture_roughness,
        &m.data.texture_ambient_occlusion, &m.data.texture_reflectivity, &m.data.texture_shininess,
        &m.data.texture_environment,  &m.data.texture_custom0,      &m.data.texture_custom1,
        &m.data.texture_custom2,      &m.data.texture_custom3,
    };
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        ASSERT_TRUE(*fields[i]) << i;
        EXPECT_EQ((*fields[i])->item.unwrap().read()->id, i);
    }
}

TEST(Material, SetTextureMarksLinearDataAndResetsTheSlot) {
    Material m("mat");
    const TextureItem t = texture("bumps", 7);
    m.set_texture(t, TextureType::Normal);
    EXPECT_TRUE(m.changed);
    EXPECT_TRUE(t.read()->linear);
    EXPECT_TRUE(t.read()->changed);

    // Cleared by hand so that the next check can only pass if set_texture raises it again.
    t.write()->changed = false;
    // The slot is filled with settings that all differ from the defaults, to show that set_texture
    // replaces the whole state and not just the item.
    auto& base = m.data.slot(TextureType::Base);
    base = TextureState{};
    base->sampler.address_mode_u = base->sampler.address_mode_v = TextureAddressMode::Repeat;
    base->transform.scale = {2, 2};
    base->enabled = false;
    m.set_texture(t, TextureType::Base);
    // The texture still sits in the normal slot, yet the flag follows the latest assignment: base
    // holds colour, so linear goes back to false, and that flip marks the texture as changed.
    EXPECT_FALSE(t.read()->linear);
    EXPECT_TRUE(t.read()->changed);
    const auto slot = m.texture_slot(TextureType::Base);
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->enabled);
    EXPECT_EQ(slot->sampler.address_mode_u, TextureAddressMode::ClampToEdge);
    EXPECT_EQ(slot->sampler.address_mode_v, TextureAddressMode::ClampToEdge);
    EXPECT_EQ(slot->transform.scale, glm::vec2(1));
    EXPECT_TRUE(slot->item.unwrap().same(t));

    t.write()->changed = false;
    m.set_texture(t, TextureType::Custom2);  // colour data again: no change of the flag
    EXPECT_FALSE(t.read()->changed);

    for (TextureType type : all_types) {
        // Relies on the enumerators being contiguous from Normal to Shininess. A type inserted
        // between them is expected to be linear.
        const bool linear = type >= TextureType::Normal && type <= TextureType::Shininess;
        EXPECT_EQ(texture_type::is_linear(type), linear) << static_cast<int>(type);
    }
}

TEST(Material, UsesOnlyLoadedTextures) {
    Material m("mat");
    // The base slot holds only a name and no texture to compare ids with; the search must pass
    // over it and still reach Custom3.
    m.data.texture_base = TextureState{RefOrValue<TextureItem>::id("named"), true, {}, {}};
    m.set_texture(texture("far", 42), TextureType::Custom3);
    EXPECT_TRUE(m.uses_texture(42));
    EXPECT_FALSE(m.uses_texture(7));
}

TEST(Material, AlphaSourceFromTheAlphaSlotOrATransparentBase) {
    Material empty_alpha("a");
    // A filled alpha slot counts even when its state references no texture.
    empty_alpha.data.texture_alpha = TextureState{};
    EXPECT_TRUE(empty_alpha.has_alpha_source());

    Material opaque("b");
    opaque.set_texture(texture("wall", 1, false), TextureType::Base);
    EXPECT_FALSE(opaque.has_alpha_source());

    Material glass("c");
    glass.set_texture(texture("glass", 2, true), TextureType::Base);
    EXPECT_TRUE(glass.has_alpha_source());

    Material named("d");
    // The transparent flag lives in the texture, so a base that is still only a name gives no
    // alpha source, whatever it is called.
    named.data.texture_base = TextureState{RefOrValue<TextureItem>::id("glass"), true, {}, {}};
    EXPECT_FALSE(named.has_alpha_source());
}

TEST(Material, ResolvesNamedSlotsExactlyAndClearsMissingOnes) {
    console_log::set_console_enabled(false);
    // "Rock" stands before both "rock" entries: a lookup ignoring case would give 1, one taking
    // the last match 3, and the right answer is 2.
    const std::vector<TextureItem> textures = {texture("Rock", 1), texture("rock", 2), texture("rock", 3), texture("normal", 4)};
    Material m("ground");
    auto named = [](const char* name) {
        TextureState s{RefOrValue<TextureItem>::id(name), true, {}, {}};
        s.transform.scale = {4, 4};
        return s;
    };
    m.data.texture_base = named("rock");
    m.data.texture_normal = named("normal");
    m.data.texture_specular = named("ROCK");
    m.data.texture_custom0 = named("missing");
    LoadContext context;
    context.textures = textures;
    m.setup(context);

    EXPECT_TRUE(m.changed);
    EXPECT_EQ(m.data.texture_base->item.unwrap().read()->id, 2u);  // first exact match
    EXPECT_EQ(m.data.texture_base->transform.scale, glm::vec2(4));  // other settings stay
    // Resolving by name marks linear data just as set_texture does.
    EXPECT_TRUE(m.data.texture_normal->item.unwrap().read()->linear);
    EXPECT_TRUE(m.data.texture_specular->item.is_none());  // case matters
    EXPECT_TRUE(m.data.texture_custom0->item.is_none());
    const auto records = console_log::snapshot();
    // Two slots fail, ROCK and missing. The count is a lower bound because the log is not cleared
    // here and may hold earlier records. The last one is about custom0, as it is resolved after
    // specular.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.back().message, "material: texture 'missing' of material 'ground' not found");
    EXPECT_EQ(records.back().level, LogLevel::Error);

    Material none_loaded("empty");
    none_loaded.data.texture_base = named("rock");
    // With no textures at all the references are still cleared rather than left waiting as names.
    none_loaded.resolve_textures({});
    EXPECT_TRUE(none_loaded.data.texture_base->item.is_none());
}

}  // namespace
}  // namespace tavik
