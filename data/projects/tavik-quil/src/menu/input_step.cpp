// The menu's per-frame input step: the car-chosen page's time, the message
// box, and each page's handling of the navigation flags.
#include <algorithm>

#include "menu/menu.hpp"
#include "menu/value_step.hpp"

namespace tavik_quil::menu {

namespace {

// On the car-chosen page Enter counts only from 1.5 s on; at 4.5 s the page goes on without it.
constexpr float car_chosen_enter_after = 1.5f;
constexpr float car_chosen_goes_on_after = 4.5f;

// +1 for Right (which wins), -1 for Left, 0 for neither.
int step_of(const MenuInput& input) { return input.right ? 1 : input.left ? -1 : 0; }

// The pages on which list_step passes Left and Right to the highlighted entry; on its other pages
// those keys do nothing.
bool is_settings_page(MenuPage page) {
    return page == MenuPage::GameSettings || page == MenuPage::AudioSettings || page == MenuPage::VideoSettings ||
           page == MenuPage::BattleSettings;
}

// The first enabled entry from `from` on, wrapping; `from` when none is enabled.
std::size_t enabled_from(const std::vector<MenuEntry>& list, std::size_t from, int direction) {
    const std::size_t n = list.size();
    for (std::size_t tried = 0; tried < n; ++tried) {
        // Adding n before subtracting keeps the unsigned index from dropping below zero: with 5
        // entries, going back 3 from entry 1 gives (1 + 5 - 3) % 5 = 3. An empty list never gets
        // here, so there is no modulo by zero.
        const std::size_t at = direction > 0 ? (from + tried) % n : (from + n - tried) % n;
        if (list[at].enabled) return at;
    }
    return from;
}

}  // namespace

// Takes one frame of input in a fixed order: clocks, the car-chosen page's time, the message box,
// then the current page. The clocks run on even while a message is open.
void Menu::update(const MenuInput& input, std::span<const CarInfo> cars, std::span<const LevelEntry> tracks,
                  float frame_time) {
    page_time += frame_time;
    blink_time += frame_time;

    if (page == MenuPage::CarChosen) {
        // Tested before the message box and the leave keys, so once the time is up the page goes
        // on even if Escape arrives in the same frame.
        if (page_time >= car_chosen_goes_on_after || (page_time >= car_chosen_enter_after && input.enter())) {
            car_chosen(cars);
            return;
        }
    }
    if (page == MenuPage::SplitScreen) assign_devices(std::vector<std::uint64_t>(gamepads), false);

    std::string typed;
    // Typed text is passed on only where it has a use: on the title page any character works like
    // Enter, and the name page edits with it. In split screen it is dropped while the current slot
    // plays on a gamepad.
    if ((page == MenuPage::Title || page == MenuPage::EnterName) && !(split && current_slot_on_gamepad())) {
        typed = input.typed;
    }

    // An open message takes all input. The return also keeps the key that closes it from acting on
    // the page beneath in the same frame.
    if (!message.empty()) {
        if (input.enter() || input.escaped() || input.back) {
            message.clear();
            play("menunext");
        }
        return;
    }

    const bool leave = input.escaped() || input.back;
    switch (page) {
        case MenuPage::Title:
            if (input.enter() || !typed.empty()) {
                play("menunext");
                set_page(MenuPage::Main);
            }
            return;
        case MenuPage::EnterName:
            name_step(input, typed);
            return;
        case MenuPage::SelectCar:
            if (!cars.empty()) {
                // A car kept from the save may lie past the list it is now offered.
                if (car >= cars.size()) car = 0;
                if (const int step = step_of(input); step != 0) {
                    // Adding the size before taking one away wraps Left round without going below
                    // zero: with three cars, Left from car 0 gives (0 + 3 - 1) % 3 = 2.
                    car = step > 0 ? (car + 1) % cars.size() : (car + cars.size() - 1) % cars.size();
                    play("boxslide");
                }
                if (input.enter()) {
                    play("menunext");
                    set_page(MenuPage::CarChosen);
                    return;
                }
            }
            if (leave) back();
            return;
        case MenuPage::CarChosen:
            if (leave) back();
            return;
        case MenuPage::SelectTrack:
            track_step(input, cars, tracks);
            return;
        case MenuPage::ControllerSettings:
        case MenuPage::ProgressTable:
            if (input.enter() || leave) back();
            return;
        case MenuPage::Summary:
            if (input.enter()) {
                play("menunext");
                start_championship(cars);
            } else if (leave) {
                back();
            }
            return;
        case MenuPage::BestTrialTimes:
            if (!tracks.empty()) {
                if (const int step = step_of(input); step != 0) {
                    const std::uint64_t n = tracks.size();
                    // Starts from the last track if the cursor lies past the list. draw_best_times
                    // clamps the same way, so the step leaves from the track the page is showing.
                    const std::uint64_t from = std::min<std::uint64_t>(trial_track, n - 1);
                    trial_track = step > 0 ? (from + 1) % n : (from + n - 1) % n;
                    trial_reversed = false;
                    trial_mirrored = false;
                    play("menuleftright");
                }
                // The two flags toggle independently, so all four combinations can be reached.
                // Unlike track_step, this does not ask whether the track has the variant; one
                // without times simply shows dashes.
                if (input.up || input.down) {
                    if (input.up) trial_mirrored = !trial_mirrored;
                    if (input.down) trial_reversed = !trial_reversed;
                    play("menuupdown");
                }
            }
            if (leave || input.enter()) back();
            return;
        case MenuPage::SplitScreen:
            split_page_step(input);
            return;
        default:
            list_step(input);
            return;
    }
}

// Steps 1 and 2 of a list page: the cursor rests on an enabled entry and moves between them.
void Menu::list_step(const MenuInput& input) {
    const std::vector<MenuEntry> list = entries();
    if (list.empty()) return;
    // A reference into the menu's state: the corrections below are kept for later frames, not just
    // for this one.
    std::uint64_t& at = cursor();
    at = std::min<std::uint64_t>(at, list.size() - 1);
    // When no entry is enabled the cursor stays where it is, which is why Enter checks the entry
    // again further down.
    if (!list[at].enabled) at = enabled_from(list, at, 1);
    if (input.down || input.up) {
        const std::size_t n = list.size();
        // Starts one entry further on, then skips disabled ones in the same direction: with entry
        // 2 of 0 to 3 disabled, Down from 1 lands on 3. If just one entry is enabled, the cursor
        // comes back to it.
        const std::size_t next = input.down ? (at + 1) % n : (at + n - 1) % n;
        at = enabled_from(list, next, input.down ? 1 : -1);
        play("menuupdown");
    }
    if (page == MenuPage::SplitScreen) return;  // its values and Enter are its own
    if (const int step = step_of(input); step != 0 && is_settings_page(page)) {
        // Entries without a step function ignore Left and Right, though the sound still plays.
        if (list[at].step) list[at].step(*this, step);
        play("menuleftright");
    }
    // Enter is looked at before the leave keys, so with both in one frame the entry is chosen.
    if (input.enter()) {
        if (list[at].enabled) {
            play("menunext");
            choose(at);
        }
    } else if (input.escaped() || input.back) {
        back();
    }
}

void Menu::track_step(const MenuInput& input, std::span<const CarInfo> cars, std::span<const LevelEntry> tracks) {
    const bool leave = input.escaped() || input.back;
    if (tracks.empty()) {
        if (leave) back();
        return;
    }
    std::uint64_t& at = track_list_cursor();
    const std::uint64_t n = tracks.size();
    // A cursor past the end goes to the first track here, before it is used as an index below.
    if (at >= n) at = 0;
    if (const int step = step_of(input); step != 0) {
        at = step > 0 ? (at + 1) % n : (at + n - 1) % n;
        // Another track may not have the variant chosen for this one, so each change of track
        // returns to the normal one, which always exists.
        reversed = false;
        mirrored = false;
        play("tvstatic");
    }
    if (input.up || input.down) {
        const LevelEntry& track = tracks[at];
        const std::array<bool, 4> exists{true, track.reversed.has_value(), track.mirrored.has_value(),
                                         track.reversed_mirrored.has_value()};
        // Numbers the variants in the order of `exists`: bit 0 is reversed and bit 1 mirrored, so
        // 0 is normal, 1 reversed, 2 mirrored and 3 both.
        const unsigned current = (mirrored ? 2u : 0u) + (reversed ? 1u : 0u);
        // Tries the three other variants, wrapping round, and takes the first that exists. With
        // only normal and mirrored present, Down from 0 skips 1 and stops at 2. A track with no
        // other variant changes nothing and makes no sound.
        for (unsigned tried = 1; tried < 4; ++tried) {
            const unsigned number = input.down ? (current + tried) % 4 : (current + 4 - tried) % 4;
            if (!exists[number]) continue;
            reversed = (number & 1u) != 0;
            mirrored = (number & 2u) != 0;
            play("menuupdown");
            break;
        }
    }
    if (input.enter()) {
        // The split-screen start plays no sound here, unlike the single race.
        if (split) {
            start_split_race(cars, tracks);
        } else {
            play("menunext");
            start_race(cars, tracks);
        }
        return;
    }
    if (leave) back();
}

}  // namespace tavik_quil::menu
