#include "state/scene/camera_controller/camera_controller_registry.hpp"

namespace tavik {

namespace camera_controller_registry {

namespace {
// Built on first use, so registrars in other files may run in any order.
Registry& mutable_registry() {
    static Registry r("tavik::state::scene::camera_controller::camera_controller_registry", "CameraController");
    return r;
}
}  // namespace

bool add(const CameraControllerKind& kind) { return mutable_registry().add(kind); }

const Registry& registry() { return mutable_registry(); }

}  // namespace camera_controller_registry

namespace camera_controller_menu {

std::vector<MenuEntry> entries() { return camera_controller_registry::registry().menu_entries(); }

std::unique_ptr<CameraController> build(std::string_view display_name) {
    return camera_controller_registry::registry().make_offered(display_name);
}

}  // namespace camera_controller_menu
}  // namespace tavik
