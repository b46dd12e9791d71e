// The in-race menu's items by kind and its input step.
#include "menu/race_menu.hpp"

#include <utility>

namespace tavik_quil::menu {

namespace {

// Items and steps carry the choice as a plain byte, so no_race_menu_choice (255) fits in the same
// field as the enumerators.
std::uint8_t choice(RaceMenuChoice c) { return static_cast<std::uint8_t>(c); }

// The items of each kind; those marked need the front end to lead anywhere.
struct KindItem {
    std::string_view label;
    RaceMenuChoice choice;
    bool needs_front_end;
};

// The order here is the order on screen, and the first item left after filtering is the one the
// cursor starts on.
std::vector<KindItem> kind_items(RaceMenuKind kind) {
    using C = RaceMenuChoice;
    switch (kind) {
        case RaceMenuKind::RaceRunning:
            return {{"Continue", C::Resume, false},
                    {"Restart Race", C::Restart, false},
                    {"Next Track", C::NextTrack, true},
                    {"Main Menu", C::MainMenu, true}};
        case RaceMenuKind::RaceOver:
            return {{"Restart Race", C::Restart, false},
                    {"Next Track", C::NextTrack, true},
                    {"Main Menu", C::MainMenu, true}};
        case RaceMenuKind::StarHunt:
        case RaceMenuKind::FreeDrive:
            return {{"Resume", C::Resume, false}, {"Restart", C::Restart, false}, {"Main Menu", C::MainMenu, true}};
        case RaceMenuKind::Championship:
            // Unlike the MainMenu items of the other kinds, "End Championship" is not marked, so a
            // championship menu keeps all three items without a front end.
            return {{"Continue Championship", C::Resume, false},
                    {"Give Up Try", C::GiveUpTry, false},
                    {"End Championship", C::MainMenu, false}};
        case RaceMenuKind::Showroom:
            return {{"Resume", C::Resume, false}, {"Main Menu", C::MainMenu, true}};
    }
    // Reached only by a value outside the enumerators; the menu then has no items, which
    // handle_input copes with.
    return {};
}

}  // namespace

RaceMenu RaceMenu::open(RaceMenuKind kind, std::string folder, bool with_front_end) {
    RaceMenu menu;
    menu.kind = kind;
    menu.folder = std::move(folder);
    for (const KindItem& item : kind_items(kind)) {
        // Without a front end a RaceOver menu shrinks to "Restart Race" alone, and a RaceRunning
        // one to "Continue" and "Restart Race".
        if (item.needs_front_end && !with_front_end) continue;
        menu.items.push_back({std::string(item.label), choice(item.choice)});
    }
    return menu;
}

// The cursor moves before Enter is looked at, so a step holding both Down and Enter chooses the
// item just reached.
RaceMenuStep RaceMenu::handle_input(const MenuInput& input) {
    RaceMenuStep step;
    const std::uint64_t count = items.size();
    if (count > 0 && (input.down || input.up)) {
        // Adding count before taking 1 away keeps the unsigned sum from wrapping below zero: with
        // 4 items, Up from 0 gives (0 + 4 - 1) % 4 = 3, and Down from 3 gives 0.
        cursor = input.down ? (cursor + 1) % count : (cursor + count - 1) % count;
        step.sounds.push_back({"menuupdown", 2.0f});
    }
    // Enter goes before Escape and Back: when both come in one step, the item is chosen and the
    // resume is skipped.
    if (input.enter()) {
        if (cursor < count) {
            step.sounds.push_back({"menunext", 2.0f});
            step.choice = items[cursor].action;
        }
    } else if (kind != RaceMenuKind::RaceOver && (input.escape || input.back)) {
        step.sounds.push_back({"menuprev", 2.0f});
        step.choice = choice(RaceMenuChoice::Resume);
    }
    return step;
}

std::string_view RaceMenu::title() const {
    switch (kind) {
        case RaceMenuKind::RaceOver: return "Race Over";
        case RaceMenuKind::StarHunt: return game_mode_name(GameMode::Stunts);
        case RaceMenuKind::Showroom: return "Car Showroom";
        case RaceMenuKind::RaceRunning:
        case RaceMenuKind::FreeDrive:
        case RaceMenuKind::Championship: break;
    }
    return "Paused";
}

}  // namespace tavik_quil::menu
