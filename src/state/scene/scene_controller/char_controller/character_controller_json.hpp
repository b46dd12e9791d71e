#pragma once
// The character controller's entry in a scene file's controller list: its
// record, with fresh run-time state.

#include <memory>

#include "helper/json/cursor.hpp"
#include "helper/result.hpp"
#include "state/scene/scene_controller/char_controller/character_controller.hpp"

namespace tavik::character_json {

Result<std::unique_ptr<SceneController>> read(const json::Cursor& at);
json::Value write_controller(const CharacterController& controller);

}  // namespace tavik::character_json
