#pragma once
// JSON form of the Alpha component and its data record.

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/alpha.hpp"

namespace tavik {

const json::RecordForm<AlphaData>& record_form(const AlphaData*);

namespace component_json {
Result<ComponentItem> read_alpha(const json::Cursor& at);
json::Value write_alpha(const Alpha& component);
}  // namespace component_json

}  // namespace tavik
