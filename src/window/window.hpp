#pragma once
// A native window of the program (SDL2). The main window and every extra GUI
// viewport window are Windows; all of them draw through the one GL context.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "helper/image.hpp"
#include "helper/result.hpp"

struct SDL_Window;

namespace tavik {

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(PhysicalSize, PhysicalSize) = default;
};

struct WindowAttributes {
    std::string title;
    std::uint32_t logical_width = 800;
    std::uint32_t logical_height = 600;
    std::optional<std::int32_t> x;  // centred when absent
    std::optional<std::int32_t> y;
    bool resizable = true;
    bool visible = true;
};

class Window {
public:
    static Result<std::shared_ptr<Window>> create(const WindowAttributes& attributes);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* native() const { return window_; }
    std::uint32_t id() const;

    // In physical pixels; 0 by 0 while the window is minimised.
    PhysicalSize inner_size() const;
    double scale_factor() const;
    bool minimized() const;

    std::string title() const;
    void set_title(const std::string& title);
    void set_icon(const image::Image& rgba);
    bool fullscreen() const;
    // Borderless fullscreen on the window's current display, or back to a window.
    void set_fullscreen(bool fullscreen);

    void set_cursor_visible(bool visible);
    // Confines the pointer to the window; false when the system refuses.
    bool set_cursor_grab(bool grab);
    // Holds the pointer in place and reports only its motion; false when refused.
    bool set_relative_mouse(bool relative);
    // Physical pixels inside the window.
    void warp_cursor(std::int32_t x, std::int32_t y);

private:
    explicit Window(SDL_Window* window) : window_(window) {}
    SDL_Window* window_;
};

}  // namespace tavik
