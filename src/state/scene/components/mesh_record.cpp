#include "state/scene/components/mesh_record.hpp"

#include "helper/easing_json.hpp"
#include "helper/json/record.hpp"
#include "state/scene/components/component_json.hpp"

namespace tavik {

const json::RecordForm<MeshData>& record_form(const MeshData*) {
    static const json::RecordForm<MeshData> form(
        "MeshData", {json::required("b_volume_skin_multiplier", &MeshData::b_volume_skin_multiplier)});
    return form;
}

const json::RecordForm<JointFilter>& record_form(const JointFilter*) {
    using namespace json;
    static const RecordForm<JointFilter> form("JointFilter", {
        required("node", &JointFilter::node),
        required("include", &JointFilter::include),
    });
    return form;
}

namespace {

const json::RecordForm<MeshRecord>& mesh_form() {
    using namespace json;
    using M = MeshRecord;
    static const RecordForm<M> form(std::string(M::tag), {
        required("base", &M::base),
        required("data", &M::data),
        required("mesh_resource", &M::mesh_resource),
        required("update_skin_bbox_on_animation", &M::update_skin_bbox_on_animation),
    });
    return form;
}

}  // namespace

Result<MeshRecord> json::Codec<MeshRecord>::read(const Cursor& at) { return mesh_form().read(at); }

json::Value json::Codec<MeshRecord>::write(const MeshRecord& record) {
    return mesh_form().write_tagged(MeshRecord::tag, record);
}

}  // namespace tavik
