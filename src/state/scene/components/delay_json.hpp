#pragma once
// JSON form of the Delay component.

#include "helper/json/codec.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/delay.hpp"

namespace tavik {

namespace component_json {
Result<ComponentItem> read_delay(const json::Cursor& at);
json::Value write_delay(const Delay& component);
}  // namespace component_json

}  // namespace tavik
