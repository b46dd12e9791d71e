/*
 * Gathers a glTF document piece by piece: bytes go into one shared buffer, while views, accessors,
 * textures, meshes, nodes and animations become JSON elements whose array position is the index
 * handed back. Numeric data passes through start_view, grow_buffer and end_view, which keep every
 * view aligned. Elements refer to each other by these indices, so the element referred to is added
 * first. add_animation may still rewrite key times already in the buffer, so document, which
 * assembles the top-level object, and any use of the buffer's bytes belong after the last
 * addition.
 */
#include "glb/glb_builder.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "glb/little_endian.hpp"
#include "helper/fatal.hpp"

namespace dravon_converter::glb {

namespace {

constexpr float largest_float = std::numeric_limits<float>::max();

std::size_t float_components(std::string_view type) {
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    return 1;
}

// Animation accessors know no VEC2.
std::size_t animation_components(std::string_view type) {
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    return 1;
}

// Per-component bounds of `count` floats read by `value_at`; NaN is passed over.
template <typename ValueAt>
void set_bounds(json::Object& accessor, std::size_t count, std::size_t components, const ValueAt& value_at) {
    // Starting from the opposite extremes lets the first number seen in a component replace both
    // bounds.
    std::vector<float> low(components, largest_float);
    std::vector<float> high(components, -largest_float);
    // An incomplete last element is left out: seven floats taken as VEC3 give two elements, which
    // agrees with the count add_floats stores.
    for (std::size_t i = 0; i + components <= count; i += components) {
        for (std::size_t c = 0; c < components; ++c) {
            const float v = value_at(i + c);
            if (std::isnan(v)) continue;
            low[c] = std::min(low[c], v);
            high[c] = std::max(high[c], v);
        }
    }
    json::Array min_values;
    json::Array max_values;
    for (std::size_t c = 0; c < components; ++c) {
        min_values.emplace_back(low[c]);
        max_values.emplace_back(high[c]);
    }
    accessor.set("min", std::move(min_values));
    accessor.set("max", std::move(max_values));
}

void set_bounds(json::Object& accessor, std::span<const float> data, std::size_t components) {
    set_bounds(accessor, data.size(), components, [data](std::size_t i) { return data[i]; });
}

// glTF does not allow these top-level arrays to be empty, so a kind without elements gets no key
// at all.
void put_if_not_empty(json::Object& document, std::string_view key, const json::Array& values) {
    if (!values.empty()) document.set(key, values);
}

json::Object sampler(std::uint32_t wrap) {
    // 9729 is linear filtering and 9987 linear filtering with blending between mipmaps; one wrap
    // mode serves both directions.
    return json::Object{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", wrap}, {"wrapT", wrap}};
}

}  // namespace

std::uint32_t GlbBuilder::add_buffer_view(std::span<const std::uint8_t> bytes, std::optional<std::uint32_t> target) {
    // The offset has to come from start_view before the insert, because padding may move the end
    // of the buffer.
    const std::size_t offset = start_view();
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return end_view(offset, target);
}

void GlbBuilder::reserve_views(std::size_t views, std::size_t bytes) {
    // Each view may start with up to three bytes of alignment padding.
    const std::size_t needed = buffer_.size() + bytes + 3 * views;
    // Growing to at least twice the capacity keeps many small reservations from copying the buffer
    // each time. With 990 bytes used of 1000, two views of 20 bytes in all need 1016, so 2000 are
    // reserved.
    if (needed > buffer_.capacity()) buffer_.reserve(std::max(needed, 2 * buffer_.capacity()));
}

// Pads with zeros up to a multiple of four, the alignment glTF asks of 4-byte components: a buffer
// of 10 bytes grows to 12 and 12 is returned. The padding lies between views and counts towards
// none of them.
std::size_t GlbBuilder::start_view() {
    while (buffer_.size() % 4 != 0) buffer_.push_back(0);
    return buffer_.size();
}

// The length is everything appended since `offset`, so nothing unrelated may enter the buffer
// between start_view and this call.
std::uint32_t GlbBuilder::end_view(std::size_t offset, std::optional<std::uint32_t> target) {
    json::Object view{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", buffer_.size() - offset}};
    if (target) view.set("target", *target);
    buffer_views_.emplace_back(std::move(view));
    return static_cast<std::uint32_t>(buffer_views_.size() - 1);
}

// The pointer holds only until the buffer next grows, so callers fill the room before they append
// anything else.
std::uint8_t* GlbBuilder::grow_buffer(std::size_t words) {
    const std::size_t end = buffer_.size();
    buffer_.resize(end + words * 4);
    return buffer_.data() + end;
}

std::uint32_t GlbBuilder::add_floats(std::span<const float> data, std::string_view type, std::size_t components,
                                     std::optional<std::uint32_t> target, bool with_bounds) {
    // Legacy files can hold NaN or infinities; glTF readers cannot take them.
    // The values go straight into the buffer, replaced where they are not finite.
    const std::size_t offset = start_view();
    std::uint8_t* out = grow_buffer(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        float v = data[i];
        if (!std::isfinite(v)) {
            v = 0.0f;
            ++replaced_non_finite_;
        }
        // Writing the bit pattern byte by byte keeps the file little-endian on any machine.
        put_u32(out + 4 * i, std::bit_cast<std::uint32_t>(v));
    }
    const std::uint32_t view = end_view(offset, target);
    json::Object accessor{{"bufferView", view},
                          {"componentType", component_float},
                          {"count", data.size() / components},
                          {"type", type}};
    // The bounds of the values as written.
    if (with_bounds)
        set_bounds(accessor, data.size(), components,
                   [data](std::size_t i) { return std::isfinite(data[i]) ? data[i] : 0.0f; });
    accessors_.emplace_back(std::move(accessor));
    // One entry per accessor, in the same order as accessors_, so that make_times_increasing can
    // find an accessor's floats by its index.
    float_accessors_.push_back(FloatData{offset, data.size()});
    return static_cast<std::uint32_t>(accessors_.size() - 1);
}

std::uint32_t GlbBuilder::add_float_accessor(std::span<const float> data, std::string_view type, bool with_bounds) {
    return add_floats(data, type, float_components(type), target_array_buffer, with_bounds);
}

std::uint32_t GlbBuilder::add_float_accessor_with_bounds(std::span<const float> data, std::string_view type) {
    // Animation data gets no target, which is a hint for vertex and index data only. Key times are
    // the accessors for which glTF demands bounds.
    return add_floats(data, type, animation_components(type), std::nullopt, type == "SCALAR");
}

std::uint32_t GlbBuilder::add_index_accessor(std::span<const std::uint32_t> indices) {
    const std::size_t offset = start_view();
    std::uint8_t* out = grow_buffer(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) put_u32(out + 4 * i, indices[i]);
    const std::uint32_t view = end_view(offset, target_element_array_buffer);
    accessors_.emplace_back(json::Object{{"bufferView", view},
                                         {"componentType", component_unsigned_int},
                                         {"count", indices.size()},
                                         {"type", "SCALAR"}});
    // The empty entry keeps this list in step with accessors_ and marks the accessor as holding no
    // floats.
    float_accessors_.emplace_back(std::nullopt);
    return static_cast<std::uint32_t>(accessors_.size() - 1);
}

std::uint32_t GlbBuilder::add_png_texture(std::span<const std::uint8_t> png, std::string_view name,
                                          std::uint32_t sampler_index) {
    // The PNG bytes are embedded unchanged. Each call adds its own image and texture, so the same
    // picture added twice is stored twice.
    const std::uint32_t view = add_buffer_view(png, std::nullopt);
    images_.emplace_back(json::Object{{"bufferView", view}, {"mimeType", "image/png"}, {"name", name}});
    textures_.emplace_back(json::Object{{"sampler", sampler_index}, {"source", images_.size() - 1}});
    return static_cast<std::uint32_t>(textures_.size() - 1);
}

std::uint32_t GlbBuilder::add_mesh(std::string_view name, json::Array primitives) {
    meshes_.emplace_back(json::Object{{"name", name}, {"primitives", std::move(primitives)}});
    return static_cast<std::uint32_t>(meshes_.size() - 1);
}

void GlbBuilder::set_mesh_weights(std::uint32_t mesh, std::span<const float> weights) {
    if (mesh >= meshes_.size()) {
        tavik::fatal(fmt::format("glb: weights for mesh {} of {}", mesh, meshes_.size()));
    }
    json::Array values;
    for (float w : weights) values.emplace_back(w);
    // glTF reads these as the mesh's default morph target weights, one for each target.
    meshes_[mesh].as_object()->set("weights", std::move(values));
}

std::uint32_t GlbBuilder::add_node(json::Object node) {
    nodes_.emplace_back(std::move(node));
    return static_cast<std::uint32_t>(nodes_.size() - 1);
}

void GlbBuilder::make_times_increasing(std::uint32_t accessor) {
    // An unknown index or an index accessor has no key times to correct and is passed over without
    // an error.
    if (accessor >= float_accessors_.size() || !float_accessors_[accessor]) return;
    const FloatData data = *float_accessors_[accessor];
    std::vector<float> times(data.count);
    std::memcpy(times.data(), buffer_.data() + data.offset, data.count * 4);
    std::uint64_t moved = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        // The comparison is with the predecessor as already corrected, so a run shifts along: 0,
        // 1, 1, 1 becomes 0, 1 and the next two floats above 1, with two moves counted. A time
        // that falls back, such as 0.5 after 2, lands just above 2.
        if (!(times[i] > times[i - 1])) {
            times[i] = std::nextafter(times[i - 1], largest_float);
            ++moved;
        }
    }
    // Channels may share one input accessor; later ones find its times already rising, so a move
    // is counted once.
    if (moved == 0) return;
    // The same number of bytes goes back to the same place, so offsets and views stay valid.
    std::memcpy(buffer_.data() + data.offset, times.data(), data.count * 4);
    json::Object& object = *accessors_[accessor].as_object();
    // Moved times can pass the old maximum, so stored bounds are computed again.
    if (object.contains("min")) set_bounds(object, times, 1);
    reordered_key_times_ += moved;
}

void GlbBuilder::add_animation(std::string_view name, std::span<const AnimationChannel> channels) {
    json::Array samplers;
    json::Array channel_list;
    // Every channel gets a sampler of its own, so the two lists run in parallel and `i` is also
    // the sampler's index.
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const AnimationChannel& channel = channels[i];
        make_times_increasing(channel.input);
        samplers.emplace_back(
            json::Object{{"input", channel.input}, {"output", channel.output}, {"interpolation", "LINEAR"}});
        channel_list.emplace_back(json::Object{
            {"sampler", i}, {"target", json::Object{{"node", channel.node}, {"path", channel.path}}}});
    }
    animations_.emplace_back(
        json::Object{{"name", name}, {"samplers", std::move(samplers)}, {"channels", std::move(channel_list)}});
}

void GlbBuilder::use_extension(std::string_view name) {
    if (std::find(extensions_used_.begin(), extensions_used_.end(), name) == extensions_used_.end()) {
        extensions_used_.emplace_back(name);
    }
}

std::uint32_t GlbBuilder::add_unlit_material(std::string_view name, bool blend, float alpha,
                                             std::optional<std::array<float, 3>> emissive) {
    constexpr std::string_view unlit = "KHR_materials_unlit";
    use_extension(unlit);
    json::Object material{
        {"name", name},
        {"pbrMetallicRoughness", json::Object{{"baseColorFactor", json::Array{1.0, 1.0, 1.0, blend ? alpha : 1.0f}},
                                              {"metallicFactor", 0.0},
                                              {"roughnessFactor", 1.0}}},
        {"extensions", json::Object{{unlit, json::Object{}}}},
    };
    // Opaque materials need neither key, since glTF defaults to OPAQUE and one-sided; `alpha` is
    // ignored for them.
    if (blend) {
        material.set("alphaMode", "BLEND");
        material.set("doubleSided", true);
    }
    if (emissive) material.set("emissiveFactor", json::Array{(*emissive)[0], (*emissive)[1], (*emissive)[2]});
    materials_.emplace_back(std::move(material));
    return static_cast<std::uint32_t>(materials_.size() - 1);
}

// Works on copies of the element arrays and leaves the builder unchanged. `roots` are node indices
// and are not checked against nodes_.
json::Value GlbBuilder::document(std::span<const std::uint32_t> roots) const {
    json::Object document;
    document.set("asset", json::Object{{"version", "2.0"}, {"generator", "tavik dravon converter"}});
    document.set("scene", 0);
    // glTF wants a scene's node list non-empty when present: a scene without roots has none.
    json::Object scene;
    if (!roots.empty()) {
        json::Array root_list;
        for (std::uint32_t root : roots) root_list.emplace_back(root);
        scene.set("nodes", std::move(root_list));
    }
    document.set("scenes", json::Array{json::Value(std::move(scene))});
    // Nor may a buffer be empty: without bytes the file has no buffer at all.
    if (!buffer_.empty()) document.set("buffers", json::Array{json::Object{{"byteLength", buffer_.size()}}});
    put_if_not_empty(document, "bufferViews", buffer_views_);
    put_if_not_empty(document, "accessors", accessors_);
    put_if_not_empty(document, "images", images_);
    put_if_not_empty(document, "textures", textures_);
    put_if_not_empty(document, "materials", materials_);
    put_if_not_empty(document, "meshes", meshes_);
    put_if_not_empty(document, "nodes", nodes_);
    put_if_not_empty(document, "animations", animations_);
    if (!textures_.empty()) {
        // The order must match sampler_repeat (0) and sampler_clamp (1): 10497 repeats the
        // texture, 33071 clamps it to its edge.
        document.set("samplers", json::Array{sampler(10497), sampler(33071)});
    }
    if (!extensions_used_.empty()) {
        json::Array names;
        for (const auto& name : extensions_used_) names.emplace_back(name);
        // Listed as used but not as required, so a viewer without the extension may still load the
        // file with the ordinary material values.
        document.set("extensionsUsed", std::move(names));
    }
    return document;
}

}  // namespace dravon_converter::glb
