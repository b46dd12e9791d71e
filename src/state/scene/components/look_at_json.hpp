#pragma once
// JSON form of the LookAt component; its joint is written by the node's uuid.

#include "state/scene/components/component_json.hpp"
#include "state/scene/components/look_at.hpp"

namespace tavik::component_json {
Result<ComponentItem> read_look_at(const json::Cursor& at);
json::Value write_look_at(const LookAt& component);
}  // namespace tavik::component_json
