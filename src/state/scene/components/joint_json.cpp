#include "state/scene/components/joint_json.hpp"

#include "helper/json/record.hpp"

namespace tavik {

namespace {

// The joint's data: no stored keys; whatever a file holds there is skipped.
struct JointData {};

}  // namespace

template <>
struct json::Codec<JointData> {
    static Result<JointData> read(const Cursor& at) {
        ObjectReader r(at, "JointData");
        return r.finish(JointData{});
    }
};

namespace component_json {

Result<ComponentItem> read_joint(const json::Cursor& at) {
    json::ObjectReader r(at, "Joint");
    auto base = r.required<ComponentBase>("base");
    r.required<JointData>("data");
    if (auto s = r.finish(); !s) return s.error();
    auto item = ComponentItem::make_as<Joint>(base.name);
    return filled_component<Joint>(std::move(item), std::move(base), [](Joint&) {});
}

json::Value write_joint(const Joint& c) {
    return json::ObjectWriter::tagged(Joint::tag).field("base", c.base()).field("data", json::Object{}).finish();
}

}  // namespace component_json
}  // namespace tavik
