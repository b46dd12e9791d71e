#include "state/scene/components/transformation_json.hpp"

namespace tavik {

const json::RecordForm<TransformationData>& record_form(const TransformationData*) {
    using namespace json;
    using D = TransformationData;
    static const RecordForm<D> form(
        "TransformationData",
        {
            required("parent_inheritance", &D::parent_inheritance),
            required("transform_vectors", &D::transform_vectors),
            required<MatrixArrayCodec<glm::vec3>>("position", &D::position),
            required<MatrixArrayCodec<glm::vec3>>("rotation", &D::rotation),
            optional<MatrixArrayCodec<std::optional<glm::quat>>>("rotation_quat", &D::rotation_quat),
            required<MatrixArrayCodec<glm::vec3>>("scale", &D::scale),
            required("animation_weight", &D::animation_weight),
            optional("animation_update_frame", &D::animation_update_frame),
            optional<MatrixArrayCodec<std::optional<glm::vec3>>>("animation_position", &D::animation_position),
            optional<MatrixArrayCodec<std::optional<glm::quat>>>("animation_rotation_quat",
                                                                 &D::animation_rotation_quat),
            optional<MatrixArrayCodec<std::optional<glm::vec3>>>("animation_scale", &D::animation_scale),
            required<MatrixArrayCodec<glm::mat4>>("trans", &D::trans),
        },
        [] {
            // Run-time state starts cleared until the component model rebuilds the matrix.
            D d;
            d.trans_inverse = glm::mat4(0.0f);
            d.changed = false;
            return d;
        });
    return form;
}

namespace component_json {
namespace {

TransformationData& data_of(Transformation& t) { return t.data_mut(); }
const TransformationData& data_of(const Transformation& t) { return t.data(); }

const ComponentForm<Transformation>& form() {
    using namespace json;
    using T = Transformation;
    static const ComponentForm<T> form([] { return ComponentItem::make_as<T>(std::string()); },
                                       {
                                           required("data", [](auto& t) -> auto& { return data_of(t); }),
                                           required("ui_lock_translation", &T::ui_lock_translation),
                                           required("ui_lock_rotation", &T::ui_lock_rotation),
                                           required("ui_lock_rotation_quat", &T::ui_lock_rotation_quat),
                                           required("ui_lock_scale", &T::ui_lock_scale),
                                       });
    return form;
}

}  // namespace

Result<ComponentItem> read_transformation(const json::Cursor& at) { return form().read(at); }

json::Value write_transformation(const Transformation& t) { return form().write(t); }

}  // namespace component_json
}  // namespace tavik
