#pragma once
// JSON form of the Transformation component and its data record.

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik {

const json::RecordForm<TransformationData>& record_form(const TransformationData*);

namespace component_json {
Result<ComponentItem> read_transformation(const json::Cursor& at);
json::Value write_transformation(const Transformation& component);
}  // namespace component_json

}  // namespace tavik
