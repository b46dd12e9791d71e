/*
 * Stateless decisions on the values passed in; cursor_lock_wanted takes the answer of pointer_free
 * as its input.
 */
#include "interface/window_settings.hpp"

#include <fmt/format.h>

namespace tavik {

namespace {

std::string_view trimmed(std::string_view text) {
    const char* blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // For " ab " the first kept index is 1 and the last 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::optional<std::string> project_window_title(std::string_view name, std::string_view version) {
    const std::string_view n = trimmed(name);
    const std::string_view v = trimmed(version);
    if (n.empty() && v.empty()) return std::nullopt;
    if (v.empty()) return std::string(n);
    return fmt::format("{} v{}", n, v);
}

// A forced lock wins in every mode. Mode 1 outside fullscreen ignores cursor_released.
bool pointer_free(const CursorSettings& settings, bool fullscreen, bool cursor_released) {
    const bool forced = settings.force_cursor_lock;
    switch (settings.cursor_mode) {
        case 0: return forced ? false : cursor_released;
        case 1:
            if (fullscreen) return forced ? false : cursor_released;
            return !forced;
        default: return !forced;
    }
}

bool cursor_lock_wanted(const CursorSettings& settings, bool pointer_free) {
    // With cursor_lock_enabled off the answer is false, even under a forced lock.
    return !pointer_free && settings.cursor_lock_enabled;
}

}  // namespace tavik
