// Screenshots: the frame is rendered again into a capture target, with the GUI
// over it, read back and written once per path.

#include <system_error>

#include "helper/console_log.hpp"
#include "interface/main_interface.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::interface::screenshot";

}  // namespace

void MainInterface::take_screenshot(const std::vector<std::filesystem::path>& paths) {
    CaptureTarget capture = gpu_->create_capture_target();
    gpu::ColorAttachment clear;
    clear.view = capture.texture;
    clear.clear_value = {0, 0, 0, 1};
    gpu_->device().begin_render_pass({.label = "capture clear", .color_attachments = {clear}}).end();
    renderer_->render(*state_.write(), {capture.texture, capture.msaa_texture, capture.width, capture.height});
    overlay_pass_->draw(engine_->overlay_, capture.texture);
    if (gui_active_ && gui_->has_output()) gui_->paint(*gpu_, capture.texture);
    const image::Image picture = gpu_->read_capture(capture);

    for (const std::filesystem::path& path : paths) {
        const std::filesystem::path folder = path.parent_path();
        if (!folder.empty()) {
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            // A folder that cannot be made is reported; the save below reports its own failure.
            if (error) log_error(log_target, "screenshot: can not create the data folder: {}", error.message());
        }
        const Status saved = image::save(picture, path);
        if (saved) log_info(log_target, "screenshot: {}", path.string());
        else log_error(log_target, "screenshot: can not save {}: {}", path.string(), saved.error().to_string());
    }
}

}  // namespace tavik
