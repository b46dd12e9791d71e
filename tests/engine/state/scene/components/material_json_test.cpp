// Material records: only filled texture slots are written, defaults of the
// optional keys, and texture references that survive a reload.

#include "state/scene/components/material_json.hpp"

#include <string>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"

namespace tavik {
namespace {

// The 21 keys that have no default, without enclosing braces so a test can put further keys in
// front and wrap the result with object(). Offsets elsewhere depend on this exact text: the first
// pair takes 24 characters, so `"base_color":[1,1,1]` starts at 24 and is 20 long.
constexpr std::string_view required_keys =
    R"("ambient_color":[0,0,0],"base_color":[1,1,1],"specular_color":[1,1,1],"highlight_color":[0,1,0],)"
    R"("locked_color":[1,0,0],"blend_mode":"Opaque","alpha":1,"shininess":10,"reflectivity":0,"refraction_index":1,)"
    R"("ibl_diffuse_intensity":1,"normal_map_strength":1,"unlit_shading":false,"cast_shadow":true,"receive_shadow":true,)"
    R"("shadow_softness":0,"roughness":0,"smooth_shading":true,"reflection_only":false,"backface_culling":true,"allow_xray":false)";

// A full slot record except for `no_mipmaps`, which is left out to exercise its default. uv_index
// is the largest u32, so adding one to it gives the smallest integer that must be refused. The
// columns in the expected errors count through this text, so any change to its length moves them.
constexpr std::string_view slot_text =
    R"({"item":"grass.png","enabled":true,"sampler":{"address_mode_u":"Repeat","address_mode_v":"Repeat",)"
    R"("address_mode_w":"ClampToEdge","mag_filter":"Linear","min_filter":"Nearest","mipmap_filter":"Linear"},)"
    R"("transform":{"offset":[0.5,0.25],"scale":[1,1],"rotation":0,"uv_index":4294967295}})";

std::string object(std::string_view keys) { return "{" + std::string(keys) + "}"; }

// Keeps the order in which the object holds its keys, which the position checks rely on. The value
// must be an object, since the result of as_object() is dereferenced unchecked.
std::vector<std::string> keys_of(const json::Value& value) {
    std::vector<std::string> keys;
    for (const auto& m : *value.as_object()) keys.push_back(m.key);
    return keys;
}

// Success becomes the marker "<read>", so a single string comparison covers both outcomes and an
// unexpected success shows up as a readable mismatch.
template <typename T>
std::string error_of(std::string_view text) {
    auto read = json::parse_as<T>(text);
    return read ? std::string("<read>") : read.error().message();
}

TEST(MaterialJson, RequiredKeysAloneTakeTheDocumentedDefaults) {
    auto data = json::parse_as<MaterialData>(object(required_keys));
    ASSERT_TRUE(data.ok()) << data.error().message();
    for (std::size_t i = 0; i < texture_type::count; ++i) EXPECT_FALSE(data->slot(static_cast<TextureType>(i)));
    EXPECT_FALSE(data->alpha_cutoff);
    EXPECT_EQ(data->mapping_mode, TextureMappingMode::Uv);
    EXPECT_EQ(data->mapping_space, MappingSpace::Object);
    EXPECT_EQ(data->mapping_axis, MappingAxis::Y);
    EXPECT_EQ(data->mapping_scale, 1.0f);
    EXPECT_EQ(data->mapping_sharpness, 4.0f);
    EXPECT_FALSE(data->no_fog);
    EXPECT_TRUE(data->vertex_colors);
    EXPECT_EQ(data->blend_mode, BlendMode::Opaque);

    // An explicit null counts the same as an absent slot key.
    std::string with_null_slot = object(std::string(R"("texture_base":null,)") + std::string(required_keys));
    EXPECT_FALSE(json::parse_as<MaterialData>(with_null_slot)->texture_base);
}

TEST(MaterialJson, WrittenKeysFollowTheFilledSlots) {
    MaterialData data;
    // 21 required keys plus the seven that have defaults, from mapping_mode to vertex_colors. The
    // 14 texture slots and alpha_cutoff are empty and therefore not written.
    EXPECT_EQ(keys_of(json::to_value(data)).size(), 28u);

    data.texture_normal = TextureState{};
    data.texture_normal->item = RefOrValue<TextureItem>::id("n.png");
    std::vector<std::string> keys = keys_of(json::to_value(data));
    ASSERT_EQ(keys.size(), 29u);
    // Slots are written in their declared place, not appended: the five colours take 0 to 4, the
    // normal slot 5, and blend_mode moves from 5 to 6.
    EXPECT_EQ(keys[5], "texture_normal");
    EXPECT_EQ(keys[6], "blend_mode");

    data.alpha_cutoff = 0.5f;
    keys = keys_of(json::to_value(data));
    ASSERT_EQ(keys.size(), 30u);
    EXPECT_EQ(keys[8], "alpha_cutoff");  // after "alpha"
    EXPECT_EQ(keys.back(), "vertex_colors");
}

TEST(MaterialJson, ReaderFailures) {
    struct Case {
        std::string text;
        std::string_view expected;
    };
    std::string without_highlight_and_alpha = object(required_keys);
    // The lengths cover each pair with its trailing comma, 26 and 10 characters, so the text stays
    // valid JSON. With two keys gone, the error must name the one declared first, highlight_color.
    without_highlight_and_alpha.erase(without_highlight_and_alpha.find(R"("highlight_color")"), 26);
    without_highlight_and_alpha.erase(without_highlight_and_alpha.find(R"("alpha":1,)"), 10);
    // A wrong value is reported at its last character: in `{"mapping_mode":"UV"` the closing quote
    // of "UV" is column 20. A missing field is reported at the opening brace of its object. The
    // array form is read by position, and its 43 elements are the 28 keys that are always written,
    // 14 slots and alpha_cutoff.
    const Case cases[] = {
        {without_highlight_and_alpha, "missing field `highlight_color` at line 1 column 1"},
        {object(std::string(R"("mapping_mode":"UV",)") + std::string(required_keys)),
         "unknown variant `UV`, expected one of `Uv`, `Triplanar`, `Cube`, `Planar`, `Cylindrical`, `Spherical` in "
         "`mapping_mode` at line 1 column 20"},
        {object(std::string(required_keys).replace(24, 20, R"("base_color":"white")")),
         "invalid type: string \"white\", expected an array of length 3 in `base_color` at line 1 column 45"},
        {"[[0,0,0]]", "invalid length 1, expected struct MaterialData with 43 elements at line 1 column 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of<MaterialData>(c.text), c.expected) << c.text;
    // Unknown keys inside the data are skipped whatever they hold.
    EXPECT_EQ(error_of<MaterialData>(object(std::string(R"("glow":{"a":[1]},)") + std::string(required_keys))), "<read>");
}

TEST(MaterialJson, TextureSlotRecords) {
    auto state = json::parse_as<TextureState>(slot_text);
    ASSERT_TRUE(state.ok()) << state.error().message();
    EXPECT_EQ(*state->item.id_text(), "grass.png");
    EXPECT_FALSE(state->sampler.no_mipmaps);  // absent: false, and written back
    EXPECT_EQ(state->transform.offset, glm::vec2(0.5f, 0.25f));
    EXPECT_EQ(state->transform.uv_index, 4294967295u);
    std::string written = *json::to_text(json::to_value(*state), {.pretty = false});
    EXPECT_NE(written.find(R"("mipmap_filter":"Linear","no_mipmaps":false})"), std::string::npos) << written;
    // Exactly 20 characters, comma included: item comes first, and a reference by id is written as
    // a bare string.
    EXPECT_EQ(written.substr(0, 20), R"({"item":"grass.png",)");

    struct Case {
        std::string text;
        std::string_view expected;
    };
    // Swaps the first occurrence only. The searched text must occur in slot_text, otherwise find
    // gives npos and replace throws.
    auto with = [](std::string_view replace, std::string_view by) {
        std::string text(slot_text);
        text.replace(text.find(replace), replace.size(), by);
        return text;
    };
    // The three uv_index cases differ in column only by the length of the number: ten digits end
    // at 281, "-1" eight columns earlier at 273, "1.5" at 274. A negative or too large integer is
    // an invalid value, a fraction an invalid type. In the sampler case two keys are missing and
    // the first, address_mode_w, is named at the sampler's own brace, column 46.
    const Case cases[] = {
        {with(R"("item":"grass.png",)", ""), "missing field `item` at line 1 column 1"},
        {with(R"("item":"grass.png")", R"("item":7)"), "invalid type: integer `7`, expected a string or null in `item` at line 1 column 9"},
        {with("4294967295", "4294967296"),
         "invalid value: integer `4294967296`, expected u32 in `transform.uv_index` at line 1 column 281"},
        {with("4294967295", "-1"), "invalid value: integer `-1`, expected u32 in `transform.uv_index` at line 1 column 273"},
        {with("4294967295", "1.5"), "invalid type: floating point `1.5`, expected u32 in `transform.uv_index` at line 1 column 274"},
        {with(R"("address_mode_w":"ClampToEdge","mag_filter":"Linear",)", ""),
         "missing field `address_mode_w` in `sampler` at line 1 column 46"},
        {with(R"("min_filter":"Nearest")", R"("min_filter":"linear")"),
         "unknown variant `linear`, expected `Nearest` or `Linear` in `sampler.min_filter` at line 1 column 172"},
        {with("[0.5,0.25]", "[0.5]"), "invalid length 1, expected an array of length 2 in `transform.offset` at line 1 column 223"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of<TextureState>(c.text), c.expected) << c.text;
    // The positional form also works for a sampler, and the seventh element, no_mipmaps, may be
    // left off the end.
    EXPECT_EQ(error_of<TextureSampler>(R"(["Repeat","Repeat","Repeat","Linear","Linear","Linear"])"), "<read>");
}

// A stored texture of this name, id and content hash, without pixels.
TextureItem texture_item(std::string name, std::uint32_t id, std::string hash) {
    Texture texture;
    texture.name = std::move(name);
    texture.id = id;
    texture.hash = std::move(hash);
    return TextureItem::make(std::move(texture));
}

TEST(MaterialJson, ASlotIsWrittenByContentHashAndResolvedByItBeforeTheName) {
    // Two models each bring a picture named "#ImageView0"; the slot shows the second.
    TextureItem first = texture_item("#ImageView0", 41, "aaaa0001");
    TextureItem second = texture_item("#ImageView0", 42, "bbbb0002");
    auto material = ComponentItem::make_as<Material>("road");
    static_cast<Material&>(*material.write()).set_texture(second, TextureType::Base);

    auto written = component_json::write_component(*material.read());
    ASSERT_TRUE(written.ok());
    auto text = json::to_text(*written);
    ASSERT_TRUE(text.ok());
    // The space after the colon comes from the default pretty layout; the compact form checked for
    // slots has none.
    EXPECT_NE(text->find(R"("item": "bbbb0002")"), std::string::npos) << *text;

    // Another run decodes the same pictures under new ids: the hash finds the right one.
    auto read = component_json::read_component(*json::parse(*text));
    ASSERT_TRUE(read.ok()) << read.error().message();
    TextureItem first_again = texture_item("#ImageView0", 97, "aaaa0001");
    TextureItem second_again = texture_item("#ImageView0", 98, "bbbb0002");
    {
        auto guard = read->write();
        auto& m = static_cast<Material&>(*guard);
        // Reading alone does not mark the material as changed.
        EXPECT_FALSE(m.changed);
        // The wrong picture is listed first under the same name, so a lookup by name would pick
        // 97. Only the hash leads to 98.
        m.resolve_textures({first_again, second_again});
        EXPECT_TRUE(m.uses_texture(98));
        EXPECT_FALSE(m.uses_texture(97));
    }

    // A file written before names the texture: the name still finds it.
    std::string by_name = *text;
    // The 8 characters are the whole hash, so the item string now holds a name and the rest of the
    // record stays as written.
    by_name.replace(by_name.find("bbbb0002"), 8, "track/asphalt.png");
    auto old_file = component_json::read_component(*json::parse(by_name));
    ASSERT_TRUE(old_file.ok()) << old_file.error().message();
    TextureItem asphalt = texture_item("track/asphalt.png", 99, "cccc0003");
    auto guard = old_file->write();
    auto& m = static_cast<Material&>(*guard);
    // Neither hash, aaaa0001 nor cccc0003, equals the stored string, so the lookup has to fall
    // through to the name.
    m.resolve_textures({first_again, asphalt});
    EXPECT_TRUE(m.uses_texture(99));
}

}  // namespace
}  // namespace tavik
