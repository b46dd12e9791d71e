/*
 * Builds the two geometry bind groups by collecting an entry for each resource whose handle is
 * set, then creating the group from that list. The owner's name only goes into the label, and the
 * binding numbers come from the shared table, so they must match the shaders.
 */
#include "rendering/bind_groups.hpp"

#include "rendering/binding_points.hpp"
#include "rendering/shader_limits.hpp"

namespace tavik {

namespace {

void add_buffer(gpu::BindGroupDesc& desc, std::uint32_t binding, gpu::BufferHandle buffer, std::uint64_t size = 0) {
    // A null handle adds no entry, so callers can pass optional resources unchecked.
    if (buffer) desc.entries.push_back({binding, gpu::BufferBinding{buffer, 0, size}});
}

void add_texture(gpu::BindGroupDesc& desc, std::uint32_t binding, gpu::TextureHandle texture,
                 gpu::SamplerHandle sampler = {}) {
    // The sampler travels with its texture: without the texture it is not bound either.
    if (texture) desc.entries.push_back({binding, gpu::TextureBinding{texture, sampler}});
}

}  // namespace

gpu::BindGroupHandle create_light_cam_scene_bind_group(gpu::Device& device, const std::string& owner,
                                                       const LightCameraSceneResources& r) {
    gpu::BindGroupDesc desc{owner + " light_camera_scene_bind_group", {}};
    add_buffer(desc, binding::camera, r.camera);
    add_buffer(desc, binding::scene, r.scene);
    add_buffer(desc, binding::lights, r.lights);
    add_buffer(desc, binding::lights_amount, r.lights_amount);
    add_buffer(desc, binding::shading, r.shading);
    add_buffer(desc, binding::shadow_views, r.shadow_views);
    add_texture(desc, binding::shadow_atlas, r.shadow_atlas, r.shadow_sampler);
    add_texture(desc, binding::ssao, r.ssao);
    return device.create_bind_group(desc);
}

// Joints are bound from offset 0 for max_joints matrices of 64 bytes, a 4x4 of 4-byte floats; the
// product is widened to 64 bits before multiplying.
gpu::BindGroupHandle create_skeleton_morph_bind_group(gpu::Device& device, const std::string& owner,
                                                      const SkeletonMorphResources& r) {
    gpu::BindGroupDesc desc{owner + " skeleton_morph_bind_group", {}};
    // The joint count after the matrices is not part of the shaders' block.
    add_buffer(desc, binding::joints, r.joints, std::uint64_t{max_joints} * 64);
    add_buffer(desc, binding::morph_weights, r.morph_weights);
    add_texture(desc, binding::morph_targets, r.morph_targets);
    return device.create_bind_group(desc);
}

}  // namespace tavik
