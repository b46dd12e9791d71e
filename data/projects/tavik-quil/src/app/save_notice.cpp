#include "app/save_notice.hpp"

#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/frontend_frame.hpp"

namespace tavik_quil::app {

void show_save_notice(App& app) {
    const std::vector<std::string>& lines = app.save.notice();
    if (lines.empty()) return;
    if (menu_shown(app)) {
        std::vector<std::string>& message = app.frontend->menu.message;
        if (!message.empty()) return;
        message = lines;
    } else if (app.hud) {
        std::string text;
        for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
        app.hud->notice = std::move(text);
        app.hud->notice_time = save_notice_seconds;
    } else {
        return;
    }
    app.save.notice_told();
}

}  // namespace tavik_quil::app
