// The best-trial-times page: a track's ten best times, or dashes where it has fewer.
#include <cmath>

#include <fmt/format.h>

#include "menu/menu_draw.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::menu {

namespace {

std::string_view variant_name(bool reversed, bool mirrored) {
    if (reversed && mirrored) return "Reversed Mirrored";
    if (reversed) return "Reversed";
    if (mirrored) return "Mirrored";
    return "Normal";
}

}  // namespace

std::string race_time_text(double seconds) {
    const auto millis = static_cast<std::uint64_t>(std::llround(std::max(seconds, 0.0) * 1000.0));
    return fmt::format("{:02}:{:02}:{:03}", millis / 60000, millis / 1000 % 60, millis % 1000);
}

std::string variant_key(std::string_view folder, bool reversed, bool mirrored) {
    std::string key(folder);
    if (reversed) key += "_reversed";
    if (mirrored) key += "_mirrored";
    return key;
}

void draw_best_times(MenuCanvas& canvas, const Menu& menu, std::span<const LevelEntry> tracks) {
    Overlay2d& o = canvas.overlay;
    if (tracks.empty()) {
        o.draw_text(OverlayAnchor::Left, 100.0f, 150.0f, 8.0f, 12.0f, colour::white, "No tracks - convert the levels first");
        return;
    }
    const LevelEntry& track = tracks[std::min<std::size_t>(menu.trial_track, tracks.size() - 1)];
    draw_panel(canvas, OverlayAnchor::Left, {80.0f, 126.0f, 480.0f, 224.0f});
    o.draw_text(OverlayAnchor::Left, 100.0f, 150.0f, 8.0f, 12.0f, colour::orange,
                fmt::format("{} - {}", track.name, variant_name(menu.trial_reversed, menu.trial_mirrored)));
    const auto found = menu.save.trial_times.find(variant_key(track.folder, menu.trial_reversed, menu.trial_mirrored));
    for (std::size_t place = 0; place < save::trial_times_kept; ++place) {
        const float y = 174.0f + 16.0f * static_cast<float>(place);
        std::string line;
        if (found != menu.save.trial_times.end() && place < found->second.size()) {
            const save::Record& record = found->second[place];
            line = fmt::format("{:>2}. {}  {:<16} {}", place + 1, race_time_text(record.time), record.car, record.name);
        } else {
            line = fmt::format("{:>2}. --:--:---", place + 1);
        }
        o.draw_text(OverlayAnchor::Left, 100.0f, y, 8.0f, 12.0f, colour::white, line);
    }
    draw_centred(canvas, "Left/Right: track   Up: mirrored   Down: reversed", 460.0f, 8.0f, 12.0f, colour::grey);
}

}  // namespace tavik_quil::menu
