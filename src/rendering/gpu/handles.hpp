#pragma once
// Typed handles of GPU objects. A handle is an index into the device's tables;
// 0 is "no object", so a default-constructed handle is never valid. The tag
// type keeps a texture handle from being passed where a buffer is expected.

#include <cstdint>
#include <functional>

namespace tavik::gpu {

template <typename Tag>
struct Handle {
    std::uint32_t id = 0;

    bool valid() const { return id != 0; }
    explicit operator bool() const { return valid(); }
    friend bool operator==(Handle a, Handle b) { return a.id == b.id; }
};

using BufferHandle = Handle<struct BufferTag>;
using TextureHandle = Handle<struct TextureTag>;
using SamplerHandle = Handle<struct SamplerTag>;
using ShaderHandle = Handle<struct ShaderTag>;
using PipelineHandle = Handle<struct PipelineTag>;
using BindGroupHandle = Handle<struct BindGroupTag>;
using ComputePipelineHandle = Handle<struct ComputePipelineTag>;
using QuerySetHandle = Handle<struct QuerySetTag>;

}  // namespace tavik::gpu

template <typename Tag>
struct std::hash<tavik::gpu::Handle<Tag>> {
    std::size_t operator()(tavik::gpu::Handle<Tag> h) const noexcept { return std::hash<std::uint32_t>{}(h.id); }
};
