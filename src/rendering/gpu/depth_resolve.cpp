// The built-in resolve of multisampled depth: a full-screen triangle whose
// fragments write the mean of the samples at their pixel as their depth.

#include <fmt/format.h>

#include "helper/fatal.hpp"
#include "rendering/gpu/device.hpp"

namespace tavik::gpu {

namespace {

// The corners (-1,-3), (3,1) and (-1,1) enclose the whole clip square from -1 to 1, and
// gl_VertexID picks them, so no vertex buffer is needed. Samples of 0.2, 0.4, 0.6 and 0.8 give a
// depth of 0.5.
constexpr const char* depth_resolve_shader = R"(#version 450
#ifdef VERTEX_SHADER
void vs_main() {
    const vec2 corners[3] = vec2[3](vec2(-1.0, -3.0), vec2(3.0, 1.0), vec2(-1.0, 1.0));
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
#endif
#ifdef FRAGMENT_SHADER
layout(binding = 0) uniform sampler2DMS depth_samples;
void fs_main() {
    const ivec2 pixel = ivec2(gl_FragCoord.xy);
    const int count = textureSamples(depth_samples);
    float sum = 0.0;
    for (int i = 0; i < count; ++i) sum += texelFetch(depth_samples, pixel, i).r;
    gl_FragDepth = sum / float(count);
}
#endif
)";

}  // namespace

TextureHandle Device::resolve_depth(TextureHandle multisampled) {
    // Copied, so that it does not depend on textures_ while create_texture adds an entry to it.
    const TextureDesc source = texture(multisampled).desc;
    if (source.dimension != TextureDimension::D2)
        fatal(fmt::format("gpu: '{}': only 2D multisampled depth can be resolved", source.label));

    TextureDesc desc;
    desc.label = "Resolved Texture";
    desc.width = source.width;
    desc.height = source.height;
    desc.format = source.format;
    desc.usage = TextureUsage::CopySrc | TextureUsage::RenderAttachment;
    const TextureHandle resolved = create_texture(desc);

    const BindGroupHandle group = create_bind_group({"Depth Resolve BG", {{0, TextureBinding{multisampled, {}}}}});
    const ShaderHandle module = create_shader_module({"../../resources/shader/depth_resolve.glsl", depth_resolve_shader});
    RenderPipelineDesc pipeline_desc;
    pipeline_desc.label = "Depth Resolve Pipeline";
    pipeline_desc.vertex = {module, "vs_main", {}};
    pipeline_desc.fragment = ShaderStage{module, "fs_main", {}};
    // GL writes depth only while the depth test is on, so the test stays on with Always: the mean
    // then replaces the cleared 0.0 whatever its value.
    pipeline_desc.depth_stencil = DepthStencilState{source.format, true, CompareFunction::Always, {}};
    auto pipeline = create_render_pipeline(pipeline_desc);
    if (!pipeline) fatal("gpu: the built-in depth resolve does not build: " + pipeline.error().to_string());

    DepthAttachment depth;
    depth.view = resolved;
    depth.clear_value = 0.0f;
    {
        // The inner scope ends the pass before the pipeline, module and bind group it uses are
        // destroyed.
        RenderPass pass = begin_render_pass({.label = "Resolve RenderPass", .depth_attachment = depth});
        pass.set_pipeline(*pipeline);
        pass.set_bind_group(0, group);
        pass.draw(3);
    }
    // Unless another pipeline shares this shader text, its program goes too, and the next call
    // compiles it again. The resolved texture is left for the caller to destroy.
    destroy(*pipeline);
    destroy(module);
    destroy(group);
    return resolved;
}

}  // namespace tavik::gpu
