#pragma once
// Plain descriptions of GPU objects. Everything here is a value: a pipeline's
// whole fixed-function state is a RenderPipelineDesc that can be copied,
// compared and rebuilt from, and the device turns it into driver state.
//
// Conventions follow the usual modern-API ones the renderer is written for:
// framebuffer y points down (row 0 is the top row), clip depth is 0..1.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "rendering/gpu/handles.hpp"

namespace tavik::gpu {

enum class TextureFormat : std::uint8_t {
    Rgba8Unorm,
    Rgba8UnormSrgb,
    Bgra8Unorm,
    R8Unorm,
    R32Float,
    Rgba16Float,
    Rgba32Float,
    Depth32Float,
};

const char* format_name(TextureFormat format);
bool is_depth_format(TextureFormat format);
std::uint32_t bytes_per_texel(TextureFormat format);

// Bit sets: combine with |.
enum class TextureUsage : std::uint32_t {
    CopySrc = 1,
    CopyDst = 2,
    TextureBinding = 4,
    StorageBinding = 8,
    RenderAttachment = 16,
};
enum class BufferUsage : std::uint32_t {
    MapRead = 1,
    CopySrc = 4,
    CopyDst = 8,
    Index = 16,
    Vertex = 32,
    Uniform = 64,
    Storage = 128,
    Indirect = 256,
    QueryResolve = 512,
};

template <typename E>
constexpr E operator|(E a, E b)
    requires(std::is_same_v<E, TextureUsage> || std::is_same_v<E, BufferUsage>)
{
    return static_cast<E>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
template <typename E>
constexpr bool has_flag(E set, E flag)
    requires(std::is_same_v<E, TextureUsage> || std::is_same_v<E, BufferUsage>)
{
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

enum class TextureDimension : std::uint8_t { D2, D2Array };

struct TextureDesc {
    std::string label{};
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t layers = 1;  // array layers; 1 for a plain 2D texture
    std::uint32_t mip_levels = 1;
    std::uint32_t sample_count = 1;
    TextureDimension dimension = TextureDimension::D2;
    TextureFormat format = TextureFormat::Rgba8Unorm;
    TextureUsage usage = TextureUsage::TextureBinding;
};

struct BufferDesc {
    std::string label{};
    std::uint64_t size = 0;
    BufferUsage usage = BufferUsage::Uniform;
};

enum class FilterMode : std::uint8_t { Nearest, Linear };
enum class AddressMode : std::uint8_t { ClampToEdge, Repeat, MirrorRepeat };
enum class CompareFunction : std::uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

struct SamplerDesc {
    std::string label{};
    AddressMode address_u = AddressMode::ClampToEdge;
    AddressMode address_v = AddressMode::ClampToEdge;
    AddressMode address_w = AddressMode::ClampToEdge;
    FilterMode mag_filter = FilterMode::Nearest;
    FilterMode min_filter = FilterMode::Nearest;
    FilterMode mipmap_filter = FilterMode::Nearest;
    std::optional<CompareFunction> compare{};  // set for shadow (comparison) samplers

    bool operator==(const SamplerDesc&) const = default;
};

// A shader module is GLSL 450 text holding one or more entry points; each stage
// is compiled from it with the entry point renamed to main (see shader_text.hpp).
struct ShaderModuleDesc {
    std::string label{};
    std::string text{};
};

enum class VertexFormat : std::uint8_t { Float32, Float32x2, Float32x3, Float32x4, Uint32, Uint32x4, Unorm8x4 };
enum class VertexStepMode : std::uint8_t { Vertex, Instance };

struct VertexAttribute {
    VertexFormat format = VertexFormat::Float32x3;
    std::uint32_t offset = 0;
    std::uint32_t location = 0;
};

struct VertexBufferLayout {
    std::uint32_t stride = 0;
    VertexStepMode step_mode = VertexStepMode::Vertex;
    std::vector<VertexAttribute> attributes{};
};

enum class PrimitiveTopology : std::uint8_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip };
enum class FrontFace : std::uint8_t { Ccw, Cw };
enum class CullMode : std::uint8_t { None, Front, Back };
enum class PolygonMode : std::uint8_t { Fill, Line, Point };
enum class IndexFormat : std::uint8_t { Uint16, Uint32 };

struct PrimitiveState {
    PrimitiveTopology topology = PrimitiveTopology::TriangleList;
    FrontFace front_face = FrontFace::Ccw;
    CullMode cull_mode = CullMode::None;
    PolygonMode polygon_mode = PolygonMode::Fill;
};

enum class BlendFactor : std::uint8_t { Zero, One, Src, OneMinusSrc, SrcAlpha, OneMinusSrcAlpha, Dst, OneMinusDst, DstAlpha, OneMinusDstAlpha };
enum class BlendOperation : std::uint8_t { Add, Subtract, ReverseSubtract, Min, Max };

struct BlendComponent {
    BlendFactor src_factor = BlendFactor::One;
    BlendFactor dst_factor = BlendFactor::Zero;
    BlendOperation operation = BlendOperation::Add;
};

struct BlendState {
    BlendComponent color{};
    BlendComponent alpha{};

    // For sources whose colour is already multiplied by their alpha.
    static BlendState premultiplied_alpha_blending();
};

inline constexpr std::uint8_t color_write_all = 0xF;

struct ColorTargetState {
    TextureFormat format = TextureFormat::Rgba8Unorm;
    std::optional<BlendState> blend{};
    std::uint8_t write_mask = color_write_all;  // bits: 1 red, 2 green, 4 blue, 8 alpha
};

struct DepthBiasState {
    std::int32_t constant = 0;
    float slope_scale = 0.0f;
    float clamp = 0.0f;
};

struct DepthStencilState {
    TextureFormat format = TextureFormat::Depth32Float;
    bool depth_write_enabled = true;
    CompareFunction depth_compare = CompareFunction::Less;
    DepthBiasState bias{};
};

// A pipeline-overridable constant; the stage sees it as a #define.
struct PipelineConstant {
    std::string name{};
    double value = 0.0;
};

struct ShaderStage {
    ShaderHandle module{};
    std::string entry_point{};
    std::vector<PipelineConstant> constants{};
};

struct RenderPipelineDesc {
    std::string label{};
    ShaderStage vertex{};
    std::vector<VertexBufferLayout> buffers{};
    std::optional<ShaderStage> fragment{};  // absent: depth-only pipeline
    std::vector<ColorTargetState> targets{};
    PrimitiveState primitive{};
    std::optional<DepthStencilState> depth_stencil{};
    std::uint32_t sample_count = 1;
};

// Bind groups: each entry names the binding point that the shader declares with
// layout(binding = N). Uniform and storage buffers and textures use separate
// binding spaces, as in GLSL.
enum class BufferBindingType : std::uint8_t { Uniform, Storage };

struct BufferBinding {
    BufferHandle buffer{};
    std::uint64_t offset = 0;
    std::uint64_t size = 0;  // 0: to the end of the buffer
    BufferBindingType type = BufferBindingType::Uniform;
    bool has_dynamic_offset = false;
};

// A texture with the sampler it is read through (a GLSL sampler2D at the unit).
struct TextureBinding {
    TextureHandle texture{};
    SamplerHandle sampler{};  // empty: the texture is only fetched with texelFetch
};

// One mip level of a texture as a GLSL image (image2D) at the image unit.
enum class StorageAccess : std::uint8_t { ReadOnly, WriteOnly, ReadWrite };
struct StorageTextureBinding {
    TextureHandle texture{};
    std::uint32_t mip_level = 0;
    StorageAccess access = StorageAccess::WriteOnly;
};

struct BindGroupEntry {
    std::uint32_t binding = 0;
    std::variant<BufferBinding, TextureBinding, StorageTextureBinding> resource{};
};

struct BindGroupDesc {
    std::string label{};
    std::vector<BindGroupEntry> entries{};
};

struct Color {
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
};

enum class LoadOp : std::uint8_t { Clear, Load };
enum class StoreOp : std::uint8_t { Store, Discard };

struct ColorAttachment {
    TextureHandle view{};
    std::uint32_t layer = 0;       // of an array texture
    TextureHandle resolve_target{};  // multisampled view resolved into this at the end of the pass
    LoadOp load = LoadOp::Clear;
    StoreOp store = StoreOp::Store;
    Color clear_value{};
};

struct DepthAttachment {
    TextureHandle view{};
    std::uint32_t layer = 0;  // of an array texture
    LoadOp load = LoadOp::Clear;
    StoreOp store = StoreOp::Store;
    float clear_value = 1.0f;
};

// Timestamps (nanoseconds) written into a query set at the begin and the end of a pass.
struct PassTimestampWrites {
    QuerySetHandle query_set{};
    std::optional<std::uint32_t> beginning_index{};
    std::optional<std::uint32_t> end_index{};
};

struct RenderPassDesc {
    std::string label{};
    std::vector<ColorAttachment> color_attachments{};
    std::optional<DepthAttachment> depth_attachment{};
    std::optional<PassTimestampWrites> timestamp_writes{};
};

struct ComputePipelineDesc {
    std::string label{};
    ShaderStage compute{};
};

struct ComputePassDesc {
    std::string label{};
    std::optional<PassTimestampWrites> timestamp_writes{};
};

// A view of some mip levels and layers of a texture, sampled or bound as its own texture.
struct TextureViewDesc {
    std::string label{};
    std::uint32_t base_mip_level = 0;
    std::uint32_t mip_level_count = 1;
    std::uint32_t base_array_layer = 0;
    std::uint32_t array_layer_count = 1;
    std::optional<TextureDimension> dimension{};  // default: the texture's own
};

}  // namespace tavik::gpu
