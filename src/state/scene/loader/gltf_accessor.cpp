/*
 * Turns a glTF accessor, named by its index, into a flat list of numbers in element order. The
 * public readers go through read_accessor, which reads the base values (or zeros) and then lays
 * the sparse replacements over them. Each of those reads is a read_run call, which checks the
 * range against view and buffer before it touches a byte and then copies whole runs or converts
 * component by component. Failures travel back as an Error in the Result, and no state is kept
 * between calls.
 */
#include "state/scene/loader/gltf_accessor.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include <fmt/format.h>

#include "helper/checked.hpp"

namespace tavik::gltf {

namespace {

// Copied with memcpy because the file may place a value at any address, and reading through a cast
// pointer needs an aligned one. The bytes are taken in the machine's own order.
template <typename T>
T load(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// One component as a double, normalised when asked.
double component_value(const std::uint8_t* at, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const double v = load<std::int8_t>(at);
            // The signed range has one value more below zero than above: -128 / 127 is about
            // -1.008, so it is raised to -1. The 16-bit case does the same for -32768.
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            const double v = load<std::uint8_t>(at);
            return normalized ? v / 255.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            const double v = load<std::int16_t>(at);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            const double v = load<std::uint16_t>(at);
            return normalized ? v / 65535.0 : v;
        }
        // From here on `normalized` has no effect and the value is returned as stored. A double
        // holds every 32-bit integer exactly, so nothing is lost on this way.
        case TINYGLTF_COMPONENT_TYPE_INT: return load<std::int32_t>(at);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return load<std::uint32_t>(at);
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return load<float>(at);
        case TINYGLTF_COMPONENT_TYPE_DOUBLE: return load<double>(at);
        default: return 0.0;
    }
}

// A component read as the list's value type: integers keep no negative
// values (indices and joints count from 0).
template <typename T>
T converted(const std::uint8_t* at, int type, bool normalized) {
    // Plain unsigned types are loaded directly. Signed and normalised ones go through a double,
    // where a negative is raised to 0 before the cast: a signed byte of -3 becomes 0.
    if constexpr (std::is_same_v<T, std::uint32_t>) {
        if (!normalized) {
            switch (type) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return load<std::uint8_t>(at);
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return load<std::uint16_t>(at);
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return load<std::uint32_t>(at);
                default: break;
            }
        }
        return checked::saturating_cast<std::uint32_t>(std::max(component_value(at, type, normalized), 0.0));
    } else {
        return static_cast<T>(component_value(at, type, normalized));
    }
}

// An accessor without a buffer view holds zeros (or only its sparse values):
// its size comes from the file alone, so it is capped.
constexpr std::size_t unviewed_value_limit = std::size_t(1) << 24;

// `count` elements of `components` values each, starting at `offset` of a
// buffer view, `stride` bytes apart (0: packed). The sizes come from the file:
// every product and sum is checked, and the count is bounded by the bytes the
// view holds before anything is allocated.
template <typename T>
Result<std::vector<T>> read_run(const tinygltf::Model& document, int view_index, std::size_t offset,
                                std::size_t count, int components, int type, bool normalized, bool use_stride) {
    // Returned before the view is looked at, so an empty run succeeds even when its view index is
    // invalid.
    if (count == 0) return std::vector<T>{};
    if (view_index < 0 || std::size_t(view_index) >= document.bufferViews.size())
        return Error(fmt::format("gltf: buffer view {} does not exist", view_index));
    const auto& view = document.bufferViews[std::size_t(view_index)];
    if (view.buffer < 0 || std::size_t(view.buffer) >= document.buffers.size())
        return Error(fmt::format("gltf: buffer {} does not exist", view.buffer));
    const auto& buffer = document.buffers[std::size_t(view.buffer)].data;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(type));
    if (size <= 0) return Error(fmt::format("gltf: unknown component type {}", type));
    const std::size_t element = std::size_t(size) * std::size_t(components);
    // A stride below the element size is refused further down, before the division, so the divisor
    // is at least 1 and the view's bytes bound the count. Example: three float VEC3 at stride 16
    // have an element of 12 bytes and end at byte 44. In a view of 44 bytes (44 - 12) / 16 = 2
    // allows count - 1 = 2; in one of 43 bytes the quotient is 1 and the run is refused.
    const std::size_t stride = use_stride && view.byteStride != 0 ? view.byteStride : element;
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        return Error(fmt::format("gltf: buffer view {} lies outside its buffer", view_index));
    // The last element ends at offset + stride * (count - 1) + element, which
    // must not pass the view's end; compared by division so nothing wraps.
    if (offset > view.byteLength || element > view.byteLength - offset || stride < element ||
        count - 1 > (view.byteLength - offset - element) / stride)
        return Error(fmt::format("gltf: accessor of {} elements does not fit buffer view {} ({} bytes)", count,
                                 view_index, view.byteLength));
    const std::uint8_t* start = buffer.data() + view.byteOffset + offset;
    // The product cannot wrap: every component takes at least one byte, and the check above has
    // fitted all elements into the view.
    std::vector<T> values(count * std::size_t(components));
    // Values stored as the list holds them are copied whole.
    const bool same_layout = (std::is_same_v<T, float> && type == TINYGLTF_COMPONENT_TYPE_FLOAT) ||
                             (std::is_same_v<T, std::uint32_t> && type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT &&
                              !normalized);
    if (same_layout && stride == element) {
        std::memcpy(values.data(), start, values.size() * sizeof(T));
        return values;
    }
    for (std::size_t e = 0; e < count; ++e) {
        const std::uint8_t* at = start + e * stride;
        T* out = values.data() + e * std::size_t(components);
        // Same type but with gaps between the elements: each element is copied whole and the gap
        // skipped.
        if (same_layout) {
            std::memcpy(out, at, element);
            continue;
        }
        for (int c = 0; c < components; ++c)
            out[c] = converted<T>(at + std::size_t(c) * std::size_t(size), type, normalized);
    }
    return values;
}

template <typename T>
Result<std::vector<T>> read_accessor(const tinygltf::Model& document, int index) {
    if (index < 0 || std::size_t(index) >= document.accessors.size())
        return Error(fmt::format("gltf: accessor {} does not exist", index));
    const auto& accessor = document.accessors[std::size_t(index)];
    // The library answers an unknown type with a negative number, which must be refused before it
    // is cast to an unsigned size.
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
    if (components <= 0) return Error(fmt::format("gltf: accessor {} has an unknown type", index));
    Result<std::vector<T>> values = std::vector<T>{};
    if (accessor.bufferView >= 0) {
        values = read_run<T>(document, accessor.bufferView, accessor.byteOffset, accessor.count, components,
                             accessor.componentType, accessor.normalized, true);
    } else {
        // The limit counts values, not elements: for VEC3 it allows 16777216 / 3 = 5592405
        // elements. Dividing the limit avoids a product that could wrap.
        if (accessor.count > unviewed_value_limit / std::size_t(components))
            return Error(fmt::format("gltf: accessor {} without a buffer view asks for {} elements", index,
                                     accessor.count));
        values = std::vector<T>(accessor.count * std::size_t(components), T{});
    }
    // A failed base read ends here as well, so the code below can rely on `values` holding count ×
    // components entries.
    if (!values || !accessor.sparse.isSparse) return values;

    const auto& sparse = accessor.sparse;
    const std::size_t count = std::size_t(std::max(sparse.count, 0));
    if (count > accessor.count)
        return Error(fmt::format("gltf: accessor {} has more sparse values than elements", index));
    // Read as doubles, so that a negative or oversized index reaches the range check below as it
    // is instead of being clamped to a valid element. Sparse indices and values are packed, hence
    // no stride for either run.
    auto targets = read_run<double>(document, sparse.indices.bufferView, sparse.indices.byteOffset, count, 1,
                                    sparse.indices.componentType, false, false);
    if (!targets) return targets.error();
    auto replacements = read_run<T>(document, sparse.values.bufferView, sparse.values.byteOffset, count,
                                    components, accessor.componentType, accessor.normalized, false);
    if (!replacements) return replacements.error();
    for (std::size_t i = 0; i < count; ++i) {
        const double target = (*targets)[i];
        // Written as a negation so that a NaN, for which every comparison is false, is refused
        // too.
        if (!(target >= 0.0) || target >= double(accessor.count))
            return Error(fmt::format("gltf: sparse index {} outside accessor {}", target, index));
        const auto element = static_cast<std::size_t>(target);
        // Both positions are in values, not elements: with VEC3, the first replacement (i = 0) for
        // target 2 copies values 0 to 2 over values 6 to 8. If an element is named twice, the
        // later replacement stays.
        std::copy_n(replacements->begin() + std::ptrdiff_t(i * std::size_t(components)), components,
                    values->begin() + std::ptrdiff_t(element * std::size_t(components)));
    }
    return values;
}

}  // namespace

// Gives 0 for an accessor that does not exist, and the library's negative answer for an unknown
// type, so a caller should test for a positive count.
int component_count(const tinygltf::Model& document, int accessor) {
    if (accessor < 0 || std::size_t(accessor) >= document.accessors.size()) return 0;
    return tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(document.accessors[std::size_t(accessor)].type));
}

Result<std::vector<float>> read_floats(const tinygltf::Model& document, int accessor) {
    return read_accessor<float>(document, accessor);
}

Result<std::vector<std::uint32_t>> read_uints(const tinygltf::Model& document, int accessor) {
    // The index is checked here just to look at the component type; a bad one falls through to
    // read_accessor, which reports it.
    if (accessor >= 0 && std::size_t(accessor) < document.accessors.size()) {
        const int type = document.accessors[std::size_t(accessor)].componentType;
        if (type == TINYGLTF_COMPONENT_TYPE_FLOAT || type == TINYGLTF_COMPONENT_TYPE_DOUBLE)
            return Error(fmt::format("gltf: accessor {} holds no integers", accessor));
    }
    return read_accessor<std::uint32_t>(document, accessor);
}

}  // namespace tavik::gltf
