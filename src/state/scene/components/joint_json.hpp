#pragma once
// JSON form of the Joint component: its header and an empty "data" record.

#include "state/scene/components/component_json.hpp"
#include "state/scene/components/joint.hpp"

namespace tavik::component_json {
Result<ComponentItem> read_joint(const json::Cursor& at);
json::Value write_joint(const Joint& component);
}  // namespace tavik::component_json
