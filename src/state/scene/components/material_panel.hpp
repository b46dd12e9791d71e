#pragma once
// The Material's panel. Colours are edited as 8-bit channels; each widget
// writes back only its own field, so a stored colour above 1 or between two
// 8-bit steps survives an edit of another row.

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "state/scene/components/inspector_ui.hpp"
#include "state/scene/components/material.hpp"

namespace tavik::inspector {

// Channel × 255, clamped to 0..255 and truncated.
std::array<std::uint8_t, 3> colour_to_8bit(const glm::vec3& colour);
// Channel / 255.
glm::vec3 colour_from_8bit(const std::array<std::uint8_t, 3>& channels);
// What the panel's first row shows.
bool shows_transparency(const Material& material);

bool material_panel(Component& component, const PanelContext& context, InspectorUi& ui);

}  // namespace tavik::inspector
