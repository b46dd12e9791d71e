#pragma once
// A scene's name and root nodes, copied out under the scene's lock: the level
// objects' set-ups then walk and lock the nodes without holding the scene.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::objects {

struct SceneRoots {
    std::string name;
    std::vector<tavik::NodeItem> nodes;
};

// None when the engine has no such scene.
std::optional<SceneRoots> scene_roots(tavik::Engine& engine, std::uint32_t scene_id);

}  // namespace tavik_quil::objects
