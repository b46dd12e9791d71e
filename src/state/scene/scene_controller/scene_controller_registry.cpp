#include "state/scene/scene_controller/scene_controller_registry.hpp"

namespace tavik {

namespace scene_controller_registry {

namespace {
// Built on first use, so registrars in other files may run in any order.
Registry& mutable_registry() {
    static Registry r("tavik::state::scene::scene_controller::scene_controller_registry", "SceneController");
    return r;
}
}  // namespace

bool add(const SceneControllerKind& kind) { return mutable_registry().add(kind); }

const Registry& registry() { return mutable_registry(); }

}  // namespace scene_controller_registry

namespace scene_controller_menu {

std::vector<MenuEntry> entries() { return scene_controller_registry::registry().menu_entries(); }

std::unique_ptr<SceneController> build(std::string_view display_name) {
    return scene_controller_registry::registry().make_offered(display_name);
}

}  // namespace scene_controller_menu
}  // namespace tavik
