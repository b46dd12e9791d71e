#pragma once
// JSON form of the Animation component: its stored settings, the record
// under the tag "Animation". The clip's channels come from the model file.

#include "helper/json/codec.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/component_json.hpp"

namespace tavik::component_json {
Result<ComponentItem> read_animation(const json::Cursor& at);
json::Value write_animation(const Animation& component);
}  // namespace tavik::component_json
