#pragma once
// The inspector's editor of one input binding: a row per source (its kind,
// its value, for a pad axis its direction, and a remove button), an add
// button, and the choice of gamepads. The user builds each source from the
// choice boxes; nothing captures a pressed key.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "input/input_binding.hpp"
#include "state/scene/components/inspector_ui.hpp"

namespace tavik::inspector {

// The kinds a source may have, in their stored order, and their display names.
inline constexpr std::array<std::string_view, 5> source_kind_names = {"Key", "Modifier", "Mouse", "Pad Button",
                                                                      "Pad Axis"};
// What a new source, or a source switched to the kind "Key", holds.
inline constexpr input::Key new_source_key = input::Key::Shift;

// One source's row, edited in place; the remove button's click puts `row`
// into `remove_request`. Its widgets lie in the scope of the row's number.
void binding_source_row(InspectorUi& ui, std::size_t row, input::InputSource& source,
                        std::optional<std::size_t>& remove_request);
// The rows of the sources in the scope `id_seed`, then the add button "+";
// a removal takes effect after the last row.
void binding_list(InspectorUi& ui, std::string_view id_seed, std::vector<input::InputSource>& sources);
// "Gamepad" and the choice of None, Any and Player 1 to 8 (a stored higher
// number still shows).
void gamepad_select_row(InspectorUi& ui, std::string_view binding_id, input::GamepadSelect& select);
// The binding's label and under it its editor, in the scope of the pair
// (salt, label): two sections of one label under different salts keep apart.
void binding_section(InspectorUi& ui, std::string_view id_salt, std::string_view label, input::InputBinding& binding);

}  // namespace tavik::inspector
