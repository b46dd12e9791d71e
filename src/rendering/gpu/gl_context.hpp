#pragma once
// The window-system side of the GPU layer: one OpenGL 4.5 core context shared by
// every window of the program, made current on the window being drawn. The
// driver side (Device) only ever talks to the context that is current.

#include <memory>

#include "helper/result.hpp"

struct SDL_Window;

namespace tavik::gpu {

class GlContext {
public:
    // The context attributes apply to windows created afterwards: call once
    // before the first window is made.
    static void set_window_attributes();

    // Creates the context on a window made with SDL_WINDOW_OPENGL and makes it
    // current. It sets the clip conventions (upper-left origin, depth 0..1) and
    // routes driver messages to the log (debug_output.hpp).
    static Result<std::unique_ptr<GlContext>> create(SDL_Window* window);

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    void make_current(SDL_Window* window) const;
    void swap(SDL_Window* window) const;
    // 1 waits for vertical sync, 0 presents at once; false when the driver refuses.
    bool set_swap_interval(int interval) const;
    void* native() const { return context_; }

private:
    explicit GlContext(void* context) : context_(context) {}
    void* context_;
};

}  // namespace tavik::gpu
