/*
 * Tells the pipeline how to read both records: the stride and step rate of each buffer, and the
 * format, byte offset and shader location of each attribute.
 */
#include "rendering/vertex_layout.hpp"

#include <cstddef>

namespace tavik {

std::vector<gpu::VertexBufferLayout> scene_vertex_buffers() {
    using gpu::VertexFormat;
    gpu::VertexBufferLayout vertices{sizeof(VertexRecord), gpu::VertexStepMode::Vertex, {
        {VertexFormat::Float32x3, offsetof(VertexRecord, position), 0},
        {VertexFormat::Float32x4, offsetof(VertexRecord, color), 1},
        {VertexFormat::Float32x4, offsetof(VertexRecord, tangent), 2},
        {VertexFormat::Float32x3, offsetof(VertexRecord, normal), 3},
        {VertexFormat::Float32x3, offsetof(VertexRecord, uv0), 4},
        {VertexFormat::Float32x3, offsetof(VertexRecord, uv1), 5},
        {VertexFormat::Uint32x4, offsetof(VertexRecord, joints), 6},
        {VertexFormat::Float32x4, offsetof(VertexRecord, weights), 7},
        {VertexFormat::Float32x4, offsetof(VertexRecord, custom), 8},
    }};
    // An attribute holds at most four components, so the matrix goes in as four 16-byte columns.
    // The colour attribute reads four floats from a three-float field, so alpha must stay directly
    // behind it.
    gpu::VertexBufferLayout instances{sizeof(InstanceRecord), gpu::VertexStepMode::Instance, {
        {VertexFormat::Float32x4, 0, 9},
        {VertexFormat::Float32x4, 16, 10},
        {VertexFormat::Float32x4, 32, 11},
        {VertexFormat::Float32x4, 48, 12},
        {VertexFormat::Float32x4, offsetof(InstanceRecord, color), 13},
        {VertexFormat::Float32, offsetof(InstanceRecord, highlight), 14},
        {VertexFormat::Float32, offsetof(InstanceRecord, locked), 15},
    }};
    // The position in this list is the buffer slot: vertices are bound at 0, instances at 1.
    return {vertices, instances};
}

}  // namespace tavik
