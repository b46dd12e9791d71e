/*
 * Translates the GPU layer's own enums into the constants and transfer layouts OpenGL takes. Each
 * function is a pure switch without a default case, so a compiler can warn when a new enumerator
 * has no mapping. A value outside the enum falls out of the switch and ends in fatal().
 */
#include "rendering/gpu/gl_enums.hpp"

#include "helper/fatal.hpp"

namespace tavik::gpu::gl {

// The format the driver stores texels in. Texture views and storage image bindings take it from
// here too, so they agree with each other.
GLenum internal_format(TextureFormat format) {
    switch (format) {
        case TextureFormat::Rgba8Unorm: return GL_RGBA8;
        case TextureFormat::Rgba8UnormSrgb: return GL_SRGB8_ALPHA8;
        case TextureFormat::Bgra8Unorm: return GL_RGBA8;  // byte order is a matter of the transfer
        case TextureFormat::R8Unorm: return GL_R8;
        case TextureFormat::R32Float: return GL_R32F;
        case TextureFormat::Rgba16Float: return GL_RGBA16F;
        case TextureFormat::Rgba32Float: return GL_RGBA32F;
        case TextureFormat::Depth32Float: return GL_DEPTH_COMPONENT32F;
    }
    fatal("gpu: unknown texture format");
}

// Describes texels in CPU memory, not in the texture. For Bgra8Unorm the driver reorders the
// channels on the way into RGBA storage; the sRGB format shares the layout of the linear one
// because the encoding belongs to the internal format.
PixelTransfer upload_layout(TextureFormat format) {
    switch (format) {
        case TextureFormat::Rgba8Unorm:
        case TextureFormat::Rgba8UnormSrgb: return {GL_RGBA, GL_UNSIGNED_BYTE};
        case TextureFormat::Bgra8Unorm: return {GL_BGRA, GL_UNSIGNED_BYTE};
        case TextureFormat::R8Unorm: return {GL_RED, GL_UNSIGNED_BYTE};
        case TextureFormat::R32Float: return {GL_RED, GL_FLOAT};
        // Four half floats, 8 bytes a texel, against 16 for Rgba32Float below.
        case TextureFormat::Rgba16Float: return {GL_RGBA, GL_HALF_FLOAT};
        case TextureFormat::Rgba32Float: return {GL_RGBA, GL_FLOAT};
        case TextureFormat::Depth32Float: return {GL_DEPTH_COMPONENT, GL_FLOAT};
    }
    fatal("gpu: unknown texture format");
}

// The incoming value stands on the left: Less passes when the new depth is smaller than the stored
// one.
GLenum compare_function(CompareFunction compare) {
    switch (compare) {
        case CompareFunction::Never: return GL_NEVER;
        case CompareFunction::Less: return GL_LESS;
        case CompareFunction::Equal: return GL_EQUAL;
        case CompareFunction::LessEqual: return GL_LEQUAL;
        case CompareFunction::Greater: return GL_GREATER;
        case CompareFunction::NotEqual: return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual: return GL_GEQUAL;
        case CompareFunction::Always: return GL_ALWAYS;
    }
    fatal("gpu: unknown compare function");
}

// Src and Dst are the colours channel by channel, the alpha variants one factor for all channels.
// SrcAlpha with OneMinusSrcAlpha at alpha 0.25 mixes 0.25 of the source with 0.75 of the
// destination.
GLenum blend_factor(BlendFactor factor) {
    switch (factor) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::Src: return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrc: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::Dst: return GL_DST_COLOR;
        case BlendFactor::OneMinusDst: return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    }
    fatal("gpu: unknown blend factor");
}

// Subtract takes the destination from the source, ReverseSubtract the source from the destination:
// weighted values 0.75 and 0.25 give 0.5 and -0.5. Min and Max compare the unweighted values, so
// the blend factors have no effect.
GLenum blend_operation(BlendOperation operation) {
    switch (operation) {
        case BlendOperation::Add: return GL_FUNC_ADD;
        case BlendOperation::Subtract: return GL_FUNC_SUBTRACT;
        case BlendOperation::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOperation::Min: return GL_MIN;
        case BlendOperation::Max: return GL_MAX;
    }
    fatal("gpu: unknown blend operation");
}

// Six vertices make 3 lines as a list and 5 as a strip, or 2 triangles as a list and 4 as a strip.
GLenum topology(PrimitiveTopology topology) {
    switch (topology) {
        case PrimitiveTopology::PointList: return GL_POINTS;
        case PrimitiveTopology::LineList: return GL_LINES;
        case PrimitiveTopology::LineStrip: return GL_LINE_STRIP;
        case PrimitiveTopology::TriangleList: return GL_TRIANGLES;
        case PrimitiveTopology::TriangleStrip: return GL_TRIANGLE_STRIP;
    }
    fatal("gpu: unknown topology");
}

// For a coordinate of 1.25, ClampToEdge reads the edge texel, Repeat reads at 0.25 and
// MirrorRepeat at 0.75.
GLenum address_mode(AddressMode mode) {
    switch (mode) {
        case AddressMode::ClampToEdge: return GL_CLAMP_TO_EDGE;
        case AddressMode::Repeat: return GL_REPEAT;
        case AddressMode::MirrorRepeat: return GL_MIRRORED_REPEAT;
    }
    fatal("gpu: unknown address mode");
}

// The first flag marks attributes the shader reads as integers, the second those scaled from the
// integer range to 0..1.
AttributeFormat attribute_format(VertexFormat format) {
    switch (format) {
        case VertexFormat::Float32: return {1, GL_FLOAT, false, false};
        case VertexFormat::Float32x2: return {2, GL_FLOAT, false, false};
        case VertexFormat::Float32x3: return {3, GL_FLOAT, false, false};
        case VertexFormat::Float32x4: return {4, GL_FLOAT, false, false};
        case VertexFormat::Uint32: return {1, GL_UNSIGNED_INT, true, false};
        case VertexFormat::Uint32x4: return {4, GL_UNSIGNED_INT, true, false};
        // Four bytes arrive in the shader as four floats: a byte of 51 becomes 51 / 255 = 0.2.
        case VertexFormat::Unorm8x4: return {4, GL_UNSIGNED_BYTE, false, true};
    }
    fatal("gpu: unknown vertex format");
}

}  // namespace tavik::gpu::gl
