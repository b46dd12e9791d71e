#pragma once
// Small decisions of the frame step about the main window: its title from the
// open project, and whether the pointer is free or captured.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavik {

// "{name} v{version}", the name alone without a version, none when both are blank.
std::optional<std::string> project_window_title(std::string_view name, std::string_view version);

struct CursorSettings {
    std::uint8_t cursor_mode = 0;  // 0 captured by a click, 1 the same only in fullscreen, 2+ never
    bool force_cursor_lock = false;
    bool cursor_lock_enabled = true;
};

// True when the pointer is not captured.
bool pointer_free(const CursorSettings& settings, bool fullscreen, bool cursor_released);
// Whether the cursor is to be locked now.
bool cursor_lock_wanted(const CursorSettings& settings, bool pointer_free);

}  // namespace tavik
