#pragma once
// The wire formats between the scene's vertex and instance buffers and the
// scene-geometry shaders (depth, colour, shadow): buffer 0 holds one
// VertexRecord per vertex, buffer 1 one InstanceRecord per drawn instance.

#include <cstdint>
#include <vector>

#include "rendering/gpu/types.hpp"

namespace tavik {

struct VertexRecord {
    float position[3]{};                       // location 0
    float color[4]{1.0f, 1.0f, 1.0f, 1.0f};    // location 1: vertex colour, linear rgba
    float tangent[4]{1.0f, 0.0f, 0.0f, 1.0f};  // location 2: xyz, w the bitangent's sign
    float normal[3]{0.0f, 1.0f, 0.0f};         // location 3
    float uv0[3]{};                            // location 4: u, v, 0
    float uv1[3]{};                            // location 5: u, v, 0
    std::uint32_t joints[4]{};                 // location 6
    float weights[4]{};                        // location 7
    float custom[4]{};                         // location 8: free per-vertex data for custom shading
};
static_assert(sizeof(VertexRecord) == 128);

struct InstanceRecord {
    float world[16]{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // locations 9 to 12, column order
    float color[3]{1.0f, 1.0f, 1.0f};  // location 13 xyz: multiplies the material's colours
    float alpha = 1.0f;                // location 13 w: multiplies the material's alpha
    float highlight = 0.0f;            // location 14: above 0 shows the highlight colour
    float locked = 0.0f;               // location 15: above 0 shows the locked colour
};
static_assert(sizeof(InstanceRecord) == 88);

// The two vertex buffer layouts of every scene-geometry pipeline.
std::vector<gpu::VertexBufferLayout> scene_vertex_buffers();

}  // namespace tavik
