// Each menu page's own drawing, and the message box and corner text over them.
#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "hud/text.hpp"
#include "menu/menu_draw.hpp"
#include "menu/track_page.hpp"

namespace tavik_quil::menu {

namespace {

// Layouts on these pages multiply this count by a character width, so they rely on each character
// being equally wide.
float length_of(std::string_view text) { return static_cast<float>(text::char_count(text)); }

// At page_time 0.25 the result is 0.5; from 0.5 on it stays at 1.
float fade_of(const Menu& menu) { return std::min(2.0f * menu.page_time, 1.0f); }

// "Player N" before the title of a player's own pages in split screen.
std::string player_title(const Menu& menu, std::string_view title) {
    if (!menu.split) return std::string(title);
    return fmt::format("Player {} {}", menu.current_slot + 1, title);
}

// draw_page asks for an icon before it knows whether the page has a title, so the default has to
// give a valid number for pages without one too.
std::size_t page_icon(MenuPage page) {
    switch (page) {
        case MenuPage::SelectRace:
        case MenuPage::SelectMode:
        case MenuPage::SplitScreen:
        case MenuPage::BattleSettings: return 4;
        case MenuPage::Options:
        case MenuPage::GameSettings:
        case MenuPage::AudioSettings:
        case MenuPage::VideoSettings:
        case MenuPage::ControllerSettings: return 7;
        case MenuPage::SelectCup:
        case MenuPage::Summary: return 3;
        case MenuPage::EnterName: return 8;
        case MenuPage::SelectCar:
        case MenuPage::CarChosen: return 1;
        case MenuPage::SelectTrack: return 2;
        case MenuPage::BestTrialTimes: return 0;
        case MenuPage::ProgressTable: return 5;
        default: return 0;
    }
}

// Indexed by the cursor of the mode page and by a player slot's mode cast to a number. The order
// here must match both, and a new mode needs a line here as well.
constexpr std::array<std::string_view, 4> mode_descriptions{
    "No driving aids, no sliding along walls, bumps from cars spin",
    "Like the game: slides along walls, bumps from cars do not spin",
    "Arcade + a steadier car, bumps do not flip it",
    "Console + keeps you on the track, puts you back when lost, bots wait",
};

void draw_name_page(MenuCanvas& canvas, const Menu& menu) {
    const std::string label = menu.split ? fmt::format("Player {}", menu.current_slot + 1) : std::string("Player 1");
    // 440 is the width of the key hint below, 55 characters of 8, and the 40 adds a margin of 20
    // on each side. "Player 1" needs only 8 * 25 + 32 = 232, so the panel is 480 wide; a label
    // takes over from 35 characters on.
    const float width = 40.0f + std::max(440.0f, 8.0f * (length_of(label) + 17.0f) + 32.0f);
    draw_panel(canvas, OverlayAnchor::Left, {80.0f, 96.0f, width, 72.0f});
    Overlay2d& o = canvas.overlay;
    o.draw_text(OverlayAnchor::Left, 100.0f, 120.0f, 8.0f, 12.0f, colour::orange, label);
    // Leaves four character widths after the label: "Player 1" ends at 164 and the name starts at
    // 196.
    const float name_x = 100.0f + 8.0f * length_of(label) + 32.0f;
    o.draw_text(OverlayAnchor::Left, name_x, 120.0f, 8.0f, 12.0f, colour::yellow, menu.name);
    if (menu.blink_on()) {
        const float cursor_x = name_x + 8.0f * length_of(menu.name);
        // The two special choices are no letters, so their words stand where the next letter would
        // go, in another colour than the name. They blink just as the underscore does.
        if (menu.letter == letter_end || menu.letter == letter_delete) {
            o.draw_text(OverlayAnchor::Left, cursor_x, 120.0f, 8.0f, 12.0f, colour::orange,
                        menu.letter == letter_end ? "END" : "DEL");
        } else {
            o.draw_text(OverlayAnchor::Left, cursor_x, 120.0f, 8.0f, 12.0f, colour::yellow, "_");
        }
    }
    o.draw_text(OverlayAnchor::Left, 100.0f, 144.0f, 8.0f, 12.0f, colour::grey,
                "Left/Right: letter  Up: take  Down: delete  Enter: done");
}

// Every number other than 0 and 1 is Special, negative ones included, whereas an unlisted rating
// or transmission shows as Unknown. A value missing from the car's file was read as 0 and so shows
// the first name of each.
std::string_view class_name(std::int64_t car_class) {
    if (car_class == 0) return "Electric";
    if (car_class == 1) return "Glow";
    return "Special";
}

std::string_view rating_name(std::int64_t rating) {
    constexpr std::array<std::string_view, 5> names{"Rookie", "Amateur", "Pro", "Expert", "Legend"};
    // The range is tested on the signed value before the cast, which would turn -1 into a huge
    // index.
    return rating >= 0 && rating < 5 ? names[static_cast<std::size_t>(rating)] : "Unknown";
}

std::string_view trans_name(std::int64_t trans) {
    constexpr std::array<std::string_view, 3> names{"4WD", "FWD", "RWD"};
    return trans >= 0 && trans < 3 ? names[static_cast<std::size_t>(trans)] : "Unknown";
}

// Where `value` lies between the smallest and largest of all cars; 1 when they are all alike.
float bar_fraction(std::span<const CarInfo> cars, float CarInfo::*field, float value) {
    // The list must not be empty, as front() has nothing to return then; draw_car_page leaves
    // early in that case.
    float least = cars.front().*field;
    float most = least;
    for (const CarInfo& car : cars) {
        least = std::min(least, car.*field);
        most = std::max(most, car.*field);
    }
    // Avoids dividing by zero when there is one car or all are equal. With speeds of 30, 40 and
    // 50, the car with 40 gets 0.5 and the slowest gets 0, a bar without width.
    if (most - least < 0.000001f) return 1.0f;
    return (value - least) / (most - least);
}

void draw_bar(MenuCanvas& canvas, float y, float v) {
    // Starts in the column where the other rows have their text and is 96 wide at v = 1.
    const VirtualRect rect{164.0f, y, 96.0f * v, 10.0f};
    const tavik::overlay::OverlayRect at = canvas.overlay.map_rect(OverlayAnchor::Left, rect);
    const Rgba left(255, 48, 32, 255);
    // The right end runs from the left end's red at v = 0 to (64, 224, 48) at v = 1; half way it
    // is (160, 136, 40). A short bar therefore stays red and a long one turns green towards its
    // end. v must lie between 0 and 1, or the channels no longer fit into a byte; bar_fraction
    // keeps to that, since the value comes from a car of the same list.
    const Rgba right(static_cast<std::uint8_t>(std::lround(255.0f - 191.0f * v)),
                     static_cast<std::uint8_t>(std::lround(48.0f + 176.0f * v)),
                     static_cast<std::uint8_t>(std::lround(32.0f + 16.0f * v)), 255);
    // One corner per vertex, the min corner first and the max corner last. The two triangles share
    // the edge between vertices 1 and 2, and the colours blend from left to right because both
    // left corners have one colour and both right corners the other.
    const std::array<tavik::overlay::OverlayVertex, 4> vertices{{{at.min, {0.0f, 0.0f}, left},
                                                                 {{at.max.x, at.min.y}, {0.0f, 0.0f}, right},
                                                                 {{at.min.x, at.max.y}, {0.0f, 0.0f}, left},
                                                                 {at.max, {0.0f, 0.0f}, right}}};
    constexpr std::array<std::uint32_t, 6> indices{0, 1, 2, 2, 1, 3};
    canvas.overlay.shapes().add_mesh({}, vertices, indices);
}

void draw_car_page(MenuCanvas& canvas, const Menu& menu, std::span<const CarInfo> cars) {
    Overlay2d& o = canvas.overlay;
    // Has to come before the lookup below and before the bars, which both need at least one car.
    if (cars.empty()) {
        o.draw_text(OverlayAnchor::Left, 100.0f, 150.0f, 8.0f, 12.0f, colour::white, "No cars - convert the cars first");
        return;
    }
    // A car number beyond the list, possible when fewer cars were loaded than the number allows
    // for, shows the first car instead of reading past the end.
    const std::uint64_t at = menu.car < cars.size() ? menu.car : 0;
    const CarInfo& car = cars[at];
    draw_panel(canvas, OverlayAnchor::Left, {80.0f, 126.0f, 212.0f, 168.0f});
    o.draw_text(OverlayAnchor::Left, 100.0f, 150.0f, 8.0f, 12.0f, colour::yellow, car.name);
    // An empty value keeps the column free for a bar. The bars are 10 high and start 1 below their
    // row's y, which centres them on the 12 high text: the row at 214 has its bar at 215.
    const auto row = [&](float y, std::string_view label, std::string_view value) {
        o.draw_text(OverlayAnchor::Left, 100.0f, y, 8.0f, 12.0f, colour::white, label);
        if (!value.empty()) o.draw_text(OverlayAnchor::Left, 164.0f, y, 8.0f, 12.0f, colour::white, value);
    };
    row(182.0f, "Class", class_name(car.car_class));
    row(198.0f, "Rating", rating_name(car.rating));
    row(214.0f, "Speed", "");
    row(230.0f, "Acc", "");
    row(246.0f, "Weight", "");
    row(262.0f, "Trans", trans_name(car.trans));
    draw_bar(canvas, 215.0f, bar_fraction(cars, &CarInfo::top_speed, car.top_speed));
    draw_bar(canvas, 231.0f, bar_fraction(cars, &CarInfo::acc, car.acc));
    draw_bar(canvas, 247.0f, bar_fraction(cars, &CarInfo::weight, car.weight));
    // The page shown after the choice is drawn by this function too, and there the keys for
    // choosing no longer apply.
    if (menu.page == MenuPage::SelectCar) {
        draw_centred(canvas, fmt::format("< {} / {} >   Enter: take this car", at + 1, cars.size()), 448.0f, 8.0f,
                     12.0f, colour::grey);
    }
}

void draw_controller_page(MenuCanvas& canvas) {
    Overlay2d& o = canvas.overlay;
    draw_panel(canvas, OverlayAnchor::Left, {40.0f, 96.0f, 496.0f, 280.0f});
    o.draw_text(OverlayAnchor::Left, 204.0f, 120.0f, 8.0f, 12.0f, colour::orange, "Keyboard");
    o.draw_text(OverlayAnchor::Left, 364.0f, 120.0f, 8.0f, 12.0f, colour::orange, "Gamepad");
    // Fixed text that is not taken from any key settings, so a changed control has to be changed
    // here by hand. The keyboard column has room for 20 characters before the gamepad column
    // begins, 160 units at 8 each; the longest entry has 17.
    constexpr std::array<std::array<std::string_view, 3>, 13> rows{{
        {"Accelerate", "W / Up", "RT"},
        {"Brake / Reverse", "S / Down", "LT"},
        {"Steer", "A D / Left Right", "Left Stick"},
        {"Handbrake", "Space", "A"},
        {"Fire Weapon", "Ctrl", "X / RB"},
        {"Reset Car", "Backspace / R", "Back / Y"},
        {"Camera", "C", "Right Stick Click"},
        {"Look Around", "", "Right Stick"},
        {"Watch Others", "B", "LB"},
        {"Split View", "V", ""},
        {"Pause Menu", "Enter / Esc / P", "Start"},
        {"Fullscreen", "F", ""},
        {"Menu", "Arrows Enter Bksp", "D-Pad A B"},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The 13 rows run from 152 to 344, and the last one ends at 356, inside the panel's lower
        // edge at 376. That leaves space for one more row.
        const float y = 152.0f + 16.0f * static_cast<float>(i);
        o.draw_text(OverlayAnchor::Left, 60.0f, y, 8.0f, 12.0f, colour::white, rows[i][0]);
        o.draw_text(OverlayAnchor::Left, 204.0f, y, 8.0f, 12.0f, colour::white, rows[i][1]);
        o.draw_text(OverlayAnchor::Left, 364.0f, y, 8.0f, 12.0f, colour::white, rows[i][2]);
    }
    const std::string_view hint = "Enter / Backspace: back";
    o.draw_text(OverlayAnchor::Centre, 228.0f - 4.0f * length_of(hint), 460.0f, 8.0f, 12.0f, colour::grey, hint);
}

std::string_view split_hint(const Menu& menu) {
    // Comes before the hints for single rows, so it shows wherever the cursor is until each player
    // has a device.
    if (!menu.all_players_have_devices()) {
        return "Every player needs an input device - connect a gamepad or use fewer players";
    }
    const std::uint64_t at = menu.cursor_of(MenuPage::SplitScreen);
    // Rows 0 to 3 are general; from row 4 on each player has two, the device first and then the
    // mode. Cursor 7 gives (7 - 4) / 2 = 1, the second player, with remainder 1, the mode. The
    // test for 4 must stand first because the subtraction is unsigned. With 2 players, row 8 and
    // those after it get the general hint at the end.
    if (at >= 4 && (at - 4) / 2 < menu.split_setup.players) {
        const PlayerSlot& slot = menu.split_setup.slots[(at - 4) / 2];
        if ((at - 4) % 2 == 1) return mode_descriptions[static_cast<std::size_t>(slot.mode)];
        // Only the two keyboard layouts have their keys spelled out. A slot with another device,
        // or with none, falls through to the plain hint below.
        if (slot.device && std::holds_alternative<pad::Wasd>(*slot.device)) {
            return "WASD drive, Space handbrake, Q fire, E reset, R recover, C camera";
        }
        if (slot.device && std::holds_alternative<pad::Arrows>(*slot.device)) {
            return "Arrows drive, R-Shift handbrake, R-Ctrl fire, Bksp reset, Del recover, End camera";
        }
        return "Left/Right: input device";
    }
    return "Left/Right: change   Enter: name and car of every player";
}

std::string_view battle_hint(const Menu& menu) {
    // The case numbers are rows of the battle page's list and have to move along with them. Rows 3
    // and 4 describe the setting as it stands, so the hint changes as soon as the setting is
    // switched.
    switch (menu.cursor_of(MenuPage::BattleSettings)) {
        case 3:
            return menu.settings.one_star ? "One random star of the arena is out (the original: all of them)"
                                          : "All stars of the arena are out, each one gives the star - like the original";
        case 4:
            return menu.settings.contact
                       ? "Ram the holder to take the star (the original: get close)"
                       : "Get within 4 m of the holder with a free line to take it - like the original";
        default: return "Left/Right: change   Enter: go on";
    }
}

void draw_message(MenuCanvas& canvas, const Menu& menu) {
    if (canvas.logo) {
        const float alpha = fade_of(menu);
        // All four channels get the same value, so colour and alpha fade in together. At page_time
        // 0.25 the fade is 0.5 and the value 128.
        const auto a = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
        canvas.overlay.push_image(static_cast<std::size_t>(MenuPicture::Logo), OverlayAnchor::Centre,
                                  {120.0f, 48.0f, 400.0f, 93.359375f}, Rgba(a, a, a, a));
    }
    std::size_t longest = 0;
    for (const std::string& line : menu.message) longest = std::max(longest, text::char_count(line));
    // The box grows with the text: 3 lines, the longest of 20 characters, make it 368 wide and 108
    // high. Its top is then (480 - 108) / 2 = 186, the lines start at 200, 228 and 256, and the
    // last ends at 280, leaving 14 free below as above.
    const float width = 16.0f * static_cast<float>(longest) + 48.0f;
    const float height = 28.0f * static_cast<float>(menu.message.size()) + 24.0f;
    const float top = (480.0f - height) / 2.0f;
    draw_panel(canvas, OverlayAnchor::Centre, {(640.0f - width) / 2.0f, top, width, height});
    for (std::size_t i = 0; i < menu.message.size(); ++i) {
        draw_centred(canvas, menu.message[i], top + 14.0f + 28.0f * static_cast<float>(i), 16.0f, 24.0f,
                     i == 0 ? colour::orange : colour::white);
    }
    canvas.overlay.draw_text(OverlayAnchor::Left, 260.0f, 460.0f, 8.0f, 12.0f, colour::grey, "Enter: continue");
}

void draw_page(MenuCanvas& canvas, const Menu& menu, std::span<const CarInfo> cars,
               std::span<const LevelEntry> tracks) {
    Overlay2d& o = canvas.overlay;
    const std::size_t icon = page_icon(menu.page);
    switch (menu.page) {
        case MenuPage::Title:
            draw_logo(canvas, 120.0f, 480.0f, 1.0f);
            // 11 characters of 8 are 88 wide, so starting at 276 centres them on 320, the middle
            // of the 640 wide layout. A longer text needs another x.
            if (menu.blink_on()) o.draw_text(OverlayAnchor::Centre, 276.0f, 380.0f, 8.0f, 16.0f, colour::white, "Press Enter");
            return;
        case MenuPage::Main:
            draw_logo(canvas, 48.0f, 400.0f, fade_of(menu));
            draw_list(canvas, menu, true, 280.0f);
            return;
        case MenuPage::SelectRace:
        case MenuPage::SelectMode:
        case MenuPage::Options:
        case MenuPage::GameSettings:
        case MenuPage::AudioSettings:
        case MenuPage::VideoSettings:
        case MenuPage::SelectCup:
            draw_title(canvas, page_title(menu.page), icon, true);
            draw_list(canvas, menu, false, 150.0f);
            if (menu.page == MenuPage::SelectMode) {
                // Held to the last of the four descriptions, so a cursor beyond them cannot read
                // past the array.
                const std::size_t at = std::min<std::size_t>(menu.cursor_of(MenuPage::SelectMode), 3);
                draw_centred(canvas, mode_descriptions[at], 440.0f, 8.0f, 12.0f, colour::grey);
            }
            return;
        case MenuPage::EnterName:
            draw_title(canvas, player_title(menu, page_title(menu.page)), icon, true);
            draw_name_page(canvas, menu);
            return;
        case MenuPage::SelectCar:
        case MenuPage::CarChosen:
            draw_title(canvas, player_title(menu, page_title(menu.page)), icon, true);
            draw_car_page(canvas, menu, cars);
            return;
        case MenuPage::ControllerSettings:
            draw_title(canvas, page_title(menu.page), icon, true);
            draw_controller_page(canvas);
            return;
        case MenuPage::ReallyQuit:
            // Centred as the list below it is, so that the two stay one above the other on a wide window.
            draw_panel(canvas, OverlayAnchor::Centre, {192.0f, 180.0f, 256.0f, 32.0f});
            o.draw_text(OverlayAnchor::Centre, 224.0f, 184.0f, 16.0f, 24.0f, colour::white, page_title(menu.page));
            draw_list(canvas, menu, true, 260.0f);
            return;
        case MenuPage::SplitScreen:
            draw_title(canvas, page_title(menu.page), icon, true);
            draw_list(canvas, menu, false, 104.0f);
            draw_centred(canvas, split_hint(menu), 460.0f, 8.0f, 12.0f, colour::grey);
            return;
        case MenuPage::BattleSettings:
            draw_title(canvas, page_title(menu.page), icon, true);
            draw_list(canvas, menu, false, 150.0f);
            draw_centred(canvas, battle_hint(menu), 440.0f, 8.0f, 12.0f, colour::grey);
            return;
        case MenuPage::ProgressTable:
            draw_title(canvas, page_title(menu.page), icon, true);
            draw_progress(canvas, menu, tracks);
            return;
        case MenuPage::SelectTrack:
            draw_title(canvas, page_title(menu.page), icon, true);
            draw_track_page(canvas, menu, tracks);
            return;
        case MenuPage::BestTrialTimes:
            draw_title(canvas, page_title(menu.page), icon, true);
            draw_best_times(canvas, menu, tracks);
            return;
        case MenuPage::Summary:
            draw_title(canvas, page_title(menu.page), icon, true);
            draw_cup_summary(canvas, menu, tracks);
            return;
        // A page without a case of its own still gets its title and icon, but no content.
        default:
            draw_title(canvas, page_title(menu.page), icon, true);
            return;
    }
}

}  // namespace

// A message takes the place of the page instead of lying over it, so the page's list and hints are
// not drawn until the message is gone. The corner text comes last and appears with either.
void draw_menu(MenuCanvas& canvas, const Menu& menu, std::span<const CarInfo> cars,
               std::span<const LevelEntry> tracks) {
    if (!menu.message.empty()) {
        draw_message(canvas, menu);
    } else {
        draw_page(canvas, menu, cars, tracks);
    }
    if (!menu.corner_text.empty()) {
        // Right-aligned by hand: the text ends at 634, 6 short of the 640 wide layout's edge, so
        // 20 characters of 5 start at 534.
        const float x = 634.0f - 5.0f * length_of(menu.corner_text);
        canvas.overlay.draw_text(OverlayAnchor::Right, x, 468.5f, 5.0f, 7.5f, colour::white, menu.corner_text);
    }
}

}  // namespace tavik_quil::menu
