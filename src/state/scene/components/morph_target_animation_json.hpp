#pragma once
// JSON form of the MorphTargetAnimation component.

#include "helper/json/codec.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/morph_target_animation.hpp"

namespace tavik {

namespace component_json {
Result<ComponentItem> read_morph_target_animation(const json::Cursor& at);
json::Value write_morph_target_animation(const MorphTargetAnimation& component);
}  // namespace component_json

}  // namespace tavik
