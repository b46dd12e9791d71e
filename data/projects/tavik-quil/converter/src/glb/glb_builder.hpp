#pragma once
// The glTF 2.0 document that every converter step fills and writes as a `.glb`:
// one growing binary buffer, the element arrays, and the operations that add to
// them. Each addition returns the new element's index for use in later ones.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "helper/json/value.hpp"

namespace dravon_converter::glb {

namespace json = tavik::json;

inline constexpr std::uint32_t component_float = 5126;
inline constexpr std::uint32_t component_unsigned_int = 5125;
inline constexpr std::uint32_t target_array_buffer = 34962;
inline constexpr std::uint32_t target_element_array_buffer = 34963;
inline constexpr std::uint32_t sampler_repeat = 0;
inline constexpr std::uint32_t sampler_clamp = 1;

struct AnimationChannel {
    std::uint32_t node = 0;
    std::string path;  // "translation", "rotation", "scale", "weights"
    std::uint32_t input = 0;   // accessor of key times
    std::uint32_t output = 0;  // accessor of key values
};

class GlbBuilder {
public:
    std::uint32_t add_buffer_view(std::span<const std::uint8_t> bytes, std::optional<std::uint32_t> target);
    // Makes room for `views` more views of `bytes` in all, so that adding them
    // moves the buffer at most once.
    void reserve_views(std::size_t views, std::size_t bytes);
    // Mesh attributes; bounds are what POSITION needs.
    std::uint32_t add_float_accessor(std::span<const float> data, std::string_view type, bool with_bounds);
    // Animation times and values; only "SCALAR" (times) gets bounds.
    std::uint32_t add_float_accessor_with_bounds(std::span<const float> data, std::string_view type);
    std::uint32_t add_index_accessor(std::span<const std::uint32_t> indices);
    // sampler: sampler_repeat or sampler_clamp.
    std::uint32_t add_png_texture(std::span<const std::uint8_t> png, std::string_view name, std::uint32_t sampler);
    std::uint32_t add_mesh(std::string_view name, json::Array primitives);
    // The mesh must be one that add_mesh returned.
    void set_mesh_weights(std::uint32_t mesh, std::span<const float> weights);
    std::uint32_t add_node(json::Object node);
    // Key times must rise strictly; times that do not are moved just past their predecessor.
    void add_animation(std::string_view name, std::span<const AnimationChannel> channels);

    // Finished materials are appended here directly; an index is a position.
    json::Array& materials() { return materials_; }
    const json::Array& materials() const { return materials_; }
    // Adds the extension name unless it is listed already.
    void use_extension(std::string_view name);
    // A white unlit material: opaque and one-sided, or blended with base alpha
    // `alpha` and two-sided; its index.
    std::uint32_t add_unlit_material(std::string_view name, bool blend, float alpha,
                                     std::optional<std::array<float, 3>> emissive);

    const std::vector<std::uint8_t>& buffer() const { return buffer_; }
    const json::Array& nodes() const { return nodes_; }
    const json::Array& meshes() const { return meshes_; }
    const json::Array& accessors() const { return accessors_; }
    std::size_t texture_count() const { return textures_.size(); }

    // Values that were not finite in the data handed over, stored as 0 instead.
    std::uint64_t replaced_non_finite() const { return replaced_non_finite_; }
    // For values replaced before they reached the builder (texts inside extras).
    void count_replaced_non_finite(std::uint64_t count) { replaced_non_finite_ += count; }
    // Animation key times moved to make the times rise strictly.
    std::uint64_t reordered_key_times() const { return reordered_key_times_; }

    // The top-level glTF object of the file, with the scene's root nodes.
    json::Value document(std::span<const std::uint32_t> roots) const;

private:
    struct FloatData {
        std::size_t offset = 0;  // in `buffer_`
        std::size_t count = 0;   // floats
    };

    // A view is started at the aligned end of the buffer, its bytes appended,
    // and ended over what was appended.
    std::size_t start_view();
    std::uint32_t end_view(std::size_t offset, std::optional<std::uint32_t> target);
    // Appends room for `words` 32-bit words and answers where it starts.
    std::uint8_t* grow_buffer(std::size_t words);
    std::uint32_t add_floats(std::span<const float> data, std::string_view type, std::size_t components,
                             std::optional<std::uint32_t> target, bool with_bounds);
    void make_times_increasing(std::uint32_t accessor);

    std::vector<std::uint8_t> buffer_;
    json::Array buffer_views_;
    json::Array accessors_;
    json::Array images_;
    json::Array textures_;
    json::Array materials_;
    json::Array meshes_;
    json::Array nodes_;
    json::Array animations_;
    std::vector<std::string> extensions_used_;
    std::vector<std::optional<FloatData>> float_accessors_;  // per accessor; none for indices
    std::uint64_t replaced_non_finite_ = 0;
    std::uint64_t reordered_key_times_ = 0;
};

}  // namespace dravon_converter::glb
