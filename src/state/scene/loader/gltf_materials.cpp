/*
 * Turns the materials of a parsed glTF document into material components and records them by
 * document index, so that primitives can look theirs up later. load_materials either reuses a
 * known material of the same name or has build_material make one, which copies the factors and
 * then runs fill_slot for the textures. A slot gets its picture from texture_for_use, and its
 * sampling and UV transform from the document. Pictures are shared between materials through
 * import.parsed, so the decoded images must be in place before this runs.
 */
#include <array>
#include <filesystem>

#include "helper/console_log.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/loader/gltf.hpp"
#include "state/scene/loader/gltf_document.hpp"

namespace tavik::gltf {

namespace {

// Indexed by the numeric value of TextureType in adopt_for_material, so the order here has to
// follow that enum and a new kind needs an entry.
constexpr std::array<const char*, 14> kind_names = {
    "AmbientEmissive", "Base",        "Specular",    "Normal",  "Alpha",   "Roughness", "AmbientOcclusion",
    "Reflectivity",    "Shininess",   "Environment", "Custom0", "Custom1", "Custom2",   "Custom3"};

// A list shorter than three yields the fallback; further elements are ignored, so a four-part base
// colour passes on its first three.
glm::vec3 vec3_of(const std::vector<double>& v, glm::vec3 fallback) {
    return v.size() >= 3 ? glm::vec3(float(v[0]), float(v[1]), float(v[2])) : fallback;
}

// The sampler's present mode comes in as keep and is returned when wrap is none of the three glTF
// modes.
TextureAddressMode address_mode(int wrap, TextureAddressMode keep) {
    switch (wrap) {
        case TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE: return TextureAddressMode::ClampToEdge;
        case TINYGLTF_TEXTURE_WRAP_REPEAT: return TextureAddressMode::Repeat;
        case TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT: return TextureAddressMode::MirrorRepeat;
        default: return keep;
    }
}

void read_sampler(TextureSampler& sampler, const tinygltf::Sampler& source) {
    sampler.address_mode_u = address_mode(source.wrapS, sampler.address_mode_u);
    sampler.address_mode_v = address_mode(source.wrapT, sampler.address_mode_v);
    if (source.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) sampler.mag_filter = TextureFilterMode::Nearest;
    if (source.magFilter == TINYGLTF_TEXTURE_FILTER_LINEAR) sampler.mag_filter = TextureFilterMode::Linear;
    using F = TextureFilterMode;
    // A filter without a mipmap part raises no_mipmaps and leaves mipmap_filter as it was.
    const auto set = [&](F min, std::optional<F> mip) {
        sampler.min_filter = min;
        if (mip) sampler.mipmap_filter = *mip;
        else sampler.no_mipmaps = true;
    };
    // One minFilter value carries both the filter within a level and the one between levels:
    // LINEAR_MIPMAP_NEAREST becomes min Linear with mipmap Nearest. An unset or unknown value
    // changes nothing.
    switch (source.minFilter) {
        case TINYGLTF_TEXTURE_FILTER_NEAREST: set(F::Nearest, std::nullopt); break;
        case TINYGLTF_TEXTURE_FILTER_LINEAR: set(F::Linear, std::nullopt); break;
        case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST: set(F::Nearest, F::Nearest); break;
        case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST: set(F::Linear, F::Nearest); break;
        case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR: set(F::Nearest, F::Linear); break;
        case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR: set(F::Linear, F::Linear); break;
        default: break;
    }
}

void read_transform(TextureTransform& transform, const tinygltf::ExtensionMap& extensions) {
    auto it = extensions.find("KHR_texture_transform");
    if (it == extensions.end() || !it->second.IsObject()) return;
    const tinygltf::Value& t = it->second;
    // Writes out only for an array of exactly two numbers, so a missing or malformed entry leaves
    // the transform's present value.
    const auto pair = [&](const char* key, glm::vec2& out) {
        const tinygltf::Value& v = t.Get(key);
        if (v.IsArray() && v.ArrayLen() == 2 && v.Get(0).IsNumber() && v.Get(1).IsNumber())
            out = glm::vec2(float(v.Get(0).GetNumberAsDouble()), float(v.Get(1).GetNumberAsDouble()));
    };
    pair("offset", transform.offset);
    pair("scale", transform.scale);
    if (t.Get("rotation").IsNumber()) transform.rotation = float(t.Get("rotation").GetNumberAsDouble());
    // A negative set index is raised to 0 before the unsigned cast, which would turn -1 into
    // 4294967295.
    if (t.Get("texCoord").IsInt()) transform.uv_index = std::uint32_t(std::max(0, t.Get("texCoord").GetNumberAsInt()));
}

// The picture behind a glTF texture, in the colour space this slot needs:
// texture -> its source image -> the decoded texture. A picture wanted both
// as colour and as data gets a second texture for the second space, so that
// one use never changes how another is uploaded.
TextureItem texture_for_use(Import& import, int texture_index, TextureType kind) {
    // An absent texture has index -1, so the sign is tested before the cast to an unsigned size.
    if (texture_index < 0 || std::size_t(texture_index) >= import.document.textures.size()) return {};
    const int source = import.document.textures[std::size_t(texture_index)].source;
    if (source < 0 || std::size_t(source) >= import.parsed.image_textures.size()) return {};
    TextureItem decoded = import.parsed.image_textures[std::size_t(source)];
    if (!decoded) return {};
    const bool linear = texture_type::is_linear(kind);
    const auto key = std::make_pair(std::size_t(source), linear);
    if (auto it = import.parsed.textures_by_use.find(key); it != import.parsed.textures_by_use.end()) return it->second;
    TextureItem use;
    // The first use takes the decoded texture itself, the other space a copy. If picture 3 is
    // first wanted with linear false, it is stored under {3, false}; a later request with linear
    // true finds that entry, makes a copy and stores it under {3, true}.
    if (import.parsed.textures_by_use.count({std::size_t(source), !linear})) {
        use = TextureItem::make(decoded.read()->copy_for_colour_space(linear));
        import.parsed.textures.push_back(use);
    } else {
        use = decoded;
    }
    import.parsed.textures_by_use.emplace(key, use);
    return use;
}

// Only a texture still called "unknown" is renamed, so one shared by several materials keeps the
// name it got from the first. Material "Wood" with the Base kind gives "Wood Base"; an unnamed
// material lends the file name instead.
void adopt_for_material(const TextureItem& texture, const std::string& material_name, const std::string& file_name,
                        TextureType kind) {
    auto t = texture.write();
    if (t->name != "unknown") return;
    const std::string& owner = material_name == "unknown" ? file_name : material_name;
    t->name = owner + " " + kind_names[std::size_t(kind)];
}

void fill_slot(Import& import, Material& material, int texture_index, TextureType kind,
               const tinygltf::ExtensionMap& extensions) {
    TextureItem texture = texture_for_use(import, texture_index, kind);
    if (!texture) return;
    adopt_for_material(texture, material.name(), std::filesystem::path(import.file_name).filename().string(), kind);
    material.set_texture(texture, kind);
    auto& slot = *material.data.slot(kind);
    // texture_index needs no further check, because texture_for_use returned empty for one out of
    // range.
    const int sampler = import.document.textures[std::size_t(texture_index)].sampler;
    if (sampler >= 0 && std::size_t(sampler) < import.document.samplers.size())
        read_sampler(slot.sampler, import.document.samplers[std::size_t(sampler)]);
    read_transform(slot.transform, extensions);
}

ComponentItem build_material(Import& import, const tinygltf::Material& source) {
    const std::string name = source.name.empty() ? "unknown" : source.name;
    ComponentItem item = ComponentItem::make_as<Material>(name);
    auto guard = item.write();
    auto& material = *component::as<Material>(*guard);
    MaterialData& d = material.data;
    const auto& pbr = source.pbrMetallicRoughness;
    d.base_color = vec3_of(pbr.baseColorFactor, d.base_color);
    if (pbr.baseColorFactor.size() >= 4) d.alpha = float(pbr.baseColorFactor[3]);
    // Any other alphaMode string leaves the material's default blend mode, and the cutoff is taken
    // over for MASK alone.
    if (source.alphaMode == "OPAQUE") d.blend_mode = BlendMode::Opaque;
    if (source.alphaMode == "MASK") {
        d.blend_mode = BlendMode::Mask;
        d.alpha_cutoff = float(source.alphaCutoff);
    }
    if (source.alphaMode == "BLEND") d.blend_mode = BlendMode::Blend;
    d.ambient_color = vec3_of(source.emissiveFactor, glm::vec3(0.0f));
    d.specular_color = d.base_color * 0.8f;
    d.reflectivity = float(pbr.metallicFactor);
    d.roughness = float(pbr.roughnessFactor);

    fill_slot(import, material, pbr.baseColorTexture.index, TextureType::Base, pbr.baseColorTexture.extensions);
    fill_slot(import, material, source.normalTexture.index, TextureType::Normal, source.normalTexture.extensions);
    if (auto ext = source.extensions.find("KHR_materials_specular"); ext != source.extensions.end()) {
        const tinygltf::Value& spec = ext->second;
        // Both factors default to 1, so an extension without values gives white. Colour (1, 0.5,
        // 0) with factor 0.5 gives (0.5, 0.25, 0).
        glm::vec3 colour(1.0f);
        const tinygltf::Value& factor_colour = spec.Get("specularColorFactor");
        if (factor_colour.IsArray() && factor_colour.ArrayLen() == 3)
            for (int i = 0; i < 3; ++i) colour[i] = float(factor_colour.Get(i).GetNumberAsDouble());
        const float factor = spec.Get("specularFactor").IsNumber() ? float(spec.Get("specularFactor").GetNumberAsDouble()) : 1.0f;
        d.specular_color = colour * factor;
        const tinygltf::Value& texture = spec.Get("specularColorTexture");
        if (texture.IsObject() && texture.Get("index").IsInt())
            fill_slot(import, material, texture.Get("index").GetNumberAsInt(), TextureType::Specular, {});
    }
    // glTF packs metalness and roughness into one picture, so the same texture index fills two
    // slots.
    const auto& mr = pbr.metallicRoughnessTexture;
    fill_slot(import, material, mr.index, TextureType::Reflectivity, mr.extensions);
    fill_slot(import, material, mr.index, TextureType::Roughness, mr.extensions);
    fill_slot(import, material, source.emissiveTexture.index, TextureType::AmbientEmissive,
              source.emissiveTexture.extensions);
    fill_slot(import, material, source.occlusionTexture.index, TextureType::AmbientOcclusion,
              source.occlusionTexture.extensions);
    material.changed = true;
    return item;
}

}  // namespace

void load_materials(Import& import) {
    const ModelLoadRequest& request = import.result.request;
    // The null test on known_materials has to precede the call to empty().
    const bool reuse =
        request.reuse_materials_by_name && request.known_materials && !request.known_materials->empty();
    for (std::size_t m = 0; m < import.document.materials.size(); ++m) {
        const tinygltf::Material& source = import.document.materials[m];
        ComponentItem item;
        if (reuse && !source.name.empty()) {
            if (auto it = request.known_materials->find(source.name); it != request.known_materials->end()) {
                console_log::log("reusing cached material " + source.name, LogLevel::Info, false);
                item = it->second;
            }
        }
        // Reached for unnamed materials too, since those have no key to be found by. The item is
        // then filed under its document index, which load_primitive uses for its lookup, so
        // materials must be loaded before nodes.
        if (!item) item = build_material(import, source);
        import.result.materials.push_back(item);
        import.materials.emplace(int(m), item);
    }
}

}  // namespace tavik::gltf
