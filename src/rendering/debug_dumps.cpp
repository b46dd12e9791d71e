/*
 * Reads textures back from the GPU and saves them as PNG files. The colour and depth dumps end in
 * the same saving step, which logs the outcome, and the hierarchical-depth dump runs the depth
 * dump once per level.
 */
#include "rendering/debug_dumps.hpp"

#include <string>
#include <system_error>

#include "helper/console_log.hpp"
#include "helper/image.hpp"

#include <fmt/format.h>

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::debug_dumps";

// An error from making the folder is not reported by itself: without the folder the save below
// fails, and that failure is logged.
void save(const image::Image& picture, const std::filesystem::path& folder, const std::string& file) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = folder / file;
    const Status saved = image::save(picture, path);
    if (saved) log_info(log_target, "dump: {}", path.string());
    else log_error(log_target, "dump: can not save {}: {}", path.string(), saved.error().to_string());
}

}  // namespace

void dump_color_texture(gpu::Device& device, gpu::TextureHandle texture, const std::filesystem::path& folder,
                        std::string_view name) {
    save(image::rgba_from_bgra(device.read_texture(texture)), folder, std::string(name) + ".png");
}

void dump_depth_texture(gpu::Device& device, gpu::TextureHandle texture, const std::filesystem::path& folder,
                        std::string_view name) {
    image::ReadbackImage depth = device.read_texture(texture);
    save(image::rgba_from_bgra(depth), folder, std::string(name) + ".png");
    // The readback is moved from here, so this picture has to come after the one above, which
    // still needs the texels.
    save(image::luma_from_f32(std::move(depth)), folder, std::string(name) + "_gray.png");
}

void dump_hzb_texture(gpu::Device& device, const gpu::Texture& hzb, const std::filesystem::path& folder,
                      std::uint32_t scene_id, std::uint32_t camera_id) {
    // View 0 is passed over: with four views, views 1 to 3 are saved as mips 0 to 2. Adding to
    // `mip` rather than subtracting from size() keeps an empty list from wrapping round.
    for (std::size_t mip = 0; mip + 1 < hzb.views.size(); ++mip)
        dump_depth_texture(device, hzb.views[mip + 1], folder,
                           fmt::format("hzb_scene{}_cam{}_mip{}", scene_id, camera_id, mip));
}

}  // namespace tavik
