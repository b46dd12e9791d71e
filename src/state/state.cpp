#include "state/state.hpp"

namespace tavik {

Scene* State::find_scene(std::uint32_t id) {
    for (auto& scene : scenes)
        if (scene->id == id) return scene.get();
    return nullptr;
}

}  // namespace tavik
