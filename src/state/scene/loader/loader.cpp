#include "state/scene/loader/loader.hpp"

#include <cstring>
#include <span>

#include "helper/console_log.hpp"

namespace tavik::gltf {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::loader::loader";
constexpr std::size_t vec3_size = 3 * sizeof(float);

// The bytes of a buffer view from `offset` on, or none when the view or its
// buffer is out of range.
std::optional<std::span<const unsigned char>> view_bytes(const tinygltf::Model& model, int view_index,
                                                         std::size_t offset) {
    if (view_index < 0 || static_cast<std::size_t>(view_index) >= model.bufferViews.size()) return std::nullopt;
    const tinygltf::BufferView& view = model.bufferViews[view_index];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) return std::nullopt;
    const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) return std::nullopt;
    if (offset > view.byteLength) return std::nullopt;
    return std::span<const unsigned char>(data.data() + view.byteOffset + offset, view.byteLength - offset);
}

// `count` elements of `element_size` bytes, `stride` apart, must fit.
bool fits(std::span<const unsigned char> bytes, std::size_t count, std::size_t stride, std::size_t element_size) {
    if (count == 0) return true;
    if (stride < element_size) return false;
    if (count - 1 > (bytes.size() - std::min(bytes.size(), element_size)) / stride) return false;
    return (count - 1) * stride + element_size <= bytes.size();
}

glm::vec3 vec3_at(std::span<const unsigned char> bytes, std::size_t offset) {
    float xyz[3];
    std::memcpy(xyz, bytes.data() + offset, vec3_size);
    return {xyz[0], xyz[1], xyz[2]};
}

std::optional<std::vector<std::uint32_t>> read_sparse_indices(const tinygltf::Model& model,
                                                              const tinygltf::Accessor& accessor) {
    const auto& sparse = accessor.sparse.indices;
    std::size_t size = 0;
    switch (sparse.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
        default: return std::nullopt;
    }
    if (sparse.byteOffset < 0 || accessor.sparse.count < 0) return std::nullopt;
    auto bytes = view_bytes(model, sparse.bufferView, static_cast<std::size_t>(sparse.byteOffset));
    std::size_t count = static_cast<std::size_t>(accessor.sparse.count);
    if (!bytes || !fits(*bytes, count, size, size)) return std::nullopt;
    std::vector<std::uint32_t> indices(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t value = 0;
        for (std::size_t b = 0; b < size; ++b) value |= static_cast<std::uint32_t>((*bytes)[i * size + b]) << (8 * b);
        indices[i] = value;
    }
    return indices;
}

}  // namespace

std::vector<NodeItem> nodes_with_json_index(const std::vector<NodeItem>& nodes, std::uint64_t index) {
    std::vector<NodeItem> found;
    for (const auto& item : nodes) {
        const auto* value = item.read()->extras.get<USize>(json_index_key);
        if (value && value->value == index) found.push_back(item);
    }
    return found;
}

std::vector<std::string> json_string_list(const tinygltf::Value& array) {
    std::vector<std::string> texts;
    if (!array.IsArray()) return texts;
    for (std::size_t i = 0; i < array.ArrayLen(); ++i) {
        const tinygltf::Value& element = array.Get(static_cast<int>(i));
        if (element.IsString())
            texts.push_back(element.Get<std::string>());
        else
            log_warning(log_target, "gltf: morph target name {} is not a text, skipped", i);
    }
    return texts;
}

std::optional<std::vector<glm::vec3>> read_vec3_accessor(const tinygltf::Model& model, int accessor_index) {
    if (accessor_index < 0 || static_cast<std::size_t>(accessor_index) >= model.accessors.size()) return std::nullopt;
    const tinygltf::Accessor& accessor = model.accessors[accessor_index];
    if (accessor.type != TINYGLTF_TYPE_VEC3 || accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        accessor.normalized)
        return std::nullopt;

    // Without a buffer view the values start as zeros (sparse values may follow).
    std::vector<glm::vec3> values(accessor.count, glm::vec3(0.0f));
    if (accessor.bufferView >= 0) {
        auto bytes = view_bytes(model, accessor.bufferView, accessor.byteOffset);
        if (!bytes) return std::nullopt;
        int stride = accessor.ByteStride(model.bufferViews[accessor.bufferView]);
        if (stride <= 0 || !fits(*bytes, accessor.count, static_cast<std::size_t>(stride), vec3_size))
            return std::nullopt;
        for (std::size_t i = 0; i < accessor.count; ++i) values[i] = vec3_at(*bytes, i * static_cast<std::size_t>(stride));
    }

    if (accessor.sparse.isSparse) {
        auto indices = read_sparse_indices(model, accessor);
        if (!indices || accessor.sparse.values.byteOffset < 0) return std::nullopt;
        auto bytes = view_bytes(model, accessor.sparse.values.bufferView,
                                static_cast<std::size_t>(accessor.sparse.values.byteOffset));
        if (!bytes || !fits(*bytes, indices->size(), vec3_size, vec3_size)) return std::nullopt;
        for (std::size_t i = 0; i < indices->size(); ++i) {
            if ((*indices)[i] >= values.size()) return std::nullopt;
            values[(*indices)[i]] = vec3_at(*bytes, i * vec3_size);
        }
    }
    return values;
}

std::optional<MorphTargetDisplacements> read_morph_target(const tinygltf::Model& model,
                                                          const std::map<std::string, int>& target) {
    MorphTargetDisplacements read;
    const std::pair<const char*, std::vector<glm::vec3>*> attributes[] = {
        {"POSITION", &read.positions}, {"NORMAL", &read.normals}, {"TANGENT", &read.tangents}};
    for (const auto& [name, list] : attributes) {
        auto it = target.find(name);
        if (it == target.end()) continue;
        auto values = read_vec3_accessor(model, it->second);
        if (!values) return std::nullopt;
        *list = std::move(*values);
    }
    return read;
}

}  // namespace tavik::gltf
