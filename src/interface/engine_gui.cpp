// The GUI part of the engine face: textures for the GUI and the overlay, and the screen's size.
#include "interface/engine.hpp"
#include "rendering/gui.hpp"

namespace tavik {

Result<GuiTexture> Engine::register_gui_texture(const std::string& name, const image::Image& rgba,
                                                GuiTextureOptions options) {
    if (!gui_textures_) return Error("gui texture '" + name + "': a headless engine has no GPU");
    return gui_textures_->register_texture(name, rgba, options);
}

glm::vec2 Engine::screen_size() const {
    if (!shell_) return glm::vec2(0.0f);
    const GuiState& gui = shell_->gui;
    return glm::vec2(static_cast<float>(gui.screen_size.width), static_cast<float>(gui.screen_size.height));
}

}  // namespace tavik
