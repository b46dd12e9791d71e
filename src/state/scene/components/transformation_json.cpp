/*
 * Maps the Transformation component and its data record to and from JSON through static field
 * tables. The animation override lives in a separate, optional heap record, but its fields are
 * stored flat among the other data keys. Accessors bridge the two: reads go through the shared
 * empty override when there is none, and writes create the record only for a value that differs
 * from that empty one. Files without animation values thus load without the extra allocation.
 */
#include "state/scene/components/transformation_json.hpp"

#include <cmath>
#include <optional>

namespace tavik {
namespace {

// Whether a value read for the animation override says more than a missing override does.
bool worth_keeping(float weight) { return weight != 0.0f || std::signbit(weight); }
// For the optional fields presence alone decides, so a stored position of (0, 0, 0) is kept,
// unlike a weight of 0.
template <typename T>
bool worth_keeping(const std::optional<T>& value) {
    return value.has_value();
}

// A field of the animation override: read as absent while the override is,
// and made only by a value that says more.
template <auto Member>
auto override_field() {
    // The getter returns a reference into what animation() returns, so it works for an absent
    // override without creating one.
    return json::accessors(
        [](const TransformationData& d) -> const auto& { return d.animation().*Member; },
        [](TransformationData& d, auto value) {
            // Once the record exists, every value is written, empty ones included. A weight of 0
            // with no other values leaves the override absent, while a weight of 0.5 makes it. A
            // weight of -0.0 makes it too, because its sign would otherwise be lost when the data
            // is written again.
            if (d.animation_override || worth_keeping(value)) d.animation_mut().*Member = std::move(value);
        });
}

}  // namespace

const json::RecordForm<TransformationData>& record_form(const TransformationData*) {
    using namespace json;
    using D = TransformationData;
    using A = AnimationOverride;
    // The matrix is stored beside the vectors because in matrix mode it is the only source of the
    // placement and cannot be rebuilt from them. The runtime fields `changed` and `sums` have no
    // entry.
    static const RecordForm<D> form(
        "TransformationData",
        {
            required("parent_inheritance", &D::parent_inheritance),
            required("transform_vectors", &D::transform_vectors),
            required<MatrixArrayCodec<glm::vec3>>("position", &D::position),
            required<MatrixArrayCodec<glm::vec3>>("rotation", &D::rotation),
            optional<MatrixArrayCodec<std::optional<glm::quat>>>("rotation_quat", &D::rotation_quat),
            required<MatrixArrayCodec<glm::vec3>>("scale", &D::scale),
            required("animation_weight", override_field<&A::weight>()),
            optional("animation_update_frame", override_field<&A::update_frame>()),
            optional<MatrixArrayCodec<std::optional<glm::vec3>>>("animation_position", override_field<&A::position>()),
            optional<MatrixArrayCodec<std::optional<glm::quat>>>("animation_rotation_quat",
                                                                 override_field<&A::rotation_quat>()),
            optional<MatrixArrayCodec<std::optional<glm::vec3>>>("animation_scale", override_field<&A::scale>()),
            required<MatrixArrayCodec<glm::mat4>>("trans", &D::trans),
        });
    return form;
}

namespace component_json {
namespace {

// The component's data is private, so the table cannot use a member pointer as it does for the
// locks. This pair lets one generic lambda serve both reading, which needs a mutable reference,
// and writing, which has a const one.
TransformationData& data_of(Transformation& t) { return t.data_mut(); }
const TransformationData& data_of(const Transformation& t) { return t.data(); }

const ComponentForm<Transformation>& form() {
    using namespace json;
    using T = Transformation;
    // Reading starts from the menu's default component and fills it in from the fields below.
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
