/*
 * Makes and owns the one SDL OpenGL context that the windows share. The window attributes have to
 * be set before a window exists; create() then builds the context on it, makes it current, checks
 * the version and fixes the clip conventions. After that the same context is moved from window to
 * window, and it is deleted with the object.
 */
#include "rendering/gpu/gl_context.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include "rendering/gpu/debug_output.hpp"

namespace tavik::gpu {

void GlContext::set_window_attributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
    // Windows only receive the finished frame by a blit: they need no depth of their own.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
}

Result<std::unique_ptr<GlContext>> GlContext::create(SDL_Window* window) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) return Error(std::string("OpenGL 4.5 core context: ") + SDL_GetError());
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        SDL_GL_DeleteContext(context);
        return Error(std::string("OpenGL context could not be made current: ") + SDL_GetError());
    }
    // Epoxy reports the version of the current context, 4.5 as 45, so this has to follow
    // SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 45) {
        SDL_GL_DeleteContext(context);
        return Error("OpenGL 4.5 is required");
    }
    debug_output::install();
    // Framebuffer row 0 at the top and clip depth 0..1, like the APIs the renderer is written for.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<GlContext>(new GlContext(context));
}

GlContext::~GlContext() { SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_)); }

void GlContext::make_current(SDL_Window* window) const { SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context_)); }

void GlContext::swap(SDL_Window* window) const { SDL_GL_SwapWindow(window); }

bool GlContext::set_swap_interval(int interval) const { return SDL_GL_SetSwapInterval(interval) == 0; }

}  // namespace tavik::gpu
