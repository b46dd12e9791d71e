/*
 * Moves the OpenGL context from one render pipeline's state to the next and sends only the values
 * that changed. apply compares each wanted value with the record of what was last sent, and
 * differs both decides whether a call is needed and updates the record. Separate flags tell which
 * parts of the record can be relied on. forget clears them, so the next apply sends its values
 * again whether or not they match.
 */
#include "rendering/gpu/gl_pipeline_state.hpp"

#include <fmt/format.h>

#include "helper/fatal.hpp"
#include "rendering/gpu/gl_enums.hpp"

namespace tavik::gpu::gl {

namespace {

void set_capability(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// Writes `wanted` into `held` and answers true when the context must be told:
// it differs, or what the context holds is not known.
template <typename T>
bool differs(T& held, const T& wanted, bool known) {
    // An unknown value counts as different even when it equals the record. The record is updated
    // before the GL call, so callers can pass the held field itself to GL.
    if (known && held == wanted) return false;
    held = wanted;
    return true;
}

}  // namespace

// applied_ keeps its old values, which count for nothing while the flags are down.
void PipelineState::forget() {
    known_ = false;
    depth_func_known_ = false;
    offset_known_ = false;
    cull_face_known_ = false;
    targets_.fill(Target{});
}

void PipelineState::apply(GLuint program, GLuint vertex_array, const RenderPipelineDesc& d) {
    // This must come before the loop below, which indexes targets_ by target number.
    if (d.targets.size() > targets_.size())
        fatal(fmt::format("gpu: pipeline '{}' has {} colour targets, at most {} are allowed", d.label, d.targets.size(),
                          targets_.size()));
    Applied& a = applied_;
    const bool known = known_;

    if (differs(a.program, program, known)) glUseProgram(program);
    if (differs(a.vertex_array, vertex_array, known)) glBindVertexArray(vertex_array);

    // In the condition on the comparison, depth_test must stay left of differs; otherwise the
    // record would take a value the context was never sent.
    const bool depth_test = d.depth_stencil.has_value();
    if (differs(a.depth_test, depth_test, known)) set_capability(GL_DEPTH_TEST, depth_test);
    // Without a depth test the comparison and the offset are left as they
    // are; nothing reads them.
    if (depth_test && differs(a.depth_func, compare_function(d.depth_stencil->depth_compare), depth_func_known_)) {
        glDepthFunc(a.depth_func);
        depth_func_known_ = true;
    }
    const bool depth_write = depth_test && d.depth_stencil->depth_write_enabled;
    if (differs(a.depth_write, depth_write, known)) glDepthMask(depth_write ? GL_TRUE : GL_FALSE);
    const DepthBiasState bias = depth_test ? d.depth_stencil->bias : DepthBiasState{};
    // A clamp alone does not switch the offset on. A bias of constant 2, slope_scale 1.5 and clamp
    // 0 is sent as glPolygonOffsetClamp(1.5, 2, 0), slope first.
    const bool offset = bias.constant != 0 || bias.slope_scale != 0.0f;
    if (differs(a.polygon_offset, offset, known)) set_capability(GL_POLYGON_OFFSET_FILL, offset);
    if (offset &&
        differs(a.offset, std::array<float, 3>{bias.slope_scale, static_cast<float>(bias.constant), bias.clamp},
                offset_known_)) {
        glPolygonOffsetClamp(a.offset[0], a.offset[1], a.offset[2]);
        offset_known_ = true;
    }

    const bool cull = d.primitive.cull_mode != CullMode::None;
    if (differs(a.cull, cull, known)) set_capability(GL_CULL_FACE, cull);
    // CullMode::None also gives GL_BACK here, but cull is then false and the value goes unused.
    const GLenum cull_face = d.primitive.cull_mode == CullMode::Front ? GL_FRONT : GL_BACK;
    if (cull && differs(a.cull_face, cull_face, cull_face_known_)) {
        glCullFace(cull_face);
        cull_face_known_ = true;
    }
    if (differs(a.front_face, d.primitive.front_face == FrontFace::Ccw ? GLenum{GL_CCW} : GLenum{GL_CW}, known))
        glFrontFace(a.front_face);
    const GLenum polygon = d.primitive.polygon_mode == PolygonMode::Line    ? GL_LINE
                           : d.primitive.polygon_mode == PolygonMode::Point ? GL_POINT
                                                                            : GL_FILL;
    if (differs(a.polygon_mode, polygon, known)) glPolygonMode(GL_FRONT_AND_BACK, polygon);

    // Slots past this pipeline's targets are left alone and their records stay true. That is why
    // the flags are kept per slot: a slot may first be used several pipelines after a forget.
    for (std::size_t i = 0; i < d.targets.size(); ++i) {
        const ColorTargetState& wanted = d.targets[i];
        Target& held = targets_[i];
        const auto slot = static_cast<GLuint>(i);
        const bool blend = wanted.blend.has_value();
        if (differs(held.blend, blend, held.known)) {
            if (blend)
                glEnablei(GL_BLEND, slot);
            else
                glDisablei(GL_BLEND, slot);
        }
        if (blend) {
            const BlendState& b = *wanted.blend;
            const std::array<GLenum, 4> factors{blend_factor(b.color.src_factor), blend_factor(b.color.dst_factor),
                                                blend_factor(b.alpha.src_factor), blend_factor(b.alpha.dst_factor)};
            const std::array<GLenum, 2> operations{blend_operation(b.color.operation),
                                                   blend_operation(b.alpha.operation)};
            if (differs(held.factors, factors, held.blend_function_known))
                glBlendFuncSeparatei(slot, factors[0], factors[1], factors[2], factors[3]);
            if (differs(held.operations, operations, held.blend_function_known))
                glBlendEquationSeparatei(slot, operations[0], operations[1]);
            // One flag covers both factors and operations, so it is set after both comparisons.
            // Set between them, it could make an unknown equation pass as already sent.
            held.blend_function_known = true;
        }
        // Bits 1, 2, 4 and 8 enable red, green, blue and alpha: a mask of 7 writes the colour and
        // keeps the target's alpha.
        const std::uint8_t mask = wanted.write_mask;
        if (differs(held.write_mask, mask, held.known))
            glColorMaski(slot, (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
        held.known = true;
    }
    const bool multisample = d.sample_count > 1;
    if (differs(a.multisample, multisample, known)) set_capability(GL_MULTISAMPLE, multisample);
    // Set last, once the fields that have no flag of their own have all been compared and sent
    // where needed.
    known_ = true;
}

}  // namespace tavik::gpu::gl
