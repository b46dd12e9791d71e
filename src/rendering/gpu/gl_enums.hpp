#pragma once
// Translation of the GPU layer's plain enums into OpenGL names (driver internal).

#include <epoxy/gl.h>

#include "rendering/gpu/types.hpp"

namespace tavik::gpu::gl {

struct PixelTransfer {
    GLenum format;
    GLenum type;
};

GLenum internal_format(TextureFormat format);
// The client-side layout of texel data for uploads.
PixelTransfer upload_layout(TextureFormat format);
GLenum compare_function(CompareFunction compare);
GLenum blend_factor(BlendFactor factor);
GLenum blend_operation(BlendOperation operation);
GLenum topology(PrimitiveTopology topology);
GLenum address_mode(AddressMode mode);

struct AttributeFormat {
    GLint components;
    GLenum type;
    bool integer;
    bool normalized;
};
AttributeFormat attribute_format(VertexFormat format);

}  // namespace tavik::gpu::gl
