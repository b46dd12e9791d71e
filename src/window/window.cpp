/*
 * Keeps one SDL window behind a shared object. create() makes the SDL window first and builds the
 * Window only around a non-null pointer, so the other methods use window_ unchecked until the
 * destructor destroys it. Two units meet here: SDL's logical coordinates and the physical pixels
 * of the GL drawable, with scale_factor() as the ratio between them.
 */
#include "window/window.hpp"

#include <SDL.h>

namespace tavik {

Result<std::shared_ptr<Window>> Window::create(const WindowAttributes& attributes) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (attributes.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= attributes.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    // Each axis is centred on its own, so a caller may fix x and leave y to SDL.
    const int x = attributes.x ? *attributes.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = attributes.y ? *attributes.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    SDL_Window* window = SDL_CreateWindow(attributes.title.c_str(), x, y, static_cast<int>(attributes.logical_width),
                                          static_cast<int>(attributes.logical_height), flags);
    if (window == nullptr) return Error(SDL_GetError());
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<Window>(new Window(window));
}

Window::~Window() { SDL_DestroyWindow(window_); }

std::uint32_t Window::id() const { return SDL_GetWindowID(window_); }

PhysicalSize Window::inner_size() const {
    if (minimized()) return {0, 0};
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {static_cast<std::uint32_t>(width > 0 ? width : 0), static_cast<std::uint32_t>(height > 0 ? height : 0)};
}

double Window::scale_factor() const {
    int logical_width = 0, logical_height = 0, pixel_width = 0, pixel_height = 0;
    SDL_GetWindowSize(window_, &logical_width, &logical_height);
    SDL_GL_GetDrawableSize(window_, &pixel_width, &pixel_height);
    // Without a usable size the ratio falls back to 1, so warp_cursor never divides by zero. A
    // drawable 1600 wide over a logical width of 800 gives 2.0.
    if (logical_width <= 0 || pixel_width <= 0) return 1.0;
    return static_cast<double>(pixel_width) / logical_width;
}

bool Window::minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

std::string Window::title() const { return SDL_GetWindowTitle(window_); }

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::set_icon(const image::Image& rgba) {
    if (rgba.kind != image::PixelKind::Rgba8 || rgba.width == 0 || rgba.height == 0) return;
    // The surface borrows the image's bytes, with rows of width * 4 bytes. SDL copies the icon, so
    // the surface can go right after the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba.bytes.data()), static_cast<int>(rgba.width), static_cast<int>(rgba.height), 32,
        static_cast<int>(rgba.width * 4), SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::set_fullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::set_cursor_visible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool Window::set_cursor_grab(bool grab) {
    SDL_SetWindowGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
    // SDL_SetWindowGrab returns nothing, so the state is read back to learn whether it took
    // effect.
    return (SDL_GetWindowGrab(window_) == SDL_TRUE) == grab;
}

bool Window::set_relative_mouse(bool relative) {
    return SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) == 0;
}

void Window::warp_cursor(std::int32_t x, std::int32_t y) {
    const double scale = scale_factor();
    // SDL expects logical coordinates: at scale 2, pixel 301 becomes 150, the fraction cut off.
    SDL_WarpMouseInWindow(window_, static_cast<int>(x / scale), static_cast<int>(y / scale));
}

}  // namespace tavik
