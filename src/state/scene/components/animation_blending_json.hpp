#pragma once
// JSON form of the AnimationBlending component.

#include "state/scene/components/component_json.hpp"
#include "state/scene/components/animation_blending.hpp"

namespace tavik::component_json {
Result<ComponentItem> read_animation_blending(const json::Cursor& at);
json::Value write_animation_blending(const AnimationBlending& component);
}  // namespace tavik::component_json
