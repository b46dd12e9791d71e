#pragma once
// Drives a real Menu frame by frame from a script of words: "enter", "back",
// "escape", "up", "down", "left", "right", "wait" (a frame of no input) and
// "type:TEXT" (the name keys of TEXT down in one frame). Each word is one frame
// of 1/60 s, but "wait:SECONDS" runs one frame of that length, and
// "pick:LABEL" presses Down until the cursor's row reads LABEL, then Enter.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "menu/menu.hpp"

namespace tavik_quil::menu::testing {

inline std::vector<CarInfo> three_cars() {
    std::vector<CarInfo> cars(3);
    const char* folders[] = {"rally", "hatch", "jeep"};
    for (std::size_t i = 0; i < cars.size(); ++i) {
        cars[i].folder = folders[i];
        cars[i].name = std::string("Car ") + folders[i];
        cars[i].number = static_cast<std::uint32_t>(8 + i);
        cars[i].top_speed = 10.0f + static_cast<float>(i);
        cars[i].acc = 2.0f;
        cars[i].weight = 1000.0f - 100.0f * static_cast<float>(i);
    }
    return cars;
}

// Two tracks (the first with all its variants, the second with only the mirrored one) and one arena.
inline std::vector<LevelEntry> two_tracks() {
    return {{"garden1", "Garden", 11, 12, 13, 10, 800.0f}, {"toy1", "Toy", std::nullopt, 21, std::nullopt, 20, 600.0f}};
}
inline std::vector<LevelEntry> one_arena() { return {{"arena1", "Arena", std::nullopt, std::nullopt, std::nullopt, 30, 0.0f}}; }

// Calls `down` (one press of the real control) until `label_at_cursor()` reads
// `label`, at most `limit` times; whether the cursor got there.
template <typename Label, typename Down>
bool move_to_row(std::string_view label, std::size_t limit, Label label_at_cursor, Down down) {
    for (std::size_t pressed = 0;; ++pressed) {
        if (label_at_cursor() == label) return true;
        if (pressed == limit) return false;
        down();
    }
}

// The label of the row under the cursor of the menu's page; empty off a list page.
inline std::string row_at_cursor(const Menu& menu) {
    const std::vector<MenuEntry> rows = menu.entries();
    const std::uint64_t at = menu.cursor_of(menu.page);
    return at < rows.size() ? rows[at].label : std::string();
}

inline MenuInput input_of(std::string_view word) {
    MenuInput input;
    if (word == "enter") input.confirm = true;
    if (word == "back") input.back = true;
    if (word == "escape") input.escape = true;
    if (word == "up") input.up = true;
    if (word == "down") input.down = true;
    if (word == "left") input.left = true;
    if (word == "right") input.right = true;
    if (word.starts_with("type:")) input.typed = std::string(word.substr(5));
    return input;
}

struct MenuDriver {
    Menu menu;
    std::vector<CarInfo> cars = three_cars();
    std::vector<LevelEntry> tracks = two_tracks();
    std::vector<LevelEntry> arenas = one_arena();
    std::vector<MenuPage> pages;        // each page entered, in order
    std::vector<MenuAction> started;    // every action but the sounds
    std::vector<std::string> sounds;

    // As the App passes them: the arena list on the track page of a battle tag.
    const std::vector<LevelEntry>& offered() const {
        return menu.mode == GameMode::BattleTag && menu.page == MenuPage::SelectTrack ? arenas : tracks;
    }

    void frame(std::string_view word) {
        if (word.starts_with("pick:")) {
            pick(word.substr(5));
            return;
        }
        float dt = 1.0f / 60.0f;
        if (word.starts_with("wait:")) dt = std::stof(std::string(word.substr(5)));
        if (pages.empty()) pages.push_back(menu.page);
        const std::vector<LevelEntry> list = offered();
        menu.update(input_of(word), cars, list, dt);
        for (MenuAction& action : menu.actions) {
            if (const auto* sound = std::get_if<action::PlaySound>(&action)) {
                sounds.push_back(sound->sound);
            } else {
                started.push_back(std::move(action));
            }
        }
        menu.actions.clear();
        if (pages.back() != menu.page) pages.push_back(menu.page);
    }
    // Down to the row labelled `label`, then Enter; fails the test when the page has none.
    void pick(std::string_view label) {
        const bool found = move_to_row(
            label, menu.entries().size(), [&] { return row_at_cursor(menu); }, [&] { frame("down"); });
        if (!found) ADD_FAILURE() << "no row \"" << label << "\" on page " << static_cast<int>(menu.page);
        frame("enter");
    }
    void run(const std::vector<std::string>& words) {
        for (const std::string& word : words) frame(word);
    }
};

}  // namespace tavik_quil::menu::testing
