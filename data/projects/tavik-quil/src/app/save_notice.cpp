/*
 * Hands the save's pending lines to the menu's message box or the HUD, and marks them told only
 * when one of them took them.
 */
#include "app/save_notice.hpp"

#include <string>
#include <utility>
#include <vector>

namespace tavik_quil::app {

void show_save_notice(save::SaveData& save, menu::Menu* shown_menu, std::optional<hud::Hud>& hud) {
    const std::vector<std::string>& lines = save.notice();
    if (lines.empty()) return;
    if (shown_menu != nullptr) {
        std::vector<std::string>& message = shown_menu->message;
        if (!message.empty()) return;
        message = lines;
    } else if (hud) {
        std::string text;
        // The line break goes in front once there is text, so "a" and "b" give "a\nb" with none
        // trailing.
        for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
        hud->notice = std::move(text);
        hud->notice_time = save_notice_seconds;
    } else {
        return;
    }
    // Comes after the copying, since lines refers to what the save returned.
    save.notice_told();
}

}  // namespace tavik_quil::app
