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

const json::RecordForm<AnimationRecord>& animation_form() {
    using namespace json;
    using A = AnimationRecord;
    static const RecordForm<A> form(std::string(A::tag), {
        required("base", &A::base),
        required("looped", &A::looped),
        required("reverse", &A::reverse),
        required("easing", &A::easing),
        required("layer_type", &A::layer_type),
        required("from", &A::from),
        required("to", &A::to),
        required("duration", &A::duration),
        required("weight", &A::weight),
        required("speed", &A::speed),
        required("joint_filter", &A::joint_filter),
        required("in_place_joint_node", &A::in_place_joint_node),
        required("in_place_axis", &A::in_place_axis),
        with_default("in_place_rotation", &A::in_place_rotation),
        required("sound_component", &A::sound_component),
    });
    return form;
}

}  // namespace

Result<MeshRecord> json::Codec<MeshRecord>::read(const Cursor& at) { return mesh_form().read(at); }

json::Value json::Codec<MeshRecord>::write(const MeshRecord& record) {
    return mesh_form().write_tagged(MeshRecord::tag, record);
}

Result<AnimationRecord> json::Codec<AnimationRecord>::read(const Cursor& at) { return animation_form().read(at); }

json::Value json::Codec<AnimationRecord>::write(const AnimationRecord& record) {
    return animation_form().write_tagged(AnimationRecord::tag, record);
}

}  // namespace tavik
