/*
 * Each menu picture is read from disk, decoded as a PNG and registered with the engine, and the
 * resulting textures stay in the MenuPages that the caller owns. load_menu_pages walks the page
 * table, works out a path per picture and hands it to load_page, whose errors end as one log line
 * and the failed flag. overlay_pages turns the same array into the overlay's list, so a picture's
 * slot in MenuPages is also its overlay page number.
 */
#include "menu/menu_pages.hpp"

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/resources/texture.hpp"

namespace tavik_quil::menu {

namespace {

constexpr std::string_view log_target = "tavik_quil::menu";

struct PageFile {
    MenuPicture picture;
    std::string_view word;
    std::string_view missing;  // what the menu goes without
};

constexpr std::array<PageFile, menu_picture_count> page_files{{
    {MenuPicture::Font, "font", " - no menu text"},
    {MenuPicture::Icons, "icons", " - no title icons"},
    {MenuPicture::Logo, "logo", " - no logo"},
    {MenuPicture::Loading, "loading", " - the loading screen has no picture"},
}};

tavik::Result<tavik::GuiTexture> load_page(tavik::Engine& engine, const std::string& path, std::string_view word) {
    const std::string name = fmt::format("dravon_menu_{}", word);
    // Puts the path in front of each error, so the log line tells which file was meant.
    const auto failed = [&](const tavik::Error& error) { return tavik::Error(fmt::format("{}: {}", path, error.to_string())); };
    tavik::Result<std::vector<std::uint8_t>> bytes = tavik::resources::read_file(path);
    if (!bytes) return failed(bytes.error());
    tavik::Result<tavik::Texture> picture = tavik::Texture::from_file(name, *bytes, "png", 0);
    if (!picture) return failed(picture.error());
    tavik::Result<tavik::GuiTexture> page = engine.register_gui_texture(
        name, picture->picture, {tavik::GuiTextureFilter::Linear, tavik::GuiTextureWrap::ClampToEdge});
    if (!page) return failed(page.error());
    return page;
}

}  // namespace

std::vector<tavik::overlay::OverlayTexture> MenuPages::overlay_pages() const {
    const tavik::overlay::OverlayTexture font = pages[0] ? pages[0]->overlay_texture() : tavik::overlay::OverlayTexture{};
    std::vector<tavik::overlay::OverlayTexture> list;
    // Skipping a missing page would shift those after it: without the icons, the logo must still
    // sit at index 2.
    for (const auto& page : pages) list.push_back(page ? page->overlay_texture() : font);
    return list;
}

void load_menu_pages(MenuPages& pages, tavik::Engine& engine, const std::string& asset_folder,
                     const std::string& project_folder) {
    if (pages.tried) return;
    // Set before the loop, so that a failed read is not repeated on every later call.
    pages.tried = true;
    for (const PageFile& file : page_files) {
        std::string path;
        switch (file.picture) {
            case MenuPicture::Font: path = asset_folder + "/gfx/font.png"; break;
            case MenuPicture::Icons: path = asset_folder + "/gfx/menu_icons.png"; break;
            case MenuPicture::Logo:
                // With an empty folder the bare file name is used, as a leading slash would point
                // at the file system's root.
                path = project_folder.empty() ? std::string(logo_file) : project_folder + "/" + std::string(logo_file);
                break;
            case MenuPicture::Loading: path = asset_folder + "/gfx/loading_level.png"; break;
        }
        tavik::Result<tavik::GuiTexture> page = load_page(engine, path, file.word);
        if (page) {
            // The slot comes from the enum value, so the order of the table's rows does not
            // matter.
            pages.pages[static_cast<std::size_t>(file.picture)] = std::move(*page);
        } else {
            tavik::log_warning(log_target, "menu: {}{}", page.error().to_string(), file.missing);
            pages.failed = true;
        }
    }
}

}  // namespace tavik_quil::menu
