#pragma once
// Scene: one scene of the project. This record holds what the scene graph
// itself needs (identity, load state, root nodes); the engine state's scene
// lifecycle adds the rest (lights, cameras, physics, renderer data).

#include <cstdint>
#include <string>
#include <vector>

#include "state/scene/node.hpp"

namespace tavik {

struct Scene {
    enum LoadState : std::uint8_t { NotLoaded = 0, Loading = 1, Loaded = 2 };

    std::uint32_t id = 0;
    std::string name;
    // A scene built in code is loaded; the asynchronous loader sets Loading.
    std::uint8_t load_state = Loaded;
    std::vector<NodeItem> nodes;  // root nodes, in order

    // A fresh id from the scene counter.
    explicit Scene(std::string name);

    // Around rendering, for every node depth first: begin_render tells the
    // node's on_before_render, then its instances'; end_render tells the
    // instances' on_after_render, then the node's.
    void begin_render();
    void end_render();
};

}  // namespace tavik
