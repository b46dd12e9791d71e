// The best-trial-times page (a track's ten best times, or dashes where it has
// fewer), the progress table (races won per variant, practice stars, cups) and
// the championship's summary (the chosen cup's races and its rules).
#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "content/cups.hpp"
#include "menu/labels.hpp"
#include "menu/menu_draw.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::menu {

// Both flags are tested together first; with the single tests ahead of it, a reversed and mirrored
// track would be called just "Reversed".
std::string_view variant_name(bool reversed, bool mirrored) {
    if (reversed && mirrored) return "Reversed Mirrored";
    if (reversed) return "Reversed";
    if (mirrored) return "Mirrored";
    return "Normal";
}

// Gives minutes, seconds and milliseconds: 83.456 s becomes 83456 ms and so "01:23:456". There is
// no hours field, and two digits are only the least width for the minutes, so 6000 s reads
// "100:00:000". Infinite and NaN times read as zero.
std::string race_time_text(double seconds) {
    // Whole milliseconds, cut rather than rounded; the small allowance keeps 1.001 s (a hair
    // below in binary) at its own millisecond.
    if (!std::isfinite(seconds)) seconds = 0.0;
    // The clamp comes before the cast because a negative or huge double has no defined value as an
    // unsigned integer. The upper bound of 1e12 s is 1e15 ms, which 64 bits hold easily.
    const auto millis = static_cast<std::uint64_t>(std::floor(std::clamp(seconds, 0.0, 1e12) * 1000.0 + 1e-6));
    return fmt::format("{:02}:{:02}:{:03}", millis / 60000, millis / 1000 % 60, millis % 1000);
}

std::string laps_text(std::uint32_t laps) { return fmt::format("{} {}", laps, laps == 1 ? "lap" : "laps"); }

// Builds the key under which the save's trial times, track wins and practice stars are looked up.
// The order of the suffixes is part of the key: folder "x" with both flags gives
// "x_reversed_mirrored". With another order or spelling here, entries saved under the present keys
// would no longer be found.
std::string variant_key(std::string_view folder, bool reversed, bool mirrored) {
    std::string key(folder);
    if (reversed) key += "_reversed";
    if (mirrored) key += "_mirrored";
    return key;
}

void draw_best_times(MenuCanvas& canvas, const Menu& menu, std::span<const LevelEntry> tracks) {
    Overlay2d& o = canvas.overlay;
    // Leaving here also protects the index below, since size() - 1 on an empty list would wrap
    // round to a huge number.
    if (tracks.empty()) {
        o.draw_text(OverlayAnchor::Left, 100.0f, 150.0f, 8.0f, 12.0f, colour::white, "No tracks - convert the levels first");
        return;
    }
    // trial_track may lie past the list, in which case the last track is shown. The menu is const
    // here, so the stored cursor stays as it was.
    const LevelEntry& track = tracks[std::min<std::size_t>(menu.trial_track, tracks.size() - 1)];
    draw_panel(canvas, OverlayAnchor::Left, {80.0f, 126.0f, 480.0f, 224.0f});
    o.draw_text(OverlayAnchor::Left, 100.0f, 150.0f, 8.0f, 12.0f, colour::orange,
                fmt::format("{} - {}", track.name, variant_name(menu.trial_reversed, menu.trial_mirrored)));
    const auto found = menu.save.trial_times.find(variant_key(track.folder, menu.trial_reversed, menu.trial_mirrored));
    // Every place gets a row, 16 units apart. With ten places the last row stands at 174 + 144 =
    // 318, inside a panel that runs from 126 to 350; keeping more times needs a taller panel.
    for (std::size_t place = 0; place < save::trial_times_kept; ++place) {
        const float y = 174.0f + 16.0f * static_cast<float>(place);
        std::string line;
        // The end test must come first, because found->second may not be touched when the variant
        // has no saved times. A shorter list of times leaves the remaining places as dashes.
        if (found != menu.save.trial_times.end() && place < found->second.size()) {
            const save::Record& record = found->second[place];
            // The place is right-aligned to two characters so that " 9." and "10." line up. The
            // car label is padded to 16, so a longer one pushes the driver's name to the right.
            line = fmt::format("{:>2}. {}  {:<16} {}", place + 1, race_time_text(record.time), car_label(record.car),
                               record.name);
        } else {
            line = fmt::format("{:>2}. --:--:---", place + 1);
        }
        o.draw_text(OverlayAnchor::Left, 100.0f, y, 8.0f, 12.0f, colour::white, line);
    }
    draw_centred(canvas, "Left/Right: track   Up: mirrored   Down: reversed", 460.0f, 8.0f, 12.0f, colour::grey);
}

}  // namespace tavik_quil::menu

namespace tavik_quil::menu {

void draw_progress(MenuCanvas& canvas, const Menu& menu, std::span<const LevelEntry> tracks) {
    Overlay2d& o = canvas.overlay;
    const auto text = [&](float x, float y, Rgba colour, std::string_view what) {
        o.draw_text(OverlayAnchor::Left, x, y, 8.0f, 12.0f, colour, what);
    };
    constexpr float name_x = 60.0f;
    constexpr std::array<float, 3> variant_x{260.0f, 316.0f, 364.0f};  // normal, reversed, mirrored
    constexpr float stars_x = 428.0f;
    // The extra three rows are the two heading lines and the blank line between tracks and cups.
    // The panel adds 16 units of margin above and below: 10 tracks and 4 cups make 17 rows and a
    // height of 16 * 17 + 32 = 304.
    const float rows = static_cast<float>(tracks.size() + content::cups.size()) + 3.0f;
    draw_panel(canvas, OverlayAnchor::Left, {40.0f, 96.0f, 456.0f, 16.0f * rows + 32.0f});
    // "Won" and "Race" head the variant columns in which the race was won.
    text(name_x, 112.0f, colour::orange, "Tracks");
    text(variant_x[0], 112.0f, colour::orange, "Won");
    text(variant_x[1], 112.0f, colour::orange, "Race");
    text(variant_x[0], 128.0f, colour::orange, "Norm");
    text(variant_x[1], 128.0f, colour::orange, "Rev");
    text(variant_x[2], 128.0f, colour::orange, "Mirr");
    text(stars_x, 128.0f, colour::orange, "Stars");
    float y = 144.0f;
    for (const LevelEntry& track : tracks) {
        text(name_x, y, colour::white, track.name);
        // The order must match variant_x, since v indexes both. A win in the reversed and mirrored
        // variant has no column and is not shown.
        const std::array<std::pair<bool, bool>, 3> variants{{{false, false}, {true, false}, {false, true}}};
        for (std::size_t v = 0; v < variants.size(); ++v) {
            // A variant with no entry in the save counts as not won, the same as an entry whose
            // won flag is false.
            const auto found = menu.save.tracks.find(variant_key(track.folder, variants[v].first, variants[v].second));
            const bool won = found != menu.save.tracks.end() && found->second.won;
            text(variant_x[v], y, won ? colour::yellow : colour::dark_grey, won ? "Yes" : "-");
        }
        // The star is looked up under the plain folder key, so a track has one star here whatever
        // its variants.
        const bool star = menu.save.practice_stars.contains(variant_key(track.folder, false, false));
        text(stars_x, y, star ? colour::yellow : colour::dark_grey, star ? "Yes" : "-");
        y += 16.0f;
    }
    // Leaves the blank line that the panel's height already counts.
    y += 16.0f;
    for (std::size_t cup = 0; cup < content::cups.size(); ++cup) {
        // cups_won holds positions in content::cups, not names, so reordering that table would
        // move the saved wins to other cups.
        const bool won = menu.save.cups_won.contains(cup);
        text(name_x, y, colour::white, content::cups[cup].name);
        text(variant_x[0], y, won ? colour::yellow : colour::dark_grey, won ? "Won" : "-");
        y += 16.0f;
    }
}

}  // namespace tavik_quil::menu

namespace tavik_quil::menu {

void draw_cup_summary(MenuCanvas& canvas, const Menu& menu, std::span<const LevelEntry> tracks) {
    Overlay2d& o = canvas.overlay;
    const auto text = [&](float x, float y, Rgba colour, std::string_view what) {
        o.draw_text(OverlayAnchor::Left, x, y, 8.0f, 12.0f, colour, what);
    };
    // The choice is read from the cup page's cursor, not from the current page's. It is held to
    // the last cup, which relies on content::cups having at least one entry.
    const std::size_t at = std::min<std::size_t>(menu.cursor_of(MenuPage::SelectCup), content::cups.size() - 1);
    const content::CupInfo& cup = content::cups[at];
    const bool last = at + 1 == content::cups.size();
    const float races = static_cast<float>(cup.tracks.size());
    // The height follows the number of races. With 4 races it is 216, so the panel ends at 342, 24
    // units below the top of the last line of text, which stands at 318.
    draw_panel(canvas, OverlayAnchor::Left, {80.0f, 126.0f, 400.0f, 16.0f * races + 152.0f});
    text(100.0f, 150.0f, colour::orange, cup.name);
    float y = 174.0f;
    for (std::size_t race = 0; race < cup.tracks.size(); ++race) {
        const content::CupTrack& track = cup.tracks[race];
        // A track that was not converted shows its folder.
        const auto entry = std::find_if(tracks.begin(), tracks.end(),
                                        [&](const LevelEntry& level) { return level.folder == track.folder; });
        std::string name = entry != tracks.end() ? entry->name : std::string(track.folder);
        // Both marks can follow one name: a reversed and mirrored race ends in " R M".
        if (track.reversed) name += " R";
        if (track.mirrored) name += " M";
        text(100.0f, y, colour::white, fmt::format("{}. {}", race + 1, name));
        text(380.0f, y, colour::white, laps_text(track.laps));
        y += 16.0f;
    }
    y += 16.0f;
    text(100.0f, y, colour::white, "Place 3rd or better in each");
    text(100.0f, y + 16.0f, colour::white, "race to progress!");
    // The step from 16 to 48 leaves an empty line between the rule for each race and the rule for
    // the cup. The last cup has nothing after it to open, so its closing words differ.
    text(100.0f, y + 48.0f, colour::orange, last ? "Finish top of the table and" : "Finish top of the table to");
    text(100.0f, y + 64.0f, colour::orange, last ? "be crowned \"Dravon Master\"!" : "access the next challenge!");
    draw_centred(canvas, "Enter: start the championship", 460.0f, 8.0f, 12.0f, colour::grey);
}

}  // namespace tavik_quil::menu
