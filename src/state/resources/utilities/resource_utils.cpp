/*
 * Turns file bytes into a shared texture, with mip levels when asked, and works out cache keys and
 * paths from strings alone, without touching the disk. The path helpers read backslashes as
 * separators on every platform, so names written on Windows split the same way elsewhere.
 */
#include "state/resources/utilities/resource_utils.hpp"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

namespace tavik::resource_utils {

Result<TextureItem> load_texture(std::uint32_t max_texture_resolution, bool create_mipmaps,
                                 std::span<const std::uint8_t> bytes, const std::string& name, const std::string& path,
                                 std::optional<std::string> extension, std::optional<std::string> content_hash) {
    auto texture =
        Texture::from_file(name, bytes, std::move(extension), max_texture_resolution, std::move(content_hash));
    if (!texture) return texture.error().context("texture: can not load " + path);
    texture->file = ResourceFile{path, "", ""};
    TextureItem item = TextureItem::make(std::move(texture).value());
    if (create_mipmaps) {
        // The read handle is a temporary that ends with this statement, so the levels are complete
        // and owned here before the write handle is taken.
        std::vector<image::Image> levels = item.read()->mip_chain();
        auto t = item.write();
        t->mipmaps = std::move(levels);
        t->create_mipmaps = true;
        t->changed = true;
    }
    return item;
}

std::string texture_cache_key(const std::string& content_hash, std::uint32_t max_texture_resolution,
                              bool create_mipmaps) {
    return fmt::format("{}:{}:{}", content_hash, max_texture_resolution, create_mipmaps ? 1 : 0);
}

Result<std::string> path_beside_model(const std::string& model_path, const std::string& name) {
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::filesystem::path named(relative);
    // On Windows neither "/a.png" nor "C:a.png" counts as absolute, hence the tests beside
    // is_absolute.
    if (relative.empty() || named.is_absolute() || named.has_root_name() || relative.front() == '/')
        return Error("loader: '" + name + "' is not a file beside the model");
    // Whole parts are compared, so "a..b.png" passes while "tex/../a.png" is refused.
    for (const auto& part : named)
        if (part == "..") return Error("loader: '" + name + "' leaves the model's folder");
    std::string folder = model_path;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
    // A model path without a folder leaves the name as it is; "models/car.glb" with "tex\a.png"
    // gives "models/tex/a.png".
    if (parent.empty()) return relative;
    return (parent / named).generic_string();
}

std::string file_stem(const std::string& path) {
    std::string normal = path;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    return std::filesystem::path(normal).stem().string();
}

}  // namespace tavik::resource_utils
