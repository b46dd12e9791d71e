/*
 * Keeps a local transform in one of two modes. With transform_vectors set, position, rotation and
 * scale are the truth and update_matrix rebuilds `trans` from them, letting animated values take
 * precedence. With it clear, `trans` itself is the truth, so the editing methods change it
 * directly and update_matrix only raises `changed`. That is why they update the vectors, then
 * touch the matrix in the second mode, and call update_matrix last.
 */
#include "state/scene/components/transformation.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "helper/math.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/transformation_panel.hpp"
#include "state/scene/components/transformation_json.hpp"

namespace tavik {

namespace {

constexpr ComponentKind kind{
    .tag_name = Transformation::tag,
    .label = "Transformation",
    .icon = "\U0001F4CC",
    .type = &typeid(Transformation),
    .make = [](std::string name) { return ComponentItem::make_as<Transformation>(std::move(name)); },
    .menu = MenuSlot{.label = "Transform", .position = 30, .flag = true},
    .read = &component_json::read_transformation,
    .write = &write_as<Component, Transformation, &component_json::write_transformation>,
    .panel = &inspector::transformation_panel,
};
const ComponentKindRegistrar registrar{kind};

using math::guard_small;

// A zero-length quaternion (only possible when it bypassed the guards, e.g. read
// from a file) gives the identity rather than NaN.
glm::quat normalized(const glm::quat& q) {
    float len = glm::length(q);
    // Written as a negated `>=` so that a NaN length is caught too.
    if (!(len >= math::small_value_limit) || !std::isfinite(len)) return math::identity_quat;
    return q / len;
}

glm::mat4 rotation_matrix(const glm::quat& q) { return math::quat_matrix(normalized(q)); }

glm::mat4 scale_matrix(glm::vec3 s) { return glm::scale(glm::mat4(1.0f), s); }
glm::mat4 translation_matrix(glm::vec3 t) { return glm::translate(glm::mat4(1.0f), t); }

// A singular matrix has no inverse; the identity keeps later products finite.
glm::mat4 safe_inverse(const glm::mat4& m) {
    float det = glm::determinant(m);
    if (det == 0.0f || !std::isfinite(det)) return glm::mat4(1.0f);
    glm::mat4 inv = glm::inverse(m);
    // A determinant just above 0 passes the first check, yet the inverse can still overflow, so
    // the result is checked as well.
    return math::is_finite(inv) ? inv : glm::mat4(1.0f);
}

}  // namespace

const AnimationOverride& TransformationData::animation() const {
    // A static empty override lets this return a reference even when there is none, and callers
    // can use value_or without a check.
    static const AnimationOverride none;
    return animation_override ? *animation_override : none;
}

Transformation::Transformation(std::string name, glm::vec3 position, glm::vec3 rotation, glm::vec3 scale)
    : base_(ComponentBase::create(std::move(name), kind)) {
    data_.position = position;
    data_.rotation = rotation;
    data_.scale = scale;
    update_matrix();
}

Transformation::Transformation(std::string name)
    : Transformation(std::move(name), glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f)) {}

void Transformation::setup(LoadContext& context) {
    (void)context;
    update_matrix();
}

void Transformation::set_enabled(bool enabled) {
    // Raised only on a real switch, so setting the same state again causes no work for those who
    // watch `changed`.
    if (base_.is_enabled != enabled) data_.changed = true;
    base_.is_enabled = enabled;
}

ComponentItem Transformation::duplicate() const {
    return ComponentItem(std::unique_ptr<Component>(new Transformation(*this, base_.duplicate())));
}

Transformation::Transformation(const Transformation& source, ComponentBase base)
    : base_(std::move(base)), data_(source.data_) {
    // Raised even if the source was unchanged, as nobody has seen the copy yet.
    data_.changed = true;
}

void Transformation::update_matrix() {
    data_.changed = true;
    if (data_.transform_vectors) {
        const AnimationOverride& animated = data_.animation();
        glm::vec3 t = animated.position.value_or(data_.position);
        glm::vec3 s = animated.scale.value_or(data_.scale);
        glm::mat4 r;
        // An animated rotation replaces both the Euler angles and the stored quaternion, whereas
        // position and scale are replaced one by one.
        if (animated.rotation_quat) {
            r = rotation_matrix(*animated.rotation_quat);
        } else {
            r = math::matrix_from_euler_angles(data_.rotation);
            // The quaternion stands on the right, so it turns a point first and the Euler angles
            // turn the result.
            if (data_.rotation_quat) r = r * rotation_matrix(*data_.rotation_quat);
        }
        // Scales, then rotates, then moves. With scale 2, a quarter turn about z and position (5,
        // 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and then (5, 2, 0).
        data_.trans = translation_matrix(t) * r * scale_matrix(s);
    }
}

glm::mat4 Transformation::inverse() const { return safe_inverse(data_.trans); }

void Transformation::translate(glm::vec3 v) {
    data_.changed = true;
    data_.position += v;
    // Multiplied on the right, so in this mode v runs along the transform's own scaled and turned
    // axes: under a scale of 2, a step of 1 moves it by 2.
    if (!data_.transform_vectors) data_.trans = data_.trans * translation_matrix(v);
    update_matrix();
}

void Transformation::scale(glm::vec3 v, bool multiply) {
    data_.changed = true;
    data_.scale = guard_small(multiply ? data_.scale * v : data_.scale + v);
    if (!data_.transform_vectors) {
        glm::mat4& m = data_.trans;
        if (multiply) {
            m = m * scale_matrix(v);
        } else {
            m[0][0] += v.x;
            m[1][1] += v.y;
            m[2][2] += v.z;
        }
        m[0][0] = guard_small(m[0][0]);
        m[1][1] = guard_small(m[1][1]);
        m[2][2] = guard_small(m[2][2]);
    }
    update_matrix();
}

void Transformation::set_scale(glm::vec3 s) {
    data_.changed = true;
    data_.scale = guard_small(s);
    if (data_.transform_vectors) data_.trans = scale_matrix(data_.scale);
    update_matrix();
}

void Transformation::rotate(glm::quat q, bool local) {
    data_.changed = true;
    if (data_.rotation_quat) {
        glm::quat c = normalized(*data_.rotation_quat);
        glm::quat n = normalized(q);
        // A local turn is applied before the present rotation, so about the object's own axes;
        // otherwise it comes after, about the outer axes.
        data_.rotation_quat = local ? c * n : n * c;
    } else {
        data_.rotation_quat = q;
    }
    data_.rotation_quat = guard_small(*data_.rotation_quat);
    if (!data_.transform_vectors) {
        glm::mat4 p = rotation_matrix(*data_.rotation_quat);
        data_.trans = local ? data_.trans * p : p * data_.trans;
    }
    update_matrix();
}

void Transformation::set_rotation_quat(glm::quat q) {
    data_.changed = true;
    data_.rotation_quat = data_.rotation_quat ? normalized(q) : q;
    data_.rotation_quat = guard_small(*data_.rotation_quat);
    if (!data_.transform_vectors) data_.trans = data_.trans * rotation_matrix(*data_.rotation_quat);
    update_matrix();
}

void Transformation::set_from_matrix(const glm::mat4& m) {
    data_.changed = true;
    if (!data_.transform_vectors) {
        // Stored whole, so shear, which the vectors could not hold, survives in this mode.
        data_.trans = m;
        update_matrix();
        return;
    }
    data_.position = glm::vec3(m[3]);
    // The length of each column is the scale of that axis. It is guarded because the columns are
    // divided by it below.
    glm::vec3 s = guard_small(glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                  glm::length(glm::vec3(m[2]))));
    glm::mat3 upper(m);
    // Lengths are never negative, so a mirrored matrix shows only in its determinant; without the
    // flip `rot` would be a reflection, which no rotation can express. For diag(2, -3, 4) s
    // becomes (-2, 3, 4) and `rot` diag(-1, -1, 1), a half turn about z, and their product gives
    // the matrix back.
    if (glm::determinant(upper) < 0.0f) s.x = -s.x;
    data_.scale = s;
    glm::mat3 rot(upper[0] / s.x, upper[1] / s.y, upper[2] / s.z);
    if (data_.rotation_quat) {
        data_.rotation_quat = math::quat_from_rotation(rot);
        // Zeroed because update_matrix multiplies the Euler angles with the quaternion, which now
        // holds the whole rotation.
        data_.rotation = glm::vec3(0.0f);
    } else {
        // glm indexes [column][row]: mrc is rot[c][r].
        float m20 = rot[0][2];
        // Rounding can push the entry slightly past 1, where asin would return NaN.
        float y = std::asin(std::clamp(-m20, -1.0f, 1.0f));
        float x, z;
        if (std::abs(m20) < 0.9999999f) {
            x = std::atan2(rot[1][2], rot[2][2]);
            z = std::atan2(rot[0][1], rot[0][0]);
        } else {
            // With y at a quarter turn, x and z turn about the same axis and cannot be told apart,
            // so x is set to 0 and z takes the whole turn.
            x = 0.0f;
            z = std::atan2(-rot[1][0], rot[1][1]);
        }
        data_.rotation = glm::vec3(x, y, z);
    }
    // Animated values left in place would win over the new vectors in update_matrix, and the
    // matrix set here would not show.
    if (data_.animation_override) {
        data_.animation_override->position.reset();
        data_.animation_override->rotation_quat.reset();
        data_.animation_override->scale.reset();
    }
    update_matrix();
}

void Transformation::apply_delta(const std::optional<glm::vec3>& translation, const std::optional<glm::vec3>& scale,
                                 const std::optional<glm::vec3>& rotation) {
    // An empty delta returns before `changed` is raised.
    if (!translation && !scale && !rotation) return;
    data_.changed = true;
    if (translation) data_.position += *translation;
    if (scale) data_.scale = guard_small(data_.scale * *scale);
    if (rotation) data_.rotation += *rotation;
    if (!data_.transform_vectors) {
        // Absent parts become no move, no turn and scale 1, so they leave the product alone.
        glm::mat4 d = translation_matrix(translation.value_or(glm::vec3(0.0f))) *
                      math::matrix_from_euler_angles(rotation.value_or(glm::vec3(0.0f))) *
                      scale_matrix(scale.value_or(glm::vec3(1.0f)));
        data_.trans = data_.trans * d;
    }
    update_matrix();
}

void Transformation::quaternion_to_euler() {
    if (!data_.rotation_quat) return;
    glm::mat3 r = glm::mat3(rotation_matrix(*data_.rotation_quat));
    float m20 = r[0][2];
    glm::vec3 e;
    if (std::abs(m20) < 1.0f) {
        // The entry is -sin(y), so -0.5 gives y = 0.5236, or 30 degrees. cos(y) is positive in
        // this branch, so dividing by it keeps the quadrant of both atan2 results.
        float y = -std::asin(m20);
        float cy = std::cos(y);
        e = {std::atan2(r[1][2] / cy, r[2][2] / cy), y, std::atan2(r[0][1] / cy, r[0][0] / cy)};
    } else if (m20 <= -1.0f) {
        // At a quarter turn z is set to 0 and x takes the rest, the reverse of the choice in
        // set_from_matrix.
        e = {std::atan2(r[1][0], r[2][0]), 1.5707964f, 0.0f};
    } else {
        e = {-std::atan2(r[1][0], -r[2][0]), -1.5707964f, 0.0f};
    }
    data_.rotation = e;
    // Dropped because the angles now hold this rotation; update_matrix would otherwise apply it
    // twice.
    data_.rotation_quat.reset();
    data_.changed = true;
}

}  // namespace tavik
