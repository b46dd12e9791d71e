#pragma once
// The bind groups of scene geometry besides the material's: the
// light/camera/scene group and the skeleton-and-morph group, each entry at the
// driver binding point its shaders declare (binding_points.hpp).

#include <string>

#include "rendering/gpu/device.hpp"

namespace tavik {

struct LightCameraSceneResources {
    gpu::BufferHandle camera;         // CameraUniform
    gpu::BufferHandle scene;          // SceneUniform
    gpu::BufferHandle lights;         // LightUniform records
    gpu::BufferHandle lights_amount;  // LightsAmountUniform
    gpu::BufferHandle shading;        // fragment-only renderer values
    gpu::BufferHandle shadow_views;   // a matrix per atlas layer
    gpu::TextureHandle shadow_atlas;  // depth, 2D array
    gpu::SamplerHandle shadow_sampler;  // comparison sampler
    gpu::TextureHandle ssao;          // R8 or R32 float, 2D
};

struct SkeletonMorphResources {
    gpu::BufferHandle joints;         // the skeleton record; only its joint matrices are bound
    gpu::BufferHandle morph_weights;  // the morph target weights record
    gpu::TextureHandle morph_targets; // Rgba32Float, 2D array
};

// "OWNER light_camera_scene_bind_group". Absent resources are left unbound.
gpu::BindGroupHandle create_light_cam_scene_bind_group(gpu::Device& device, const std::string& owner,
                                                       const LightCameraSceneResources& resources);
// "OWNER skeleton_morph_bind_group".
gpu::BindGroupHandle create_skeleton_morph_bind_group(gpu::Device& device, const std::string& owner,
                                                      const SkeletonMorphResources& resources);

}  // namespace tavik
