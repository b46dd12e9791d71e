/*
 * Times, splits and places the notice text. Splitting gives views into the caller's text, which
 * must outlive them.
 */
#include "hud/notice.hpp"

#include "hud/style.hpp"

namespace tavik_quil::hud {

void age_notice(std::optional<std::string>& notice, float& notice_time, float dt) {
    notice_time -= dt;
    // The negated test also drops the notice when the time is not a number.
    if (!(notice_time > 0.0f)) notice.reset();
}

std::vector<std::string_view> notice_lines(std::string_view notice) {
    std::vector<std::string_view> lines;
    while (!notice.empty()) {
        const std::size_t end = notice.find('\n');
        std::string_view line = notice.substr(0, end);
        // Only a '\r' that stands before a '\n' goes: "a\r\n\nb\r" gives "a", an empty line and
        // "b\r". Empty lines in the middle keep their row when drawn.
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        notice = end == std::string_view::npos ? std::string_view() : notice.substr(end + 1);
    }
    return lines;
}

void draw_notice(Overlay2d& overlay, std::string_view notice, bool battle) {
    const float base = battle ? 112.0f : 80.0f;
    const std::vector<std::string_view> lines = notice_lines(notice);
    for (std::size_t j = 0; j < lines.size(); ++j) {
        overlay.draw_text(OverlayAnchor::Centre, centred_x(lines[j], 16.0f), base + 28.0f * static_cast<float>(j), 16.0f,
                          24.0f, white, lines[j]);
    }
}

}  // namespace tavik_quil::hud
