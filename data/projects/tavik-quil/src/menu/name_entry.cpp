// The name page: typed keys, the letter wheel's cursor, taking and deleting letters.
#include "menu/name_entry.hpp"

#include <array>
#include <utility>

#include "menu/menu.hpp"

namespace tavik_quil::menu {

namespace {

using tavik::input::Key;

// The keys that type a character, in the order their characters are taken.
constexpr std::array<std::pair<Key, char>, 37> name_key_table = {{
    {Key::A, 'A'},    {Key::B, 'B'},    {Key::C, 'C'},    {Key::D, 'D'},    {Key::E, 'E'},    {Key::F, 'F'},
    {Key::G, 'G'},    {Key::H, 'H'},    {Key::I, 'I'},    {Key::J, 'J'},    {Key::K, 'K'},    {Key::L, 'L'},
    {Key::M, 'M'},    {Key::N, 'N'},    {Key::O, 'O'},    {Key::P, 'P'},    {Key::Q, 'Q'},    {Key::R, 'R'},
    {Key::S, 'S'},    {Key::T, 'T'},    {Key::U, 'U'},    {Key::V, 'V'},    {Key::W, 'W'},    {Key::X, 'X'},
    {Key::Y, 'Y'},    {Key::Z, 'Z'},    {Key::Key1, '1'}, {Key::Key2, '2'}, {Key::Key3, '3'}, {Key::Key4, '4'},
    {Key::Key5, '5'}, {Key::Key6, '6'}, {Key::Key7, '7'}, {Key::Key8, '8'}, {Key::Key9, '9'}, {Key::Key0, '0'},
    {Key::Space, ' '},
}};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The exclamation mark has no entry in the key table; it gets into a name through the letter
// wheel.
bool is_name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '!';
}

// The letter cursor of a character; digits have none.
std::optional<std::uint64_t> letter_of(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint64_t>(c - 'A');
    if (c == ' ') return letter_space;
    if (c == '!') return letter_bang;
    return std::nullopt;
}

// Any value past the letters other than letter_space gives '!', so name_step rules out the delete
// and end positions before calling this.
char character_of(std::uint64_t letter) {
    if (letter < 26) return static_cast<char>('A' + letter);
    return letter == letter_space ? ' ' : '!';
}

}  // namespace

// Keys down in the same frame come out in table order, not in the order pressed: B and A together
// give "AB".
std::string name_keys(const tavik::input::Keyboard& keyboard) {
    std::string typed;
    for (const auto& [key, character] : name_key_table) {
        if (keyboard.is_key_down(key)) typed.push_back(character);
    }
    return typed;
}

void Menu::name_step(const MenuInput& input, const std::string& typed) {
    // Back deletes while there are letters and leaves the page only once the name is empty; Escape
    // leaves at once.
    if (input.escaped() || (input.back && name.empty())) {
        back();
        return;
    }
    if (input.left || input.right) {
        // Adding letter_count before subtracting keeps the unsigned value from wrapping below 0:
        // from 0, Left gives letter_count - 1.
        letter = input.right ? (letter + 1) % letter_count : (letter + letter_count - 1) % letter_count;
        play("menuleftright");
        // With a full name the cursor goes to the end position, whichever way it was moved.
        if (name.size() > name_length_max - 1) letter = letter_end;
    }
    // Typing again gives a new name, not the old one with the letters after it.
    const auto start_typing = [this] {
        // The exchange drops the flag as it reads it, so only the first new character clears the
        // old name.
        if (std::exchange(name_kept, false)) name.clear();
    };
    for (const char raw : typed) {
        const char c = upper(raw);
        if (!is_name_character(c)) continue;
        start_typing();
        if (name.size() < name_length_max) {
            name.push_back(c);
            play("menuleftright");
        }
        // The wheel follows the typed letter even when the name is full; a digit leaves it where
        // it was.
        if (const auto at = letter_of(c)) letter = *at;
    }
    if (input.back || input.down) {
        // Deleting counts as editing the kept name, so the next letter is added to what remains
        // instead of replacing it.
        name_kept = false;
        if (!name.empty()) name.pop_back();
        play("menuleftright");
    }
    // Enter wins over Up in the same frame, so confirming does not also take a letter.
    if (!input.enter() && input.up) {
        if (letter == letter_delete) {
            name_kept = false;
            if (!name.empty()) name.pop_back();
            play("menuleftright");
        } else if (letter < letter_delete) {
            start_typing();
            if (name.size() < name_length_max) name.push_back(character_of(letter));
            play("menuleftright");
            if (name.size() > name_length_max - 1) letter = letter_end;
        }
    }
    // A race needs a name to show and to keep the records under.
    if (input.enter() && !name.empty()) {
        play("menunext");
        // Clockwork goes straight to the track, without a car page.
        set_page(mode == GameMode::Clockwork ? MenuPage::SelectTrack : MenuPage::SelectCar);
    }
}

}  // namespace tavik_quil::menu
