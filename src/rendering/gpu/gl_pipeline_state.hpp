#pragma once
// The fixed-function state a render pipeline sets, as last applied to the
// context (driver internal): switching pipelines issues only the calls for
// what differs. Whoever may have changed this state by other means forgets
// it, so that the next pipeline applies everything; the device does at the
// start of every render pass (clears, blits, compute work and the GUI's own
// renderer all run between passes).

#include <array>
#include <cstdint>

#include <epoxy/gl.h>

#include "rendering/gpu/framebuffer_key.hpp"
#include "rendering/gpu/types.hpp"

namespace tavik::gpu::gl {

class PipelineState {
public:
    void apply(GLuint program, GLuint vertex_array, const RenderPipelineDesc& desc);
    void forget();

private:
    // One colour target's blending and write mask; the factors and
    // operations stay in the context while blending is off.
    struct Target {
        bool known = false;
        bool blend = false;
        bool blend_function_known = false;
        std::array<GLenum, 4> factors{};     // colour src, dst, alpha src, dst
        std::array<GLenum, 2> operations{};  // colour, alpha
        std::uint8_t write_mask = 0;
    };
    struct Applied {
        GLuint program = 0;
        GLuint vertex_array = 0;
        bool depth_test = false;
        GLenum depth_func = GL_LESS;
        bool depth_write = false;
        bool polygon_offset = false;
        std::array<float, 3> offset{};  // slope, constant, clamp
        bool cull = false;
        GLenum cull_face = GL_BACK;
        GLenum front_face = GL_CCW;
        GLenum polygon_mode = GL_FILL;
        bool multisample = false;
    };

    Applied applied_;
    // Whether each field of applied_ holds what the context has; the depth
    // comparison, offset and cull face are learnt only once used.
    bool known_ = false;
    bool depth_func_known_ = false;
    bool offset_known_ = false;
    bool cull_face_known_ = false;
    std::array<Target, FramebufferKey::max_colour_attachments> targets_{};
};

}  // namespace tavik::gpu::gl
