// Split screen: handing out input devices so that no two players share one,
// the split-screen page's values, asking each player's name and car, and the
// split-screen race start.
#include <algorithm>

#include <fmt/format.h>

#include "menu/menu.hpp"

namespace tavik_quil::menu {

namespace {

constexpr std::uint64_t players_least = 2;
// Tied to the size of the slot array, so that each player who can take part has a slot.
constexpr std::uint64_t players_most = split_screen_slots;
constexpr std::uint64_t field_most = 12;

// Whatever is not a gamepad is the keyboard, whole or one half of it.
bool is_keyboard(const pad::ControlDevice& device) { return !std::holds_alternative<pad::Gamepad>(device); }

// The whole keyboard clashes with itself and with both halves, while Wasd and Arrows go together.
// Gamepads clash only when they are the same one.
bool conflict(const pad::ControlDevice& a, const pad::ControlDevice& b) {
    if (is_keyboard(a) && is_keyboard(b)) {
        return std::holds_alternative<pad::Keyboard>(a) || std::holds_alternative<pad::Keyboard>(b) || a == b;
    }
    return a == b;
}

// Keyboard schemes count as connected at all times; a gamepad must have its id in the list.
bool connected(const pad::ControlDevice& device, std::span<const std::uint64_t> gamepads) {
    const auto* pad = std::get_if<pad::Gamepad>(&device);
    return pad == nullptr || std::find(gamepads.begin(), gamepads.end(), pad->id) != gamepads.end();
}

}  // namespace

// The slot itself is skipped, so the device it already holds stays usable for it. Slots past the
// number of players are not looked at, and a device left in one of them blocks nobody.
bool Menu::device_usable(std::size_t slot, const pad::ControlDevice& device) const {
    if (!connected(device, gamepads)) return false;
    const std::size_t taking_part = std::min<std::size_t>(split_setup.players, split_setup.slots.size());
    for (std::size_t other = 0; other < taking_part; ++other) {
        if (other == slot) continue;
        const auto& held = split_setup.slots[other].device;
        if (held && conflict(*held, device)) return false;
    }
    return true;
}

// Works in two passes: the first clears devices that cannot stay, the second fills the empty
// slots. The gamepad list is replaced before either, because device_usable reads it. With `fresh`
// every player taking part is handed a device anew.
void Menu::assign_devices(std::span<const std::uint64_t> connected_pads, bool fresh) {
    gamepads.assign(connected_pads.begin(), connected_pads.end());
    const std::size_t taking_part = std::min<std::size_t>(split_setup.players, split_setup.slots.size());
    for (std::size_t slot = 0; slot < taking_part; ++slot) {
        auto& device = split_setup.slots[slot].device;
        if (!device) continue;
        bool keep = !fresh && connected(*device, gamepads);
        // In a conflict the lower slot keeps its device. Slots cleared earlier in this pass no
        // longer count.
        for (std::size_t earlier = 0; keep && earlier < slot; ++earlier) {
            const auto& held = split_setup.slots[earlier].device;
            if (held && conflict(*held, *device)) keep = false;
        }
        if (!keep) device.reset();
    }

    std::vector<pad::ControlDevice> candidates;
    // The keyboard is split only when the whole one plus the gamepads are too few. With 3 players
    // and 1 gamepad, 2 < 3 offers Wasd, Arrows and the gamepad; with 2 players and 1 gamepad the
    // keyboard stays whole.
    if (gamepads.size() + 1 < split_setup.players) {
        candidates = {pad::Wasd{}, pad::Arrows{}};
    } else {
        candidates = {pad::Keyboard{}};
    }
    for (const std::uint64_t id : gamepads) candidates.emplace_back(pad::Gamepad{id});

    for (std::size_t slot = 0; slot < taking_part; ++slot) {
        auto& device = split_setup.slots[slot].device;
        if (device) continue;
        // The first usable candidate is taken, so the keyboard goes out before the gamepads. When
        // none is left the slot stays empty, and split_page_step then refuses to go on.
        for (const pad::ControlDevice& candidate : candidates) {
            if (device_usable(slot, candidate)) {
                device = candidate;
                break;
            }
        }
    }
}

bool Menu::all_players_have_devices() const {
    const std::size_t taking_part = std::min<std::size_t>(split_setup.players, split_setup.slots.size());
    for (std::size_t slot = 0; slot < taking_part; ++slot) {
        const auto& device = split_setup.slots[slot].device;
        if (!device || !device_usable(slot, *device)) return false;
    }
    return true;
}

bool Menu::current_slot_on_gamepad() const {
    if (current_slot >= split_setup.slots.size()) return false;
    const auto& device = split_setup.slots[current_slot].device;
    return device && !is_keyboard(*device);
}

// Entries 0 to 3 are the mode, players, bots and difficulty; from 4 on each player has two, the
// device and then the handling. Entry 7 gives slot (7 - 4) / 2 = 1 and, with an odd rest, its
// handling.
void Menu::split_step(std::size_t entry, bool right) {
    switch (entry) {
        case 0: {
            // The two flags are treated as one value, 0 race, 1 trial, 2 battle, so stepping can
            // never set both. Adding 2 modulo 3 is a step back without going below zero.
            const unsigned current = split_setup.trial ? 1u : split_setup.battle ? 2u : 0u;
            const unsigned next = right ? (current + 1) % 3 : (current + 2) % 3;
            split_setup.trial = next == 1;
            split_setup.battle = next == 2;
            return;
        }
        case 1:
            if (right && split_setup.players < players_most) ++split_setup.players;
            if (!right && split_setup.players > players_least) --split_setup.players;
            split_setup.players = std::clamp(split_setup.players, players_least, players_most);
            // More players push bots out: going from 7 to 8 players with 5 bots leaves 4. Going
            // back to 7 does not return the fifth.
            split_setup.opponents = std::min(split_setup.opponents, field_most - split_setup.players);
            // A copy is passed because assign_devices overwrites `gamepads` from its argument, and
            // a vector must not be assigned from a range of its own elements. The devices are
            // dealt anew since the player count decides whether the keyboard is split.
            assign_devices(std::vector<std::uint64_t>(gamepads), true);
            return;
        case 2: {
            // The inner minimum keeps the unsigned subtraction from wrapping.
            const std::uint64_t most = field_most - std::min(split_setup.players, field_most);
            if (right && split_setup.opponents < most) ++split_setup.opponents;
            if (!right && split_setup.opponents > 0) --split_setup.opponents;
            return;
        }
        case 3: {
            // Difficulty stops at both ends, 0 and 3, where the mode, handling and device go
            // round.
            auto level = static_cast<unsigned>(split_setup.difficulty);
            if (right && level < 3) ++level;
            if (!right && level > 0) --level;
            split_setup.difficulty = static_cast<Difficulty>(level);
            return;
        }
        default:
            break;
    }
    const std::size_t slot = (entry - 4) / 2;
    if (slot >= split_setup.players || slot >= split_setup.slots.size()) return;
    PlayerSlot& player = split_setup.slots[slot];
    if ((entry - 4) % 2 == 1) {
        const unsigned mode = static_cast<unsigned>(player.mode);
        // Adding 3 modulo 4 is a step back: from 0 it goes to 3.
        player.mode = static_cast<PhysicsMode>(right ? (mode + 1) % 4 : (mode + 3) % 4);
        return;
    }
    // Offers what no other player taking part blocks, keyboard schemes first. The player's own
    // device is among them if still usable, which gives the step its starting point.
    std::vector<pad::ControlDevice> offered;
    for (const pad::ControlDevice& device :
         std::initializer_list<pad::ControlDevice>{pad::Keyboard{}, pad::Wasd{}, pad::Arrows{}}) {
        if (device_usable(slot, device)) offered.push_back(device);
    }
    for (const std::uint64_t id : gamepads) {
        if (device_usable(slot, pad::Gamepad{id})) offered.emplace_back(pad::Gamepad{id});
    }
    if (offered.empty()) return;
    const auto found = player.device ? std::find(offered.begin(), offered.end(), *player.device) : offered.end();
    // With no device, or one that is no longer offered, either direction picks the first offered.
    if (found == offered.end()) {
        player.device = offered.front();
        return;
    }
    const std::size_t at = static_cast<std::size_t>(found - offered.begin());
    const std::size_t n = offered.size();
    player.device = offered[right ? (at + 1) % n : (at + n - 1) % n];
}

// Right wins when both directions come in one step. Enter ends the step, so an Escape alongside it
// is ignored. A battle goes through its settings page first; other modes go straight to the names.
void Menu::split_page_step(const MenuInput& input) {
    list_step(input);
    if (const bool right = input.right; right || input.left) {
        split_step(cursor(), right);
        play("menuleftright");
    }
    if (input.enter()) {
        if (!all_players_have_devices()) {
            play("menuprev");
        } else if (split_setup.battle && !split_setup.trial) {
            play("menunext");
            set_page(MenuPage::BattleSettings);
        } else {
            play("menunext");
            ask_players();
        }
        return;
    }
    if (input.escaped() || input.back) back();
}

void Menu::ask_players() {
    // Kept only the first time: on a second call `name` and `car` may already hold a slot's
    // values, which would replace the single player's.
    if (!saved_name) {
        saved_name = name;
        saved_car = car;
    }
    PlayerSlot& first = split_setup.slots[0];
    if (start_name(first.name, "").empty()) first.name = name;
    mode = split_setup.trial ? GameMode::TimeTrial : split_setup.battle ? GameMode::BattleTag : GameMode::SingleRace;
    current_slot = 0;
    // From here on the menu's own `name` and `car` fields stand for the current slot, which is why
    // apply_to_save prefers saved_name.
    name = first.name;
    car = first.car;
    letter = 0;
    set_page(MenuPage::EnterName);
}

void Menu::start_split_race(std::span<const CarInfo> cars, std::span<const LevelEntry> tracks) {
    // Has to come before the slots are read below, so that they include the slot being edited.
    store_into_slot(current_slot);
    if (tracks.empty()) return;
    // The list is known not to be empty here, so size() - 1 cannot wrap; a cursor past the end
    // takes the last track.
    const std::uint64_t at = std::min<std::uint64_t>(track_list_cursor(), tracks.size() - 1);
    const LevelEntry& track = tracks[at];

    std::vector<SplitPlayer> players;
    const std::size_t taking_part = std::min<std::size_t>(split_setup.players, split_setup.slots.size());
    for (std::size_t slot = 0; slot < taking_part; ++slot) {
        const PlayerSlot& player = split_setup.slots[slot];
        players.push_back({player.device.value_or(pad::Keyboard{}), car_folder(cars, player.car),
                           start_name(player.name, fmt::format("Player {}", slot + 1)), player.mode});
    }

    // Changes go into a copy, and the single player's settings stay as they were.
    race::RaceSettings race = settings;
    // A trial has no bots: 3 players with 4 bots set start 3 cars, but 7 in a race.
    race.cars = split_setup.trial ? split_setup.players
                                  : std::min(split_setup.players + split_setup.opponents, field_most);
    race.difficulty = split_setup.difficulty;
    race.pickups = !split_setup.trial && settings.pickups;
    race.practice = false;
    race.trial = split_setup.trial;
    race.battle = split_setup.battle && !split_setup.trial;

    play("menunext");
    // Both values are taken out before `players` is moved into the action; afterwards its contents
    // could not be relied on.
    std::string first_name = players.empty() ? std::string() : players.front().name;
    std::string first_car = players.empty() ? car_folder(cars, car) : players.front().car;
    actions.emplace_back(action::StartRace{std::move(players), std::move(first_name), std::move(first_car), race,
                                           variant_scene(track, reversed, mirrored)});
}

}  // namespace tavik_quil::menu
