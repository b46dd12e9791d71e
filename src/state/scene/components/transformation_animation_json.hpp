#pragma once
// JSON form of the TransformationAnimation component and its data record.

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/transformation_animation.hpp"

namespace tavik {

const json::RecordForm<TransformationAnimationData>& record_form(const TransformationAnimationData*);

namespace component_json {
Result<ComponentItem> read_transformation_animation(const json::Cursor& at);
json::Value write_transformation_animation(const TransformationAnimation& component);
}  // namespace component_json

}  // namespace tavik
