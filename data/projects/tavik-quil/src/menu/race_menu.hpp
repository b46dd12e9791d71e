#pragma once
// The in-race menu: a small centred list over a race, a level run or the car
// showroom. The App opens it with its kind and whether a front end is there to
// go back to; the menu only answers which choice was made, and the App carries
// it out.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hud/overlay2d.hpp"
#include "menu/menu.hpp"
#include "rendering/gui_texture.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::menu {

enum class RaceMenuKind : std::uint8_t {
    RaceRunning,   // "Paused": a race outside a championship
    RaceOver,      // "Race Over": only an item leaves it
    StarHunt,      // a star hunt level run, titled with the stunt mode's name
    FreeDrive,     // "Paused": a level run with nothing to find
    Championship,  // "Paused": a championship race
    Showroom,      // "Car Showroom"
};

enum class RaceMenuChoice : std::uint8_t { Resume, Restart, NextTrack, MainMenu, GiveUpTry };
// What the input step answers while the menu stays open.
inline constexpr std::uint8_t no_race_menu_choice = 255;

struct RaceMenuItem {
    std::string label;
    std::uint8_t action = 0;
    bool operator==(const RaceMenuItem&) const = default;
};

// A sound the input step asks for, played once at its speed.
struct RaceMenuSound {
    std::string name;
    float speed = 2.0f;
    bool operator==(const RaceMenuSound&) const = default;
};

struct RaceMenuStep {
    std::uint8_t choice = no_race_menu_choice;
    std::vector<RaceMenuSound> sounds;
};

// The GUI name of the menu's font page.
inline constexpr std::string_view race_menu_font_name = "dravon_race_menu_font";

struct RaceMenu {
    std::optional<tavik::GuiTexture> font;  // read on the first draw
    bool font_failed = false;
    std::vector<RaceMenuItem> items;
    std::string folder;  // the assets folder the font page is read from
    std::uint64_t cursor = 0;
    RaceMenuKind kind = RaceMenuKind::RaceRunning;

    // The menu of the kind with its items; "Next Track" and "Main Menu" only `with_front_end`.
    static RaceMenu open(RaceMenuKind kind, std::string folder, bool with_front_end);

    // Down or Up moves the cursor round the items (Down wins), Enter chooses the
    // item under it; Escape or Back resumes, but not once the race is over.
    // Without items the arrows do nothing and Enter chooses nothing.
    RaceMenuStep handle_input(const MenuInput& input);

    std::string_view title() const;

    // Reads and registers the font page once; a failure is logged and not tried again.
    void load_font(tavik::Engine& engine);
    // The panel, the title and the items on the virtual screen; the font is page 0 of `overlay`.
    void draw(Overlay2d& overlay) const;
};

// Where the panel lies on the virtual screen of 640 by 480.
VirtualRect race_menu_panel(const RaceMenu& menu);

}  // namespace tavik_quil::menu
