/*
 * Draws the editor of a binding and changes the binding in place as the user clicks. A section
 * opens its id scopes and draws the list, the list draws one row per source, and a row offers the
 * kind first and then the choices that fit it. Rows never remove themselves: they leave a request
 * that the list carries out once all rows are drawn. The gamepad choice is a separate row that
 * works on a selection, not on the binding.
 */
#include "input/input_binding_panel.hpp"

#include <string>

namespace tavik::inspector {
namespace {

using input::InputSource;

// The catch-all variants' text: shown on a face, never offered.
constexpr std::string_view catch_all_name = "Unkown";
// Limits only what the box offers; a selection with a higher number is neither changed nor
// clamped.
constexpr std::uint64_t offered_players = 8;
constexpr float kind_box_width = 90.0f;

template <typename E>
std::string_view name_of(E value) {
    const auto names = input::name_table<E>().names;
    const auto index = static_cast<std::size_t>(value);
    // A value outside the name table shows as "?" instead of indexing past its end.
    return index < names.size() ? names[index] : std::string_view("?");
}

// A choice box over every variant of E but the catch-all; answers whether the value changed.
template <typename E>
bool variant_choice(InspectorUi& ui, std::string_view id, E& value) {
    // Comparing with the old value means that picking the entry already chosen does not count as a
    // change.
    const E before = value;
    if (ui.begin_combo(id, name_of(value))) {
        const auto names = input::name_table<E>().names;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The entry is skipped, not taken out of the list, so i remains the position in the
            // full table and the cast below gives the right variant.
            if (names[i] == catch_all_name) continue;
            const auto variant = static_cast<E>(i);
            if (ui.selectable(names[i], variant == value)) value = variant;
        }
        ui.end_combo();
    }
    return value != before;
}

// The default source of a kind: the key Shift, else the first variant (and direction).
InputSource default_source(std::size_t kind) {
    switch (kind) {
        case 1: return input::Modifier{};
        case 2: return input::MouseButton{};
        case 3: return input::GamepadButton{};
        case 4: return input::GamepadAxisSource{};
        default: return new_source_key;
    }
}

std::string player_name(const input::GamepadSelect& select) {
    switch (select.kind) {
        case input::GamepadSelect::Kind::None: return "None";
        case input::GamepadSelect::Kind::Any: return "Any";
        case input::GamepadSelect::Kind::Player: break;
    }
    return "Player " + std::to_string(select.player);
}

}  // namespace

void binding_source_row(InspectorUi& ui, std::size_t row, InputSource& source,
                        std::optional<std::size_t>& remove_request) {
    // Every row uses the same widget ids, such as "kind" and "value"; the row number in the scope
    // tells them apart.
    IdScope scope(ui, std::to_string(row));
    const std::size_t kind = source.index();
    ui.next_width(kind_box_width);
    if (ui.begin_combo("kind", source_kind_names[kind])) {
        // Choosing the current kind again must not reset the source, hence the test k != kind. The
        // comparison uses the index saved before the box opened, so replacing the source inside
        // the loop does not affect it.
        for (std::size_t k = 0; k < source_kind_names.size(); ++k)
            if (ui.selectable(source_kind_names[k], k == kind) && k != kind) source = default_source(k);
        ui.end_combo();
    }
    ui.same_line();
    // Visits the source after a possible change of kind, so the value box already belongs to the
    // new kind.
    std::visit(
        [&ui](auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, input::GamepadAxisSource>) {
                variant_choice(ui, "value", value.axis);
                ui.same_line();
                variant_choice(ui, "direction", value.direction);
            } else {
                variant_choice(ui, "value", value);
            }
        },
        source);
    ui.same_line();
    if (ui.compact_button("\u00D7")) remove_request = row;
    ui.tooltip("remove");
}

void binding_list(InspectorUi& ui, std::string_view id_seed, std::vector<InputSource>& sources) {
    IdScope scope(ui, id_seed);
    std::optional<std::size_t> remove_request;
    for (std::size_t row = 0; row < sources.size(); ++row) binding_source_row(ui, row, sources[row], remove_request);
    // Erasing inside the loop would shift the later sources under the running index and skip one.
    // If row 1 of three is removed, the former row 2 is drawn as row 1 on the next call.
    if (remove_request && *remove_request < sources.size())
        sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(*remove_request));
    if (ui.compact_button("+")) sources.emplace_back(new_source_key);
    ui.tooltip("add a key or button");
}

void gamepad_select_row(InspectorUi& ui, std::string_view binding_id, input::GamepadSelect& select) {
    ui.label("Gamepad");
    ui.same_line();
    if (ui.begin_combo(std::string(binding_id) + "_gamepad", player_name(select))) {
        if (ui.selectable("None", select.kind == input::GamepadSelect::Kind::None)) select = input::GamepadSelect::none();
        if (ui.selectable("Any", select.kind == input::GamepadSelect::Kind::Any)) select = input::GamepadSelect::any();
        for (std::uint64_t player = 1; player <= offered_players; ++player) {
            const auto offered = input::GamepadSelect::for_player(player);
            // Equality covers kind and number. A stored player 12 therefore highlights no entry
            // here and stays until the user picks another.
            if (ui.selectable(player_name(offered), select == offered)) select = offered;
        }
        ui.end_combo();
    }
    ui.tooltip("Any reads every gamepad, Player n only the gamepad with that id (they count from 1 in the order they connect)");
}

void binding_section(InspectorUi& ui, std::string_view id_salt, std::string_view label, input::InputBinding& binding) {
    // The scopes need names to live until the end of the function; an unnamed temporary would be
    // gone before the list is drawn.
    IdScope salt(ui, id_salt);
    IdScope section(ui, label);
    ui.label(label);
    IndentScope indented(ui);
    binding_list(ui, "sources", binding.sources);
}

}  // namespace tavik::inspector
