#include "state/scene/components/transformation_animation_json.hpp"

#include "helper/json/record.hpp"

namespace tavik {

using component_json::plain;

Result<TransformationAnimationData> json::Codec<TransformationAnimationData>::read(const Cursor& at) {
    ObjectReader r(at, "TransformationAnimationData");
    TransformationAnimationData d;
    d.translation = r.required<MatrixArray<glm::vec3>>("translation").value;
    d.rotation = r.required<MatrixArray<glm::vec3>>("rotation").value;
    d.rotation_quat = plain(r.nullable<MatrixArray<glm::quat>>("rotation_quat"));
    d.scale = r.required<MatrixArray<glm::vec3>>("scale").value;
    return r.finish(d);
}

json::Value json::Codec<TransformationAnimationData>::write(const TransformationAnimationData& d) {
    return ObjectWriter()
        .field("translation", d.translation)
        .field("rotation", d.rotation)
        .field("rotation_quat", d.rotation_quat)
        .field("scale", d.scale)
        .finish();
}

namespace component_json {

Result<ComponentItem> read_transformation_animation(const json::Cursor& at) {
    json::ObjectReader r(at, "TransformationAnimation");
    auto base = r.required<ComponentBase>("base");
    auto data = r.required<TransformationAnimationData>("data");
    auto key = r.nullable<std::uint64_t>("keyboard_key");
    bool lock_translation = r.required<bool>("ui_lock_translation");
    bool lock_rotation = r.required<bool>("ui_lock_rotation");
    bool lock_rotation_quat = r.required<bool>("ui_lock_rotation_quat");
    bool lock_scale = r.required<bool>("ui_lock_scale");
    if (auto s = r.finish(); !s) return s.error();

    std::string name = base.name;
    auto item = ComponentItem::make_as<TransformationAnimation>(name, data.translation, data.rotation, data.scale);
    return filled_component<TransformationAnimation>(std::move(item), std::move(base), [&](TransformationAnimation& c) {
        c.data = data;
        c.keyboard_key = key_from_index(key, name);
        c.ui_lock_translation = lock_translation;
        c.ui_lock_rotation = lock_rotation;
        c.ui_lock_rotation_quat = lock_rotation_quat;
        c.ui_lock_scale = lock_scale;
        c.changed = false;
    });
}

json::Value write_transformation_animation(const TransformationAnimation& c) {
    return json::ObjectWriter::tagged(TransformationAnimation::tag)
        .field("base", c.base())
        .field("data", c.data)
        .field("keyboard_key", key_index(c.keyboard_key))
        .field("ui_lock_translation", c.ui_lock_translation)
        .field("ui_lock_rotation", c.ui_lock_rotation)
        .field("ui_lock_rotation_quat", c.ui_lock_rotation_quat)
        .field("ui_lock_scale", c.ui_lock_scale)
        .finish();
}

}  // namespace component_json
}  // namespace tavik
