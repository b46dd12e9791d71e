/*
 * Loads glb bytes with tinygltf and copies accessor data out as plain vectors, so tests can look
 * at written files through a separate reader. The define must stand before the include, because
 * tinygltf puts its function bodies into the source file that sets it.
 */
#define TINYGLTF_IMPLEMENTATION
#include "converter/glb/gltf_reader.hpp"

namespace dravon_converter::testing {

namespace {

// Reports success and keeps the bytes as they are, so image->image holds an encoded file and not
// pixels.
bool keep_encoded(gltf::Image* image, int, std::string*, std::string*, int, int, const unsigned char* bytes, int size,
                  void*) {
    image->image.assign(bytes, bytes + size);
    return true;
}

// T must match the accessor's component type, and byteStride is not looked at, so elements must be
// tightly packed. An index outside its list throws from at().
template <typename T>
std::vector<T> accessor_values(const gltf::Model& model, int index) {
    const gltf::Accessor& accessor = model.accessors.at(index);
    const gltf::BufferView& view = model.bufferViews.at(accessor.bufferView);
    const gltf::Buffer& buffer = model.buffers.at(view.buffer);
    const std::size_t components = static_cast<std::size_t>(gltf::GetNumComponentsInType(accessor.type));
    std::vector<T> values(accessor.count * components);
    std::memcpy(values.data(), buffer.data.data() + view.byteOffset + accessor.byteOffset, values.size() * sizeof(T));
    return values;
}

}  // namespace

ParsedGlb parse_glb(const std::vector<std::uint8_t>& bytes) {
    ParsedGlb parsed;
    gltf::TinyGLTF loader;
    loader.SetImageLoader(&keep_encoded, nullptr);
    parsed.ok = loader.LoadBinaryFromMemory(&parsed.model, &parsed.error, &parsed.warning, bytes.data(),
                                            static_cast<unsigned int>(bytes.size()));
    return parsed;
}

std::vector<float> accessor_floats(const gltf::Model& model, int accessor) {
    return accessor_values<float>(model, accessor);
}

std::vector<std::uint32_t> accessor_indices(const gltf::Model& model, int accessor) {
    return accessor_values<std::uint32_t>(model, accessor);
}

}  // namespace dravon_converter::testing
