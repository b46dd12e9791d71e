/*
 * Passes driver debug messages on to the log: install() hooks on_message into the current context,
 * and on_message counts errors in the one atomic that error_count() reads.
 */
#include "rendering/gpu/debug_output.hpp"

#include <atomic>
#include <string_view>

#include <epoxy/gl.h>

#include "helper/console_log.hpp"

namespace tavik::gpu::debug_output {

namespace {

constexpr std::string_view log_target = "tavik::rendering::gpu";
std::atomic<std::uint64_t> errors{0};

void GLAPIENTRY on_message(GLenum /*source*/, GLenum type, GLuint id, GLenum severity, GLsizei length,
                           const GLchar* message, const void* /*user*/) {
    // A negative length means the text ends at a zero byte; otherwise the length leaves that byte
    // out.
    const std::string_view text(message, length < 0 ? std::char_traits<char>::length(message)
                                                   : static_cast<std::size_t>(length));
    if (type == GL_DEBUG_TYPE_ERROR) {
        errors.fetch_add(1);
        log_error(log_target, "gpu: driver error {}: {}", id, text);
    } else if (severity == GL_DEBUG_SEVERITY_HIGH || severity == GL_DEBUG_SEVERITY_MEDIUM) {
        log_warning(log_target, "gpu: driver: {}", text);
    }
}

}  // namespace

void install() {
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous output runs the callback inside the GL call that caused the message, so a count
    // read after that call includes it.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(on_message, nullptr);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
}

std::uint64_t error_count() { return errors.load(); }

}  // namespace tavik::gpu::debug_output
