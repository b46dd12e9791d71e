#include "state/scene/components/joint_json.hpp"

namespace tavik {

namespace {

// The joint's data: no stored keys; whatever a file holds there is skipped.
struct JointData {};

const json::RecordForm<JointData>& record_form(const JointData*) {
    static const json::RecordForm<JointData> form("JointData", {});
    return form;
}

// Joints keep no data of their own: the record is read into, and written from, this empty one.
JointData& no_data(const Joint&) {
    static JointData none;
    return none;
}

}  // namespace

namespace component_json {
namespace {

const ComponentForm<Joint>& form() {
    static const ComponentForm<Joint> form([] { return ComponentItem::make_as<Joint>(std::string()); },
                                           {json::required("data", &no_data)});
    return form;
}

}  // namespace

Result<ComponentItem> read_joint(const json::Cursor& at) { return form().read(at); }

json::Value write_joint(const Joint& c) { return form().write(c); }

}  // namespace component_json
}  // namespace tavik
