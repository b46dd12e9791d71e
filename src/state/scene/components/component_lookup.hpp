#pragma once
// The lookups by type that node code, loaders, the renderer and the game use:
// first match, presence or all matches in list order, enabled or not. Types
// built elsewhere are found by their role (component_roles.hpp).

#include <vector>

#include "state/scene/components/alpha.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik::component {

using List = std::vector<ComponentItem>;

inline bool is_transformation(const ComponentItem& c) { return is<Transformation>(c); }
inline bool is_mesh(const ComponentItem& c) { return is<MeshRole>(c); }
inline bool is_material(const ComponentItem& c) { return is<Material>(c); }
inline bool is_animation(const ComponentItem& c) { return is<AnimationRole>(c); }
inline bool is_alpha(const ComponentItem& c) { return is<Alpha>(c); }
inline bool is_morph_target(const ComponentItem& c) { return is<MorphTarget>(c); }

inline ComponentItem find_transformation(const List& list) { return find_first<Transformation>(list); }
inline ComponentItem find_mesh(const List& list) { return find_first<MeshRole>(list); }
inline ComponentItem find_joint(const List& list) { return find_first<JointRole>(list); }
inline ComponentItem find_material(const List& list) { return find_first<Material>(list); }
inline ComponentItem find_animation(const List& list) { return find_first<AnimationRole>(list); }
// The node forms: the caller holds the node's read lock.
inline ComponentItem find_alpha(const Node& node) { return find_first<Alpha>(node.components); }
inline bool has_morph_target(const Node& node) { return static_cast<bool>(find_first<MorphTarget>(node.components)); }

inline List find_all_transformations(const List& list) { return find_all<Transformation>(list); }
inline List find_all_meshes(const List& list) { return find_all<MeshRole>(list); }
inline List find_all_materials(const List& list) { return find_all<Material>(list); }
inline List find_all_animations(const List& list) { return find_all<AnimationRole>(list); }
inline List find_all_alphas(const List& list) { return find_all<Alpha>(list); }
inline List find_all_morph_targets(const List& list) { return find_all<MorphTarget>(list); }

}  // namespace tavik::component
