#pragma once
// JSON form of scene controllers: their header (a header without "phase" runs
// before physics), and the tagging frame that stores each controller beside its
// kind name ({"type": "VehicleController", ...}).

#include <array>
#include <memory>
#include <string_view>

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/scene_controller/scene_controller.hpp"

namespace tavik {

struct Scene;

template <>
struct json::EnumNames<ControllerPhase> {
    static constexpr std::string_view type = "ControllerPhase";
    static constexpr std::array<std::string_view, 2> names{"Pre", "Post"};
};

const json::RecordForm<SceneControllerBase>& record_form(const SceneControllerBase*);

namespace scene_controller_json {

// A controller from its tagged object: "type" may stand anywhere among the keys.
Result<std::unique_ptr<SceneController>> read_scene_controller(const json::Cursor& at);
// "type" first, then the kind's keys in their order.
Result<json::Value> write_scene_controller(const SceneController& controller);
// The scene file's controller list: the scene's controllers in order, then
// the entries its file held that could not be read, unchanged.
Result<json::Array> write_scene_controllers(const Scene& scene);

}  // namespace scene_controller_json

}  // namespace tavik
