/*
 * Loads the setup screen's font, logo and background from PNG files and registers them as GUI
 * textures. Each picture goes through load_picture on its own, so one that fails leaves its field
 * empty without stopping the others. The background is picked between the converted game's picture
 * and the project's, depending on what the output folder holds.
 */
#include "setup/setup_pictures.hpp"

#include <algorithm>
#include <cstring>

#include "helper/console_log.hpp"
#include "setup/convert_info.hpp"
#include "setup/setup_job.hpp"
#include "setup/trusted_file.hpp"
#include "state/resources/texture.hpp"

namespace tavik_quil::setup {

namespace {

// The overlay's text page is 256 by 256 texels; a smaller font picture keeps its top-left corner.
constexpr std::uint32_t font_page_texels = 256;

// Expects four bytes a texel, which load_picture checks beforehand. Each side grows to 256 on its
// own: 300 by 100 becomes 300 by 256, and the added texels are zero, so transparent.
tavik::image::Image font_page(const tavik::image::Image& font) {
    if (font.width >= font_page_texels && font.height >= font_page_texels) return font;
    tavik::image::Image page;
    page.width = std::max(font.width, font_page_texels);
    page.height = std::max(font.height, font_page_texels);
    page.bytes.assign(std::size_t{page.width} * page.height * 4, 0);
    // Copied row by row because the two widths differ: for a font 128 texels wide, row 1 moves
    // from byte 512 to byte 1024.
    for (std::uint32_t row = 0; row < font.height; ++row) {
        std::memcpy(&page.bytes[std::size_t{row} * page.width * 4], &font.bytes[std::size_t{row} * font.width * 4],
                    std::size_t{font.width} * 4);
    }
    return page;
}

// An empty folder gives the bare name; a "/" in front would turn it into a path from the root.
std::string joined(const std::filesystem::path& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    return folder.generic_string() + "/" + std::string(name);
}

std::optional<tavik::GuiTexture> load_picture(tavik::Engine& engine, const std::string& path, std::string_view key,
                                              bool as_font_page) {
    const std::string texture_name = std::string(texture_prefix) + std::string(key);
    tavik::Result<std::vector<std::uint8_t>> bytes = read_trusted_file(path);
    std::optional<tavik::GuiTexture> loaded;
    if (bytes) {
        tavik::Result<tavik::Texture> picture = tavik::Texture::from_file(texture_name, *bytes, "png", 0);
        // The font page copy counts on four bytes a texel, so a picture of another pixel kind is
        // treated as not loaded.
        if (picture && picture->picture.kind == tavik::image::PixelKind::Rgba8) {
            const tavik::image::Image rgba = as_font_page ? font_page(picture->picture) : std::move(picture->picture);
            tavik::Result<tavik::GuiTexture> texture = engine.register_gui_texture(
                texture_name, rgba, {tavik::GuiTextureFilter::Linear, tavik::GuiTextureWrap::ClampToEdge});
            if (texture) loaded = *texture;
        }
    }
    // Every failure ends here, so "missing" can also mean a file that was refused, did not decode
    // or did not register.
    if (!loaded) tavik::log_warning(log_target, "setup: {} missing", path);
    return loaded;
}

}  // namespace

SetupPictures load_setup_pictures(tavik::Engine& engine, const std::filesystem::path& project_folder,
                                  const std::optional<std::filesystem::path>& output_folder) {
    SetupPictures pictures;
    pictures.font = load_picture(engine, joined(project_folder, "ui/font.png"), "font", true);
    pictures.logo = load_picture(engine, joined(project_folder, "tavik-quil_alpha.png"), "logo", false);
    std::error_code error;
    const std::filesystem::path original = output_folder ? *output_folder / "assets/gfx/loading_front.png" : "";
    // Only a finished conversion's picture: a killed one can leave it there before its record.
    const bool finished =
        output_folder && std::filesystem::exists(*output_folder / "assets" / assets::convert_info_file, error);
    // The record alone does not prove that this picture exists, so it is checked too. Without an
    // output folder `finished` is false and the empty path is not looked up. The error code keeps
    // a failing check from throwing; it then counts as not there.
    if (finished && std::filesystem::exists(original, error)) {
        pictures.background = load_picture(engine, original.generic_string(), "original", false);
    } else {
        pictures.background = load_picture(engine, joined(project_folder, "ui/loading.png"), "picture", false);
    }
    return pictures;
}

}  // namespace tavik_quil::setup
