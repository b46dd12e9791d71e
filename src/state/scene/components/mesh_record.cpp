#include "state/scene/components/mesh_record.hpp"

#include "helper/easing_json.hpp"
#include "helper/json/record.hpp"
#include "state/scene/components/component_json.hpp"

namespace tavik {

using component_json::reference_value;
template <typename Handle>
using StoredReference = component_json::StoredReference<Handle>;

Result<MeshData> json::Codec<MeshData>::read(const Cursor& at) {
    ObjectReader r(at, "MeshData");
    MeshData d;
    d.b_volume_skin_multiplier = r.required<float>("b_volume_skin_multiplier");
    return r.finish(d);
}

json::Value json::Codec<MeshData>::write(const MeshData& d) {
    return ObjectWriter().field("b_volume_skin_multiplier", d.b_volume_skin_multiplier).finish();
}

Result<JointFilter> json::Codec<JointFilter>::read(const Cursor& at) {
    ObjectReader r(at, "JointFilter");
    JointFilter f;
    f.node = r.required<StoredReference<NodeItem>>("node").ref;
    f.include = r.required<bool>("include");
    return r.finish(std::move(f));
}

json::Value json::Codec<JointFilter>::write(const JointFilter& f) {
    return ObjectWriter().field("node", reference_value(f.node)).field("include", f.include).finish();
}

Result<MeshRecord> json::Codec<MeshRecord>::read(const Cursor& at) {
    ObjectReader r(at, "Mesh");
    MeshRecord record;
    record.base = r.required<ComponentBase>("base");
    record.data = r.required<MeshData>("data");
    record.mesh_resource = r.required<StoredReference<MeshResourceItem>>("mesh_resource").ref;
    record.update_skin_bbox_on_animation = r.required<bool>("update_skin_bbox_on_animation");
    return r.finish(std::move(record));
}

json::Value json::Codec<MeshRecord>::write(const MeshRecord& record) {
    return ObjectWriter::tagged(MeshRecord::tag)
        .field("base", record.base)
        .field("data", record.data)
        .field("mesh_resource", reference_value(record.mesh_resource))
        .field("update_skin_bbox_on_animation", record.update_skin_bbox_on_animation)
        .finish();
}

Result<AnimationRecord> json::Codec<AnimationRecord>::read(const Cursor& at) {
    ObjectReader r(at, "Animation");
    AnimationRecord a;
    a.base = r.required<ComponentBase>("base");
    a.looped = r.required<bool>("looped");
    a.reverse = r.required<bool>("reverse");
    a.easing = r.required<Easing>("easing");
    a.layer_type = r.required<AnimationLayerType>("layer_type");
    a.from = r.required<float>("from");
    a.to = r.required<float>("to");
    a.duration = r.required<float>("duration");
    a.weight = r.required<float>("weight");
    a.speed = r.required<float>("speed");
    a.joint_filter = r.required<std::vector<JointFilter>>("joint_filter");
    a.in_place_joint_node = r.required<StoredReference<NodeItem>>("in_place_joint_node").ref;
    a.in_place_axis = r.required<std::array<bool, 3>>("in_place_axis");
    a.in_place_rotation = r.optional("in_place_rotation", false);
    a.sound_component = r.required<StoredReference<ComponentItem>>("sound_component").ref;
    return r.finish(std::move(a));
}

json::Value json::Codec<AnimationRecord>::write(const AnimationRecord& a) {
    return ObjectWriter::tagged(AnimationRecord::tag)
        .field("base", a.base)
        .field("looped", a.looped)
        .field("reverse", a.reverse)
        .field("easing", a.easing)
        .field("layer_type", a.layer_type)
        .field("from", a.from)
        .field("to", a.to)
        .field("duration", a.duration)
        .field("weight", a.weight)
        .field("speed", a.speed)
        .field("joint_filter", a.joint_filter)
        .field("in_place_joint_node", reference_value(a.in_place_joint_node))
        .field("in_place_axis", a.in_place_axis)
        .field("in_place_rotation", a.in_place_rotation)
        .field("sound_component", reference_value(a.sound_component))
        .finish();
}

}  // namespace tavik
