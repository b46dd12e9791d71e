/*
 * Maps the animation component to and from JSON with two declarative tables, one for its data
 * record and one for the component around it. Reading and writing share the same table, so a field
 * added there takes part in both directions.
 */
#include "state/scene/components/transformation_animation_json.hpp"

namespace tavik {

// The pointer parameter is never used; its type alone selects this overload among the record_form
// functions.
const json::RecordForm<TransformationAnimationData>& record_form(const TransformationAnimationData*) {
    using namespace json;
    using D = TransformationAnimationData;
    // Built on the first call and kept for the life of the program, so returning a reference is
    // valid.
    static const RecordForm<D> form("TransformationAnimationData", {
        required<MatrixArrayCodec<glm::vec3>>("translation", &D::translation),
        required<MatrixArrayCodec<glm::vec3>>("rotation", &D::rotation),
        optional<MatrixArrayCodec<std::optional<glm::quat>>>("rotation_quat", &D::rotation_quat),
        required<MatrixArrayCodec<glm::vec3>>("scale", &D::scale),
    });
    return form;
}

namespace component_json {
namespace {

const ComponentForm<TransformationAnimation>& form() {
    using namespace json;
    using T = TransformationAnimation;
    // The first argument makes the blank component that reading fills in; its empty name and zero
    // steps are only placeholders.
    static const ComponentForm<T> form(
        [] { return ComponentItem::make_as<T>(std::string(), glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)); },
        {
            required("data", &T::data),
            optional<KeyIndexCodec>("keyboard_key", &T::keyboard_key),
            required("ui_lock_translation", &T::ui_lock_translation),
            required("ui_lock_rotation", &T::ui_lock_rotation),
            required("ui_lock_rotation_quat", &T::ui_lock_rotation_quat),
            required("ui_lock_scale", &T::ui_lock_scale),
        },
        [](T& c) {
            // This step works on the component after its fields are filled in, since it needs both
            // the key and the name.
            warn_unnamed_key(c.keyboard_key, c.base().name);
            // `changed` is runtime state and has no entry in the table, so it is set here
            // explicitly.
            c.changed = false;
        });
    return form;
}

}  // namespace

Result<ComponentItem> read_transformation_animation(const json::Cursor& at) { return form().read(at); }

json::Value write_transformation_animation(const TransformationAnimation& c) { return form().write(c); }

}  // namespace component_json
}  // namespace tavik
