#pragma once
// The run-time changes of the converted models' plain materials: each edit
// writes a fixed set of fields of the first Material of one node (a node
// without one is left alone) and raises the material's changed flag. The
// visitors apply one edit to every node of a walk (walk_nodes).

#include <functional>

#include <glm/vec3.hpp>

#include "state/scene/components/material.hpp"
#include "state/scene/node.hpp"

namespace tavik_quil::app {

using MaterialEdit = std::function<void(tavik::MaterialData&)>;

// Locks the node for reading, then its first Material for writing.
void edit_material(const tavik::NodeItem& node, const MaterialEdit& edit);

// Edits of single nodes.
void edit_material_red_glow(const tavik::NodeItem& node);
// Base colour = colour × intensity × 1.6; a base texture also takes the sprite
// cell (u, v, size in 256ths) as its offset and scale, and the rotation.
void edit_material_glow(const tavik::NodeItem& node, glm::vec3 colour, float intensity, glm::vec3 sprite_cell,
                        float rotation);
void edit_material_clear_flag_a(const tavik::NodeItem& node);
void edit_material_no_cast_shadow(const tavik::NodeItem& node);
// Blends unless the material is additive.
void edit_material_alpha_blended(const tavik::NodeItem& node, float alpha);
void edit_material_base_color(const tavik::NodeItem& node, glm::vec3 colour);
void edit_material_emissive(const tavik::NodeItem& node, glm::vec3 colour);

// Visitors for walk_nodes.
void skybox_visitor(const tavik::NodeItem& node);
void no_cast_shadow_visitor(const tavik::NodeItem& node);
void water_visitor(const tavik::NodeItem& node);
void no_receive_shadow_visitor(const tavik::NodeItem& node);
// Only a node whose dravon_blend is the String "additive" (exactly) turns additive.
void additive_blend_visitor(const tavik::NodeItem& node);

}  // namespace tavik_quil::app
