/*
 * Copies a scene's name and root nodes while `access` is held; an unknown id gives none.
 */
#include "objects/scene_roots.hpp"

#include "interface/engine.hpp"

namespace tavik_quil::objects {

std::optional<SceneRoots> scene_roots(tavik::Engine& engine, std::uint32_t scene_id) {
    auto access = engine.scene(scene_id);
    if (!access) return std::nullopt;
    return SceneRoots{(*access)->name, (*access)->nodes};
}

}  // namespace tavik_quil::objects
