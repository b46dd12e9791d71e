/*
 * Supplies the JSON record forms of MeshData and JointFilter, each built on first use and then
 * shared.
 */
#include "state/scene/components/mesh_record.hpp"

#include "helper/easing_json.hpp"
#include "helper/json/record.hpp"
#include "state/scene/components/component_json.hpp"

namespace tavik {

// The pointer is unnamed and never read; its type alone selects the overload, so a null pointer
// will do.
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

}  // namespace tavik
