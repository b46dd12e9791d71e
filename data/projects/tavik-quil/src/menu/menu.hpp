#pragma once
// The front end's record: twenty pages, each with its cursor, the name being
// entered, the chosen car and track, the race, audio, video and split-screen
// settings. The menu starts nothing itself: whatever leaves the front end is
// appended to `actions`, which the App carries out and empties every frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "menu/live_settings.hpp"
#include "menu/menu_lists.hpp"
#include "menu/split_screen.hpp"
#include "menu/video_options.hpp"
#include "race/control_device.hpp"
#include "race/race_settings.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::menu {

enum class GameMode : std::uint8_t {
    Championship,
    SingleRace,
    TimeTrial,
    Practice,
    Stunts,  // the stunt level, where stars are collected
    BattleTag,
    Clockwork,  // the wind-up car battle
    CarShowroom,
    PowerUpTest,
    PhysicsTest,
};
// "Championship", "Single Race", ...; the names the menus and the race summary show.
std::string_view game_mode_name(GameMode mode);

enum class MenuPage : std::uint8_t {
    Title,
    Main,
    SelectRace,
    SelectMode,
    EnterName,
    SelectCar,
    CarChosen,
    SelectTrack,
    Options,
    GameSettings,
    AudioSettings,
    VideoSettings,
    ControllerSettings,
    ReallyQuit,
    SelectCup,
    Summary,
    BestTrialTimes,
    ProgressTable,
    SplitScreen,
    BattleSettings,
};
inline constexpr std::size_t page_count = 20;
// The title drawn on the page ("Select Race"; "Press Enter" on Title; empty on Main).
std::string_view page_title(MenuPage page);

// The letter cursor of the name page: 0 to 25 A to Z, then these.
inline constexpr std::uint64_t letter_space = 26;
inline constexpr std::uint64_t letter_bang = 27;
inline constexpr std::uint64_t letter_delete = 28;
inline constexpr std::uint64_t letter_end = 29;
inline constexpr std::uint64_t letter_count = 30;
inline constexpr std::size_t name_length_max = 14;

// The wind-up battle's field: the player among this many clockwork cars.
inline constexpr std::size_t clockwork_cars = 30;

// The built-in car of a start whose car index lies past the car list.
std::string_view default_car_folder();

class Menu;

// One row of a list page: its label, whether the cursor may rest on it, what
// Enter on it does, the value it shows beside its label and, on a settings
// page, what Left (-1) and Right (+1) do to that value (none: nothing).
struct MenuEntry {
    using Action = std::function<void(Menu&)>;
    using Value = std::function<std::string(const Menu&)>;
    using Step = std::function<void(Menu&, int step)>;

    MenuEntry(std::string label, bool enabled, Action action, Value value = nullptr, Step step = nullptr)
        : label(std::move(label)),
          enabled(enabled),
          action(std::move(action)),
          value(std::move(value)),
          step(std::move(step)) {}

    std::string label;
    bool enabled = true;
    Action action;
    Value value;
    Step step;
};

// One split-screen player of a race start.
struct SplitPlayer {
    pad::ControlDevice device;
    std::string car;  // folder
    std::string name;
    PhysicsMode mode = PhysicsMode::Arcade;
    bool operator==(const SplitPlayer&) const = default;
};

namespace action {
struct StartStunts {
    std::string car;
    std::string name;
    bool operator==(const StartStunts&) const = default;
};
struct CarShowroom {
    bool operator==(const CarShowroom&) const = default;
};
struct PowerUpTest {
    std::string car;
    std::string name;
    bool operator==(const PowerUpTest&) const = default;
};
struct PhysicsTest {
    std::string car;
    std::string name;
    bool operator==(const PhysicsTest&) const = default;
};
struct PlaySound {
    std::string sound;
    float volume = 1.0f;
    bool operator==(const PlaySound&) const = default;
};
struct StartRace {
    std::vector<SplitPlayer> players;  // none for a single player
    std::string name;
    std::string car;
    race::RaceSettings settings;
    std::uint32_t scene = 0;
    bool operator==(const StartRace&) const = default;
};
struct StartChampionship {
    std::string name;
    std::string car;
    race::RaceSettings settings;
    std::uint64_t cup = 0;
    bool operator==(const StartChampionship&) const = default;
};
struct Quit {
    bool operator==(const Quit&) const = default;
};
}  // namespace action

using MenuAction = std::variant<action::StartStunts, action::CarShowroom, action::PowerUpTest, action::PhysicsTest,
                                action::PlaySound, action::StartRace, action::StartChampionship, action::Quit>;

// The menu's flags of one frame, each true in the frame its control went down,
// and the characters of the name keys held down this frame (name_keys.hpp).
struct MenuInput {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool confirm = false;
    bool back = false;
    bool escape = false;
    bool confirm2 = false;  // a second confirm; while set, escape counts as up
    std::string typed;

    bool enter() const { return confirm || confirm2; }
    bool escaped() const { return escape && !confirm2; }
};

class Menu {
public:
    // A working copy of the player's save; the App copies the menu's values back.
    save::SaveData save;
    std::string asset_folder;  // where the texture pages are read
    std::string name;          // the player name being entered
    // The name page shows the remembered name untouched: the first letter typed replaces it.
    bool name_kept = false;
    std::vector<std::string> message;  // lines of the message box; blocks all input while shown
    // The race kinds the converted files give nothing to play, each with the
    // message Enter on its row shows instead of going on; set by the App.
    std::map<GameMode, std::vector<std::string>> unplayable;
    std::vector<MenuAction> actions;
    std::string corner_text;  // the frames-per-second text
    std::string version_text;  // "{} v{}" of the project, set before each draw

    // Split screen: the players' slots, mode and opponents, and the connected
    // gamepads' ids in connection order.
    SplitScreen split_setup;
    std::uint64_t current_slot = 0;  // the slot whose name and car are asked
    std::vector<std::uint64_t> gamepads;
    std::optional<std::string> saved_name;  // the single player's, while split screen is set up
    std::uint64_t saved_car = 0;

    VideoOptions video;
    std::uint32_t max_msaa = 8;  // the largest sample count the graphics adapter offers
    bool software_renderer = false;  // the adapter is a CPU rasteriser
    race::RaceSettings settings;
    std::array<std::uint64_t, page_count> cursors{};
    std::uint64_t letter = 0;
    std::uint64_t car = 0;
    std::array<std::uint64_t, 2> track_cursor{};  // the track list's, the arena list's
    std::uint64_t trial_track = 0;
    save::VolumeLevels volumes{10, 10, 10};
    float page_time = 0.0f;   // seconds since the page was entered
    float blink_time = 0.0f;  // always running
    bool reversed = false;
    bool mirrored = false;
    bool trial_reversed = false;
    bool trial_mirrored = false;
    bool split = false;  // a split-screen race is being set up
    GameMode mode = GameMode::SingleRace;
    MenuPage page = MenuPage::Title;

    // The per-frame input step (input_step.cpp). `tracks` is the arena list on the
    // track page of a battle tag, else the track list.
    void update(const MenuInput& input, std::span<const CarInfo> cars, std::span<const LevelEntry> tracks,
                float frame_time);

    // The rows of the current page, built from the record (menu_rows.cpp).
    std::vector<MenuEntry> entries() const { return entries_of(page); }
    std::vector<MenuEntry> entries_of(MenuPage of) const;
    // Enter on an enabled row of a list page: its action.
    void choose(std::size_t index);
    // Going back from the current page.
    void back();
    // After the car-chosen page has run its time.
    void car_chosen(std::span<const CarInfo> cars);
    void start_race(std::span<const CarInfo> cars, std::span<const LevelEntry> tracks);
    void start_championship(std::span<const CarInfo> cars);

    // Queues a sound: volume 2 for the "menu" sounds, else 1.
    void play(std::string_view sound);
    void set_page(MenuPage next);
    std::uint64_t& cursor() { return cursors[static_cast<std::size_t>(page)]; }
    std::uint64_t cursor_of(MenuPage of) const { return cursors[static_cast<std::size_t>(of)]; }
    // The value an entry of the current page shows; empty for none.
    std::string value_text(std::size_t entry) const;
    // Blinking elements show while this holds.
    bool blink_on() const;
    // Whether the page shows the arena list (the track page of a battle tag), not the track list.
    bool offers_arenas() const { return mode == GameMode::BattleTag && page == MenuPage::SelectTrack; }
    // The cursor of the list the track page offers in the current mode.
    std::uint64_t& track_list_cursor() { return track_cursor[mode == GameMode::BattleTag ? 1 : 0]; }

    // Split screen (split_devices.cpp).
    void assign_devices(std::span<const std::uint64_t> connected, bool fresh);
    bool all_players_have_devices() const;
    bool device_usable(std::size_t slot, const pad::ControlDevice& device) const;
    void split_step(std::size_t entry, bool right);
    void ask_players();
    void start_split_race(std::span<const CarInfo> cars, std::span<const LevelEntry> tracks);
    // Whether the name pages read the current slot's gamepad, not the keyboard.
    bool current_slot_on_gamepad() const;

private:
    void list_step(const MenuInput& input);
    void name_step(const MenuInput& input, const std::string& typed);
    void track_step(const MenuInput& input, std::span<const CarInfo> cars, std::span<const LevelEntry> tracks);
    void split_page_step(const MenuInput& input);
    void store_into_slot(std::size_t slot);
    void load_from_slot(std::size_t slot);
    void restore_single_player();
    // The actions the rows share: a race kind chosen, one that asks for the physics mode next, a mode chosen.
    void pick_race_kind(GameMode kind);
    void pick_race_mode(GameMode kind);
    void pick_physics(PhysicsMode physics);
};

// The player's name for a start: `name` without surrounding blanks, or `fallback` when that is empty.
std::string start_name(std::string_view name, std::string_view fallback);
// The folder of car `index`, or the built-in default past the list.
std::string car_folder(std::span<const CarInfo> cars, std::uint64_t index);
// The scene of the variant: reversed and mirrored, reversed, mirrored or the normal one.
std::uint32_t variant_scene(const LevelEntry& entry, bool reversed, bool mirrored);

// Antialiasing: the sample counts 1, 2, 4, 8 up to the adapter's largest (0 counts as 1).
std::vector<std::uint32_t> allowed_samples(std::uint32_t max_msaa);
// The count in effect: the smaller of `msaa` and `max_msaa`, at least 1.
std::uint32_t effective_samples(std::uint32_t msaa, std::uint32_t max_msaa);
// One place up (`up`) or down the allowed list, stopping at its ends; `wrap` goes round after the last.
std::uint32_t stepped_samples(std::uint32_t msaa, std::uint32_t max_msaa, bool up, bool wrap);

}  // namespace tavik_quil::menu
