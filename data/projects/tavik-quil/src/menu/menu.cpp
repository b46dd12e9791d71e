// The page table: titles, entries and the values the entries show.
#include "menu/menu.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "content/car_list.hpp"
#include "race/pad.hpp"
#include "save/choice_names.hpp"

namespace tavik_quil::menu {

namespace {

constexpr std::array<std::string_view, page_count> titles = {
    "Press Enter",    "",          "Select Race",  "Select Mode",         "Enter Name",
    "Select Car",     "Select Car", "Select Track", "Options",            "Game Settings",
    "Audio Settings", "Video Settings", "Controller Settings", "Really Quit?", "Select Cup",
    "Summary",        "Best Trial Times", "Progress Table", "Split Screen", "Battle Settings",
};

std::string on_off(bool on) { return on ? "On" : "Off"; }

std::string_view shadow_name(ShadowQuality shadows) {
    const auto& names = tavik::json::EnumNames<ShadowQuality>::names;
    return names[std::min<std::size_t>(static_cast<std::size_t>(shadows), names.size() - 1)];
}

}  // namespace

std::string_view game_mode_name(GameMode mode) {
    constexpr std::array<std::string_view, 10> names{
        "Championship", "Single Race",      "Time Trial",   "Practice",      "Stunt Arena",
        "Battle Tag",   "Clockwork Battle", "Car Showroom", "Power-Up Test", "Physics Test"};
    return names[static_cast<std::size_t>(mode)];
}

std::string_view page_title(MenuPage page) { return titles[static_cast<std::size_t>(page)]; }

std::string_view default_car_folder() { return content::car_list.front(); }

std::string start_name(std::string_view name, std::string_view fallback) {
    const auto first = name.find_first_not_of(' ');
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
    return chosen.value_or(entry.scene);
}

std::vector<std::uint32_t> allowed_samples(std::uint32_t max_msaa) {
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
    const auto found = std::find(counts.begin(), counts.end(), effective_samples(msaa, max_msaa));
    std::size_t place = found == counts.end() ? 0 : static_cast<std::size_t>(found - counts.begin());
    if (up) {
        if (place + 1 < counts.size()) {
            ++place;
        } else if (wrap) {
            place = 0;
        }
    } else if (place > 0) {
        --place;
    }
    return counts[place];
}

std::string Menu::value_text(std::size_t entry) const {
    switch (page) {
        case MenuPage::GameSettings:
            switch (entry) {
                case 0: return std::to_string(settings.cars);
                case 1: return std::to_string(settings.laps);
                case 2: return std::string(difficulty_name(settings.difficulty));
                case 3: return on_off(settings.pickups);
                case 4: return settings.kmh ? "km/h" : "mph";
                default: return {};
            }
        case MenuPage::AudioSettings:
            if (entry < volumes.size()) return fmt::format("{:>2}", volumes[entry]);
            return {};
        case MenuPage::VideoSettings:
            switch (entry) {
                case 0: return on_off(video.fullscreen);
                case 1: return on_off(video.show_fps);
                case 2: {
                    const std::uint32_t samples = effective_samples(video.msaa, max_msaa);
                    return samples == 1 ? std::string("Off") : fmt::format("{}x", samples);
                }
                case 3: return std::string(shadow_name(video.shadows));
                default: return {};
            }
        case MenuPage::BattleSettings:
            switch (entry) {
                case 0: return std::to_string(split ? split_setup.opponents : settings.battle_bots);
                case 1: return std::string(difficulty_name(split ? split_setup.difficulty : settings.difficulty));
                case 2: return on_off(settings.pickups);
                case 3: return settings.one_star ? "One" : "All";
                case 4: return settings.contact ? "Ramming" : "Close";
                default: return {};
            }
        case MenuPage::SplitScreen: {
            switch (entry) {
                case 0: return split_setup.trial ? "Time Trial" : split_setup.battle ? "Battle Tag" : "Single Race";
                case 1: return std::to_string(split_setup.players);
                case 2: return split_setup.trial ? "0" : std::to_string(split_setup.opponents);
                case 3: return std::string(difficulty_name(split_setup.difficulty));
                default: break;
            }
            const std::size_t slot = (entry - 4) / 2;
            if (slot >= split_setup.players || slot >= split_setup.slots.size()) return {};
            const PlayerSlot& player = split_setup.slots[slot];
            if ((entry - 4) % 2 == 1) return std::string(physics_mode_name(player.mode));
            return player.device ? pad::scheme_label(*player.device) : "---";
        }
        default:
            return {};
    }
}

bool Menu::blink_on() const { return static_cast<std::uint64_t>(std::floor(blink_time * 2.0f)) % 2 == 0; }

void Menu::play(std::string_view sound) {
    actions.emplace_back(action::PlaySound{std::string(sound), sound.starts_with("menu") ? 2.0f : 1.0f});
}

void Menu::set_page(MenuPage next) {
    page = next;
    page_time = 0.0f;
    if (next == MenuPage::EnterName) name_kept = true;
}

}  // namespace tavik_quil::menu
