#include "state/scene/scene.hpp"

#include "state/scene/manager/id_manager.hpp"

namespace tavik {

Scene::Scene(std::string scene_name)
    : id(id_manager::next_id(id_manager::IdKind::Scene)), name(std::move(scene_name)) {}

}  // namespace tavik
