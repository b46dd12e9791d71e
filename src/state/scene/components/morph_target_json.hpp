#pragma once
// JSON form of the MorphTarget component and its data record.

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/morph_target.hpp"

namespace tavik {

const json::RecordForm<MorphTargetData>& record_form(const MorphTargetData*);

namespace component_json {
Result<ComponentItem> read_morph_target(const json::Cursor& at);
json::Value write_morph_target(const MorphTarget& component);
}  // namespace component_json

}  // namespace tavik
