#pragma once
// The editor's window of the picked node, drawn in the current GUI frame.

#include "inspector/edit_selection.hpp"

namespace tavik::inspector {

inline constexpr const char* node_window_title = "Inspector";

// In edit mode, with a node picked: one window (first placed at the top left)
// holding the node's panels. Answers whether they changed something.
bool draw_node_window(State& state, const EditSelection& selection);

}  // namespace tavik::inspector
