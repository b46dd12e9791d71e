#pragma once
// JSON form of the scene-controller header; a header without "phase" runs before physics.

#include <array>
#include <string_view>

#include "helper/json/codec.hpp"
#include "state/scene/scene_controller/scene_controller.hpp"

namespace tavik {

template <>
struct json::EnumNames<ControllerPhase> {
    static constexpr std::string_view type = "ControllerPhase";
    static constexpr std::array<std::string_view, 2> names{"Pre", "Post"};
};

template <>
struct json::Codec<SceneControllerBase> {
    static Result<SceneControllerBase> read(const Cursor& at);
    static Value write(const SceneControllerBase& base);
};

}  // namespace tavik
