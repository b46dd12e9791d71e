// The page table: titles, cursors and the moves between pages.
#include "menu/menu.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/car_list.hpp"
#include "save/choice_names.hpp"

namespace tavik_quil::menu {

namespace {

// Indexed by the MenuPage value, so the order must match the enum. A page added there needs its
// title at the same place and a higher page_count; a title left out at the end would silently
// become an empty string.
constexpr std::array<std::string_view, page_count> titles = {
    "Press Enter",    "",          "Select Race",  "Select Mode",         "Enter Name",
    "Select Car",     "Select Car", "Select Track", "Options",            "Game Settings",
    "Audio Settings", "Video Settings", "Controller Settings", "Really Quit?", "Select Cup",
    "Summary",        "Best Trial Times", "Progress Table", "Split Screen", "Battle Settings",
};


}  // namespace

std::string_view game_mode_name(GameMode mode) {
    // In GameMode order, since the enum value is the index.
    constexpr std::array<std::string_view, 10> names{
        "Championship", "Single Race",      "Time Trial",   "Practice",      "Stunt Arena",
        "Battle Tag",   "Clockwork Battle", "Car Showroom", "Power-Up Test", "Physics Test"};
    return names[static_cast<std::size_t>(mode)];
}

std::string_view page_title(MenuPage page) { return titles[static_cast<std::size_t>(page)]; }

// Needs a car list with at least one entry, as front() on an empty one is undefined.
std::string_view default_car_folder() { return content::car_list.front(); }

std::string start_name(std::string_view name, std::string_view fallback) {
    const auto first = name.find_first_not_of(' ');
    // Empty and all-blank names both end here. Otherwise only spaces at the ends are cut: "  Al "
    // has its first letter at 2 and its last at 3, which gives "Al", and inner spaces stay.
    if (first == std::string_view::npos) return std::string(fallback);
    const auto last = name.find_last_not_of(' ');
    return std::string(name.substr(first, last - first + 1));
}

std::string car_folder(std::span<const CarInfo> cars, std::uint64_t index) {
    if (index < cars.size()) return cars[index].folder;
    return std::string(default_car_folder());
}

std::uint32_t variant_scene(const LevelEntry& entry, bool reversed, bool mirrored) {
    std::optional<std::uint32_t> chosen;
    if (reversed && mirrored) {
        chosen = entry.reversed_mirrored;
    } else if (reversed) {
        chosen = entry.reversed;
    } else if (mirrored) {
        chosen = entry.mirrored;
    }
    // A missing variant falls back to the normal scene, not to a nearer variant: reversed and
    // mirrored together without their own scene do not give the reversed one.
    return chosen.value_or(entry.scene);
}

std::vector<std::uint32_t> allowed_samples(std::uint32_t max_msaa) {
    // Raising 0 to 1 keeps the list from being empty, which stepped_samples relies on when it
    // indexes it.
    const std::uint32_t largest = std::max<std::uint32_t>(max_msaa, 1);
    std::vector<std::uint32_t> counts;
    for (const std::uint32_t count : {1u, 2u, 4u, 8u}) {
        if (count <= largest) counts.push_back(count);
    }
    return counts;
}

std::uint32_t effective_samples(std::uint32_t msaa, std::uint32_t max_msaa) {
    return std::max<std::uint32_t>(std::min(msaa, max_msaa), 1);
}

std::uint32_t stepped_samples(std::uint32_t msaa, std::uint32_t max_msaa, bool up, bool wrap) {
    const std::vector<std::uint32_t> counts = allowed_samples(max_msaa);
    // Steps from the count in effect, not the stored one: 8 with a maximum of 4 starts at 4, so up
    // gives 1 with `wrap` and stays at 4 without. A count outside the list, such as 3, starts at
    // the first place, so up gives 2.
    const auto found = std::find(counts.begin(), counts.end(), effective_samples(msaa, max_msaa));
    std::size_t place = found == counts.end() ? 0 : static_cast<std::size_t>(found - counts.begin());
    if (up) {
        if (place + 1 < counts.size()) {
            ++place;
        } else if (wrap) {
            place = 0;
        }
    } else if (place > 0) {
        // Going down stops at 1 sample even when `wrap` is set.
        --place;
    }
    return counts[place];
}

std::string Menu::value_text(std::size_t entry) const {
    const std::vector<MenuEntry> list = entries();
    // Rows without a value hold an empty std::function, which would throw if called.
    if (entry >= list.size() || !list[entry].value) return {};
    return list[entry].value(*this);
}

// On for the first half of each second of blink_time and off for the second: 0.3 gives floor(0.6)
// = 0, which is even, and 0.7 gives 1.
bool Menu::blink_on() const { return static_cast<std::uint64_t>(std::floor(blink_time * 2.0f)) % 2 == 0; }

void Menu::play(std::string_view sound) {
    actions.emplace_back(action::PlaySound{std::string(sound), sound.starts_with("menu") ? 2.0f : 1.0f});
}

// Restarts the page clock but leaves the cursors alone, so a page reopens on the row where its
// cursor was. Assigning `page` directly would skip both the clock and the name_kept mark.
void Menu::set_page(MenuPage next) {
    page = next;
    page_time = 0.0f;
    if (next == MenuPage::EnterName) name_kept = true;
}

}  // namespace tavik_quil::menu
