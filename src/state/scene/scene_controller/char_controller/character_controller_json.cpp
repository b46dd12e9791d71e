/*
 * Reads and writes only the controller's record, through its record form; a controller read here
 * starts with default run-time state.
 */
#include "state/scene/scene_controller/char_controller/character_controller_json.hpp"

namespace tavik::character_json {

Result<std::unique_ptr<SceneController>> read(const json::Cursor& at) {
    auto controller = std::make_unique<CharacterController>();
    // On an error the partly filled controller is destroyed on return.
    if (auto s = record_form(&controller->record).read_into(at, controller->record); !s) return s.error();
    return std::unique_ptr<SceneController>(std::move(controller));
}

json::Value write_controller(const CharacterController& controller) { return write(controller.record); }

}  // namespace tavik::character_json
