#include "state/scene/components/transformation_json.hpp"

#include "helper/json/record.hpp"

namespace tavik {

using component_json::plain;

Result<TransformationData> json::Codec<TransformationData>::read(const Cursor& at) {
    ObjectReader r(at, "TransformationData");
    TransformationData d;
    d.parent_inheritance = r.required<bool>("parent_inheritance");
    d.transform_vectors = r.required<bool>("transform_vectors");
    d.position = r.required<MatrixArray<glm::vec3>>("position").value;
    d.rotation = r.required<MatrixArray<glm::vec3>>("rotation").value;
    d.rotation_quat = plain(r.nullable<MatrixArray<glm::quat>>("rotation_quat"));
    d.scale = r.required<MatrixArray<glm::vec3>>("scale").value;
    d.animation_weight = r.required<float>("animation_weight");
    d.animation_update_frame = r.nullable<std::uint64_t>("animation_update_frame");
    d.animation_position = plain(r.nullable<MatrixArray<glm::vec3>>("animation_position"));
    d.animation_rotation_quat = plain(r.nullable<MatrixArray<glm::quat>>("animation_rotation_quat"));
    d.animation_scale = plain(r.nullable<MatrixArray<glm::vec3>>("animation_scale"));
    d.trans = r.required<MatrixArray<glm::mat4>>("trans").value;
    // Run-time state starts cleared until the component model rebuilds the matrix.
    d.trans_inverse = glm::mat4(0.0f);
    d.changed = false;
    return r.finish(d);
}

json::Value json::Codec<TransformationData>::write(const TransformationData& d) {
    return ObjectWriter()
        .field("parent_inheritance", d.parent_inheritance)
        .field("transform_vectors", d.transform_vectors)
        .field("position", d.position)
        .field("rotation", d.rotation)
        .field("rotation_quat", d.rotation_quat)
        .field("scale", d.scale)
        .field("animation_weight", d.animation_weight)
        .field("animation_update_frame", d.animation_update_frame)
        .field("animation_position", d.animation_position)
        .field("animation_rotation_quat", d.animation_rotation_quat)
        .field("animation_scale", d.animation_scale)
        .field("trans", d.trans)
        .finish();
}

namespace component_json {

Result<ComponentItem> read_transformation(const json::Cursor& at) {
    json::ObjectReader r(at, "Transformation");
    auto base = r.required<ComponentBase>("base");
    auto data = r.required<TransformationData>("data");
    bool lock_translation = r.required<bool>("ui_lock_translation");
    bool lock_rotation = r.required<bool>("ui_lock_rotation");
    bool lock_rotation_quat = r.required<bool>("ui_lock_rotation_quat");
    bool lock_scale = r.required<bool>("ui_lock_scale");
    if (auto s = r.finish(); !s) return s.error();

    auto item = ComponentItem::make_as<Transformation>(base.name);
    {
        auto guard = item.write();
        auto& t = static_cast<Transformation&>(*guard);
        take_stored_base(t.base_mut(), std::move(base));
        t.data_mut() = data;
        t.ui_lock_translation = lock_translation;
        t.ui_lock_rotation = lock_rotation;
        t.ui_lock_rotation_quat = lock_rotation_quat;
        t.ui_lock_scale = lock_scale;
    }
    return item;
}

json::Value write_transformation(const Transformation& t) {
    return json::ObjectWriter::tagged(Transformation::tag)
        .field("base", t.base())
        .field("data", t.data())
        .field("ui_lock_translation", t.ui_lock_translation)
        .field("ui_lock_rotation", t.ui_lock_rotation)
        .field("ui_lock_rotation_quat", t.ui_lock_rotation_quat)
        .field("ui_lock_scale", t.ui_lock_scale)
        .finish();
}

}  // namespace component_json
}  // namespace tavik
