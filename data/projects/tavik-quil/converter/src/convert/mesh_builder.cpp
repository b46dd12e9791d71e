/*
 * Sorts legacy polygons into vertex lists by material key, then writes these lists as glTF
 * primitives with their materials and textures. add_polygon fills a MeshGroups map that the caller
 * owns; build_mesh later consumes it and asks material_for, which in turn asks texture_for, for
 * the indices it refers to. Those indices are cached in the MeshBuilder and mean something only in
 * the GlbBuilder that handed them out, so the two have to stay paired for a whole output. Counters
 * also gather in the builder, partly in add_polygon and partly in build_mesh, so report belongs
 * after the last mesh.
 */
#include "convert/mesh_builder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <glm/geometric.hpp>

#include "core/extras_keys.hpp"
#include "core/json_out.hpp"
#include "glb/additive_png.hpp"
#include "glb/json_text.hpp"

namespace dravon_converter::glb {

namespace {

constexpr std::string_view unlit_extension = "KHR_materials_unlit";

std::size_t corner_count(const reader::LegacyPolygon& polygon) {
    return (polygon.flags & polygon_flags::quad) != 0 ? 4 : 3;
}

// The additive bit has no effect alone: 0x0104 gives Additive, 0x0004 gives Alpha, and 0x0100
// gives Opaque because the translucent test comes first.
BlendMode blend_of(std::uint16_t flags) {
    if ((flags & polygon_flags::translucent) == 0) return BlendMode::Opaque;
    if ((flags & polygon_flags::additive) != 0) return BlendMode::Additive;
    return BlendMode::Alpha;
}

// Pulls one coordinate of the corners half a texel towards their middle, when
// they span more than one texel (against bleeding across atlas seams).
void inset_axis(std::array<glm::vec2, 4>& uvs, std::size_t corners, int axis, std::uint32_t texels) {
    // Starting from the infinities lets the first usable corner set both ends. If all corners are
    // NaN, the span stays negative infinity and the test below leaves the coordinates as they are.
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    for (std::size_t k = 0; k < corners; ++k) {
        const float v = uvs[k][axis];
        if (std::isnan(v)) continue;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Written as a negated comparison so that a NaN span, such as infinity minus infinity, also
    // returns here. A texel count of 0 returns as well, which keeps the division below from seeing
    // it.
    if (!((high - low) * static_cast<float>(texels) > 1.0f)) return;
    const float mid = (low + high) * 0.5f;
    // With 64 texels, coordinates 0.25 and 0.5 span 16 texels; the step is 0.0078125, so they
    // become 0.2578125 and 0.4921875. The two ends cannot pass each other, because they are more
    // than two steps apart.
    const float step = 0.5f / static_cast<float>(texels);
    for (std::size_t k = 0; k < corners; ++k) {
        float& v = uvs[k][axis];
        // A corner exactly on the middle stays put, and so does a NaN one, since it fails both
        // comparisons.
        if (v < mid) {
            v += step;
        } else if (v > mid) {
            v -= step;
        }
    }
}

// The narrowing casts keep the lowest byte after each shift, so 0xAARRGGBB comes out as red,
// green, blue. Alpha is a separate argument because the caller decides whether the colour's own
// alpha counts, and it is not put through the sRGB curve.
void push_color(std::vector<float>& out, std::uint32_t argb, float alpha) {
    out.push_back(srgb_to_linear(static_cast<std::uint8_t>(argb >> 16)));
    out.push_back(srgb_to_linear(static_cast<std::uint8_t>(argb >> 8)));
    out.push_back(srgb_to_linear(static_cast<std::uint8_t>(argb)));
    out.push_back(alpha);
}

// glTF requires unit normals, so the legacy ones, kept as read where they are,
// are scaled to unit length where they are not; a zero or broken normal takes
// the face normal instead.
constexpr float unit_tolerance = 1e-4f;

// The normal of the polygon as it is written (legacy winding reversed), by
// Newell's sum; (0, 1, 0) when the face is degenerate or not finite.
glm::vec3 face_normal(std::span<const glm::vec3> corners) {
    // Written order: corner 0, then the others backwards. Relative to corner 0
    // for precision far from the origin.
    const std::size_t n = corners.size();
    glm::vec3 sum(0.0f);
    float extent = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        // Each term crosses two neighbours of the written loop. The first and last terms vanish
        // because one side is corner 0 itself, so a triangle is left with cross(c2 - c0, c1 - c0).
        // The order has to match the indices that add_polygon writes, or the replacement normals
        // would point to the back of the face.
        sum += glm::cross(corners[(n - k) % n] - corners[0], corners[n - 1 - k] - corners[0]);
        extent = std::max(extent, glm::length(corners[k] - corners[0]));
    }
    // Corners on one line leave only rounding noise, which has no direction.
    const float length = glm::length(sum);
    // The sum grows with area, so the limit grows with the square of the extent and the verdict
    // doesn't depend on the size of the face. For an extent of 10 the limit is 0.0001. When all
    // corners coincide both sides are 0, and the equality keeps the division from running.
    if (!std::isfinite(length) || length <= 1e-6f * extent * extent) return {0.0f, 1.0f, 0.0f};
    return sum / length;
}

float alpha_of(std::uint32_t argb) { return static_cast<float>(argb >> 24) / 255.0f; }

// An optional per-vertex list must stay as long as the vertex list once any
// polygon of the group fills it, or the primitive's attributes disagree.
void pad_to(std::vector<float>& values, std::size_t vertices, std::size_t width, float fill) {
    // Only ever grows the list, so values already stored keep their place. add_polygon calls it
    // once with the vertex count before its own corners and once with the count after them.
    if (values.size() < vertices * width) values.resize(vertices * width, fill);
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text. That matters for the call in texture_for, where
    // ".png" becomes "_additive.png": searching again from the same place would find the new
    // ".png" and never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Keeps the frames in playing order with the UVs as read; the half texel inset of add_polygon is
// not applied to them. Numbers may still be NaN or infinite here, which the caller deals with
// before making text of them.
json::Value texture_animation_frames(const reader::TextureAnimation& animation) {
    json::Array frames;
    for (const auto& frame : animation.frames) {
        // One [u, v] pair per corner, corners 0 to 3.
        json::Array uvs;
        for (const auto& uv : frame.uvs) uvs.emplace_back(json::Array{uv.x, uv.y});
        frames.emplace_back(json::Object{{"delay", frame.delay}, {"texture", frame.texture}, {"uvs", std::move(uvs)}});
    }
    return frames;
}

// Room in the glb buffer for every list of the groups, each a view of 32-bit
// words: grown once, the buffer is neither copied over and over nor left with
// the blocks of its smaller sizes.
void reserve_views(GlbBuilder& glb, const MeshGroups& groups) {
    std::size_t views = 0;
    std::size_t words = 0;
    for (const auto& [key, group] : groups) {
        for (const std::size_t size : {group.positions.size(), group.normals.size(), group.uvs.size(),
                                       group.colors.size(), group.env_colors.size(), group.indices.size(),
                                       group.target_deltas.size()}) {
            // build_mesh writes no accessor for an empty optional list, so such a list must not
            // count as a view. A group of one plain triangle has 9 + 9 + 6 + 12 + 3 = 39 words in
            // 5 views, thus 156 bytes.
            if (size == 0) continue;
            ++views;
            words += size;
        }
    }
    glb.reserve_views(views, 4 * words);
}

}  // namespace

// The corners are used only when the normal has no usable direction, which includes components so
// large that the length overflows to infinity. A length within the tolerance leaves the normal bit
// for bit as it was; (0, 0, 2) becomes (0, 0, 1) and reports Rescaled. The result lets add_polygon
// count the repairs.
NormalFix make_unit_normal(glm::vec3& normal, std::span<const glm::vec3> written_corners) {
    const float length = glm::length(normal);
    if (!std::isfinite(length) || length <= 0.0f) {
        normal = face_normal(written_corners);
        return NormalFix::Replaced;
    }
    if (std::abs(length - 1.0f) > unit_tolerance) {
        normal /= length;
        return NormalFix::Rescaled;
    }
    return NormalFix::None;
}

// The sRGB curve has a straight piece near black: channels up to 10 (10 / 255 = 0.039) take the
// division, and from 11 on the power applies. 128 becomes about 0.216, while 0 and 255 stay at 0
// and 1.
float srgb_to_linear(std::uint8_t channel) {
    const float v = static_cast<float>(channel) / 255.0f;
    if (v <= 0.04045f) return v / 12.92f;
    return std::pow((v + 0.055f) / 1.055f, 2.4f);
}

std::string_view blend_mode_name(BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque: return "Opaque";
        case BlendMode::Alpha: return "Alpha";
        case BlendMode::Additive: return "Additive";
    }
    return "Opaque";
}

// Pages, animations and settings are referred to, not copied, so they must outlive the builder and
// keep their place in memory.
MeshBuilder::MeshBuilder(TexturePages pages, std::span<const reader::TextureAnimation> animations,
                         const ConvertSettings& settings)
    : pages_(pages), animations_(animations), settings_(settings) {}

// Folds a negative number, a number past the end and an empty slot into one answer, null, which
// the callers treat as untextured. The range tests have to come before the slot is looked at.
const texture::TexturePage* MeshBuilder::present_page(std::int32_t page) const {
    if (page < 0 || static_cast<std::size_t>(page) >= pages_.size() || !pages_[page]) return nullptr;
    return &*pages_[page];
}

// Works in three stages: settle page, UVs and key, check all indices, then append. Vertices are
// not shared between polygons; each one adds 3 or 4 of its own, so corners can differ in colour
// and UV even where they use the same legacy vertex. A hidden polygon leaves no trace, so a mesh
// with nothing else ends up with no groups.
void MeshBuilder::add_polygon(MeshGroups& groups, const reader::MeshBlock& mesh, const reader::LegacyPolygon& polygon,
                              bool has_env_color, std::uint32_t env_color, std::int16_t mirror_plane,
                              const reader::MeshBlock* target) {
    const std::uint16_t flags = polygon.flags;
    if ((flags & polygon_flags::hidden) != 0) return;
    const std::size_t corners = corner_count(polygon);

    std::int16_t page = polygon.texture;
    std::int16_t texanim = -1;
    std::array<glm::vec2, 4> uvs = polygon.uvs;
    // With this flag the texture field is an animation number instead of a page. The first frame
    // supplies the page and UVs for the mesh, and the number goes into the key, so two animations
    // that start on the same page still get separate materials.
    if ((flags & polygon_flags::texture_animated) != 0) {
        texanim = polygon.texture;
        if (texanim >= 0 && static_cast<std::size_t>(texanim) < animations_.size() &&
            !animations_[texanim].frames.empty()) {
            const reader::TextureAnimFrame& first = animations_[texanim].frames.front();
            // Keeps the low 16 bits and reads them as signed: 0x00010003 gives page 3, and 0xFFFF
            // gives -1, which means untextured.
            page = static_cast<std::int16_t>(static_cast<std::uint16_t>(first.texture & 0xFFFF));
            uvs = first.uvs;
        }
    }

    if (settings_.uv_inset) {
        // The inset is measured in texels, so it needs the size of a present page. The counter
        // covers each visible polygon that has one, even if its UVs span too little to be moved.
        if (const texture::TexturePage* present = present_page(page)) {
            ++uv_inset_count_;
            inset_axis(uvs, corners, 0, present->width);
            inset_axis(uvs, corners, 1, present->height);
        }
    }

    // Whatever makes two materials differ must be part of this key. If material_for came to depend
    // on something outside it, polygons that differ there would silently share the material of the
    // first one.
    MaterialKey key;
    key.page = page;
    key.blend = blend_of(flags);
    key.double_sided = (flags & polygon_flags::double_sided) != 0;
    key.env = (flags & polygon_flags::environment) != 0;
    key.mirror = (flags & polygon_flags::mirror) != 0;
    key.mirror_plane = mirror_plane;
    key.texanim = texanim;
    key.solid = solid_;

    // All corners are checked before the group is touched, because groups[key] creates a missing
    // group and a polygon dropped halfway would leave an empty or uneven one behind. A bad polygon
    // counts once, however many of its indices are bad. The morph target has to cover the same
    // indices.
    for (std::size_t k = 0; k < corners; ++k) {
        const std::uint16_t index = polygon.indices[k];
        if (index >= mesh.vertices.size() || (target != nullptr && index >= target->vertices.size())) {
            ++invalid_count_;
            return;
        }
    }

    MeshGroup& group = groups[key];
    const std::size_t base = group.vertex_count();
    // Vertices added earlier without these values get neutral ones: opaque white, or no
    // displacement. If two plain triangles came first, base is 6 and the colour list gets 24 ones
    // before this polygon's own colours follow.
    if (has_env_color) pad_to(group.env_colors, base, 4, 1.0f);
    if (target != nullptr) pad_to(group.target_deltas, base, 3, 0.0f);

    const float s = settings_.scale;
    // Filled for the whole face first, because repairing the normal of a single corner needs all
    // the corners. Negating y and z together is a half turn about the x axis; the normals below
    // get the same turn, without the scale.
    std::array<glm::vec3, 4> corner_positions;
    for (std::size_t k = 0; k < corners; ++k) {
        const glm::vec3& p = mesh.vertices[polygon.indices[k]].position;
        corner_positions[k] = {p.x * s, -p.y * s, -p.z * s};
    }
    // Only the Alpha mode takes its opacity from the vertex colour. Opaque and additive polygons
    // write 1, so the alpha byte of their colours has no influence on the result.
    const bool alpha_blend =
        (flags & (polygon_flags::translucent | polygon_flags::additive)) == polygon_flags::translucent;
    for (std::size_t k = 0; k < corners; ++k) {
        const std::uint16_t index = polygon.indices[k];
        const reader::LegacyVertex& v = mesh.vertices[index];
        const glm::vec3& position = corner_positions[k];
        group.positions.insert(group.positions.end(), {position.x, position.y, position.z});
        glm::vec3 normal(v.normal.x, -v.normal.y, -v.normal.z);
        const NormalFix fix = make_unit_normal(normal, std::span(corner_positions.data(), corners));
        if (fix == NormalFix::Replaced) ++replaced_normal_count_;
        if (fix == NormalFix::Rescaled) ++rescaled_normal_count_;
        group.normals.insert(group.normals.end(), {normal.x, normal.y, normal.z});
        group.uvs.insert(group.uvs.end(), {uvs[k].x, uvs[k].y});
        // glTF stores morph targets as displacements from the base position, not as positions.
        // With a scale of 0.01, a y that goes from 100 to 110 is stored as -0.1.
        if (target != nullptr) {
            const glm::vec3& t = target->vertices[index].position;
            group.target_deltas.insert(group.target_deltas.end(), {(t.x - v.position.x) * s, -(t.y - v.position.y) * s,
                                                                   -(t.z - v.position.z) * s});
        }
        push_color(group.colors, polygon.colors[k], alpha_blend ? alpha_of(polygon.colors[k]) : 1.0f);
        if (has_env_color) push_color(group.env_colors, env_color, alpha_of(env_color));
    }
    // Covers the opposite case of the padding above: this polygon brought no values, but an
    // earlier one in the group did. Afterwards an optional list is either empty or exactly as long
    // as the vertex list demands, which build_mesh relies on.
    if (!group.env_colors.empty()) pad_to(group.env_colors, group.vertex_count(), 4, 1.0f);
    if (!group.target_deltas.empty()) pad_to(group.target_deltas, group.vertex_count(), 3, 0.0f);

    const auto b = static_cast<std::uint32_t>(base);
    // The written loop runs 0, 3, 2, 1, the reverse of the legacy order, and a quad is split along
    // the diagonal from corner 0 to corner 2. With base 6 the indices are 6, 8, 7 and then 6, 9,
    // 8.
    group.indices.insert(group.indices.end(), {b, b + 2, b + 1});
    if (corners == 4) group.indices.insert(group.indices.end(), {b, b + 3, b + 2});
}

// Strings the key's properties together in a fixed order: an alpha blended, double-sided polygon
// on page "road" gives "road_alpha_double". The name is for display only; materials are looked up
// by key, and different missing pages share the name "untextured".
std::string MeshBuilder::material_name(const MaterialKey& key) const {
    const texture::TexturePage* page = present_page(key.page);
    std::string name = page != nullptr ? page->name : "untextured";
    if (key.blend == BlendMode::Alpha) name += "_alpha";
    if (key.blend == BlendMode::Additive) name += "_add";
    if (key.double_sided) name += "_double";
    if (key.env) name += "_env";
    if (key.mirror) name += "_mirror";
    if (key.mirror_plane >= 0) name += std::to_string(key.mirror_plane);
    if (key.texanim >= 0) name += fmt::format("_anim{}", key.texanim);
    if (key.solid) name += "_solid";
    return name;
}

std::uint32_t MeshBuilder::texture_for(GlbBuilder& glb, const MaterialKey& key, const texture::TexturePage& page) {
    const bool additive = key.blend == BlendMode::Additive;
    // One page can be used both plain and additively, and the two need different images, so each
    // kind has its own cache under the same page number.
    auto& cache = additive ? additive_texture_cache_ : texture_cache_;
    if (auto found = cache.find(key.page); found != cache.end()) return found->second;

    const std::string image_name = page.name + ".png";
    std::uint32_t index = 0;
    if (additive) {
        auto variant = texture::additive_png(page.png);
        // If the variant can't be made, the page's own image is used under the additive name. The
        // variant stays a named local because png may refer to its contents.
        const std::vector<std::uint8_t>& png = variant.ok() ? *variant : page.png;
        index = glb.add_png_texture(png, replace_all(image_name, ".png", "_additive.png"), sampler_repeat);
    } else {
        index = glb.add_png_texture(page.png, image_name, sampler_repeat);
    }
    cache.emplace(key.page, index);
    return index;
}

// Creates a material at the first request for a key and returns the cached index from then on. The
// texture is added along the way, so a texture enters the glb only when a material needs it.
std::uint32_t MeshBuilder::material_for(GlbBuilder& glb, const MaterialKey& key) {
    if (auto found = material_cache_.find(key); found != material_cache_.end()) return found->second;

    const texture::TexturePage* page = present_page(key.page);
    json::Object material;
    material.set("name", material_name(key));
    // Both factors default to 1 in glTF, so without an explicit 0 the surface would count as
    // metal.
    json::Object pbr{{"metallicFactor", 0.0}, {"roughnessFactor", 1.0}};
    if (page != nullptr) pbr.set("baseColorTexture", json::Object{{"index", texture_for(glb, key, *page)}});
    material.set("pbrMetallicRoughness", std::move(pbr));
    material.set("doubleSided", key.double_sided);
    // glTF has no additive mode, so additive materials are also marked BLEND and told apart by the
    // extras below. An opaque polygon on a page with transparent texels gets a cutout at alpha
    // 0.5, unless the key is solid, which leaves it fully opaque.
    if (key.blend != BlendMode::Opaque) {
        material.set("alphaMode", "BLEND");
    } else if (page != nullptr && !key.solid && page->has_transparency) {
        material.set("alphaMode", "MASK");
        material.set("alphaCutoff", 0.5);
    }

    json::Object extras;
    if (key.blend == BlendMode::Additive) extras.set(dravon_extras::blend, "additive");
    if (key.env) extras.set(dravon_extras::env, true);
    if (key.mirror) extras.set("dravon_mirror", true);
    if (key.mirror_plane >= 0) extras.set("dravon_mirror_plane", key.mirror_plane);
    // The number comes from the polygon unchecked, so the range is tested before the animation is
    // read. An unknown number stays in the key and the name but adds no animation extras.
    if (key.texanim >= 0 && static_cast<std::size_t>(key.texanim) < animations_.size()) {
        const reader::TextureAnimation& animation = animations_[key.texanim];
        double duration = -0.0;  // an empty sum, as the game's data readers expect it
        for (const auto& frame : animation.frames) duration += static_cast<double>(frame.delay);
        extras.set(dravon_extras::texanim, key.texanim);
        extras.set("dravon_texanim_frames", animation.frames.size());
        extras.set(dravon_extras::texanim_duration, duration);
        json::Value frames = texture_animation_frames(animation);
        // JSON cannot express NaN or infinity, so such numbers are replaced before the text is
        // made, and the glb keeps count of how many there were.
        glb.count_replaced_non_finite(json_out::replace_non_finite(frames, nullptr).size());
        // Frames hold only numbers: the text cannot fail.
        extras.set(dravon_extras::texanim_data, compact_text(frames).value());
    }
    if (!extras.empty()) material.set("extras", std::move(extras));

    if (settings_.unlit) {
        material.set("extensions", json::Object{{unlit_extension, json::Object{}}});
        glb.use_extension(unlit_extension);
    }

    glb.materials().emplace_back(std::move(material));
    const auto index = static_cast<std::uint32_t>(glb.materials().size() - 1);
    material_cache_.emplace(key, index);
    return index;
}

// The map is walked in key order, so the primitives come out in the same order whatever the order
// of the polygons was. Groups are taken by value and used up, while the builder's caches carry
// over to the next mesh.
std::optional<BuiltMesh> build_mesh(MeshBuilder& builder, GlbBuilder& glb, std::string_view name, MeshGroups groups) {
    if (groups.empty()) return std::nullopt;
    reserve_views(glb, groups);
    BuiltMesh built;
    json::Array primitives;
    bool has_targets = false;
    for (auto& [key, group] : groups) {
        const std::uint32_t material = builder.material_for(glb, key);
        // Adds up over all meshes that use this key; report reads the sums. The triangles in
        // BuiltMesh cover this one mesh only.
        builder.triangles_by_material_[key] += group.indices.size() / 3;

        json::Object attributes;
        attributes.set("POSITION", glb.add_float_accessor(group.positions, "VEC3", true));
        attributes.set("NORMAL", glb.add_float_accessor(group.normals, "VEC3", false));
        attributes.set("TEXCOORD_0", glb.add_float_accessor(group.uvs, "VEC2", false));
        attributes.set("COLOR_0", glb.add_float_accessor(group.colors, "VEC4", false));
        if (!group.env_colors.empty()) {
            attributes.set("COLOR_1", glb.add_float_accessor(group.env_colors, "VEC4", false));
        }
        const std::uint32_t indices = glb.add_index_accessor(group.indices);
        json::Object primitive{{"attributes", std::move(attributes)}, {"indices", indices}, {"material", material}};
        // glTF wants the same number of morph targets in each primitive of a mesh, so a caller
        // should pass a target to add_polygon for all polygons of a mesh or for none.
        if (!group.target_deltas.empty()) {
            const std::uint32_t deltas = glb.add_float_accessor(group.target_deltas, "VEC3", true);
            primitive.set("targets", json::Array{json::Object{{"POSITION", deltas}}});
            has_targets = true;
        }
        primitives.emplace_back(std::move(primitive));
        built.vertices += group.vertex_count();
        built.triangles += group.indices.size() / 3;
    }
    built.primitives = primitives.size();
    built.mesh = glb.add_mesh(name, std::move(primitives));
    if (has_targets) {
        // A primitive has at most one target, hence one weight. At 0 the mesh rests in its base
        // shape until an animation drives the weight.
        const float weights[] = {0.0f};
        glb.set_mesh_weights(built.mesh, weights);
    }
    return built;
}

// Only reads the counters, so calling it early gives partial numbers. Lines on additive triangles,
// bad indices and normals appear only when there is something to tell.
void MeshBuilder::report(const Reporter& reporter) const {
    if (settings_.uv_inset) {
        reporter.info(fmt::format("  UV inset: {} textured polygons pulled half a texel inward (atlas seams)",
                                  uv_inset_count_));
    } else {
        reporter.info("  UV inset: off");
    }
    std::uint64_t additive = 0;
    for (const auto& [key, triangles] : triangles_by_material_) {
        if (key.blend == BlendMode::Additive) additive += triangles;
    }
    if (additive > 0) {
        reporter.info(fmt::format(
            "  additive: {} triangles get a page variant with brightness as alpha (the engine has no additive blending yet)",
            additive));
    }
    if (invalid_count_ > 0) {
        reporter.warning(fmt::format("  {} polygons with invalid vertex indices skipped", invalid_count_));
    }
    if (rescaled_normal_count_ > 0 || replaced_normal_count_ > 0) {
        reporter.info(fmt::format("  normals: {} scaled to unit length, {} zero or broken ones replaced by the face normal",
                                  rescaled_normal_count_, replaced_normal_count_));
    }
    for (const auto& [key, triangles] : triangles_by_material_) {
        std::vector<std::string> properties;
        if (key.double_sided) properties.emplace_back("double-sided");
        if (key.env) properties.emplace_back("env");
        if (key.mirror) {
            properties.push_back(key.mirror_plane >= 0 ? fmt::format("mirror plane {}", key.mirror_plane)
                                                       : std::string("mirror (no plane)"));
        }
        if (key.texanim >= 0) properties.push_back(fmt::format("texanim {}", key.texanim));
        // The widths are minimums: a longer name shifts the rest of its line but is not cut.
        reporter.info(fmt::format("  {:<32} {:<9} {:>6} triangles  {}", material_name(key), blend_mode_name(key.blend),
                                  triangles, fmt::join(properties, ", ")));
    }
}

}  // namespace dravon_converter::glb
