/*
 * Draws the picked node's panels in one GUI window, looking the pick up anew on each call, and
 * opens no window outside edit mode or without a pick.
 */
#include "inspector/imgui_node_window.hpp"

#include <imgui.h>

#include "inspector/imgui_inspector_ui.hpp"
#include "inspector/node_inspector.hpp"
#include "state/state.hpp"

namespace tavik::inspector {

bool draw_node_window(State& state, const EditSelection& selection) {
    if (!state.edit_mode) return false;
    const std::optional<EditSelection::Picked> picked = selection.picked(state);
    if (!picked) return false;
    ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380.0f, 520.0f), ImGuiCond_FirstUseEver);
    bool changed = false;
    if (ImGui::Begin(node_window_title)) {
        ImGuiInspectorUi ui;
        changed = node_inspector(picked->node, *picked->scene, ui, &state);
    }
    // ImGui wants End after Begin even when Begin answers false, as for a collapsed window.
    ImGui::End();
    return changed;
}

}  // namespace tavik::inspector
