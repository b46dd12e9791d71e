#pragma once
// Transformation: places a node (or an instance) relative to its parent.
// Vector mode composes the local matrix T · R · S from position, Euler
// rotation (Rz · Ry · Rx, x applied first) times the optional quaternion, and
// scale; matrix mode keeps `trans` and lets callers change it. Animation
// overrides replace the vectors without losing them. Every operation raises
// `changed` and recomputes the matrix; its inverse is computed when asked,
// which only tools do.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "helper/heap_optional.hpp"
#include "helper/math.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

// What the animations of a frame write over the stored vectors, and the
// weighted sums behind it (each animation's part times its weight, rotations
// in one hemisphere). Most transformations are never animated: the record is
// made by the first animation that writes one.
struct AnimationOverride {
    float weight = 0.0f;
    std::optional<std::uint64_t> update_frame;
    std::optional<glm::vec3> position;
    std::optional<glm::quat> rotation_quat;
    std::optional<glm::vec3> scale;
    // Runtime, never stored.
    TrsParts sums;
};

struct TransformationData {
    bool parent_inheritance = true;
    bool transform_vectors = true;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler angles about x, y, z, radians
    std::optional<glm::quat> rotation_quat;
    glm::vec3 scale{1.0f};
    glm::mat4 trans{1.0f};

    // Runtime, never stored.
    bool changed = false;
    // The stored animation_* fields (their keys sit between scale and trans in files).
    HeapOptional<AnimationOverride> animation_override;

    // The override in force: an empty one while no animation wrote any.
    const AnimationOverride& animation() const;
    // The override to write into, made when there is none yet.
    AnimationOverride& animation_mut() { return animation_override.made(); }
};

class Transformation final : public Component {
public:
    static constexpr std::string_view tag = "Transformation";

    Transformation(std::string name, glm::vec3 position, glm::vec3 rotation, glm::vec3 scale);
    // The menu's default: at the origin, unrotated, unit scale.
    explicit Transformation(std::string name);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    void setup(LoadContext& context) override;
    void set_enabled(bool enabled) override;
    ComponentItem duplicate() const override;
    bool can_duplicate() const override { return true; }

    const TransformationData& data() const { return data_; }
    // Direct access for readers, the inspector and animations; call
    // update_matrix after changing fields.
    TransformationData& data_mut() { return data_; }
    const glm::mat4& matrix() const { return data_.trans; }
    // The inverse of the matrix; the identity for a singular one.
    glm::mat4 inverse() const;
    bool changed() const { return data_.changed; }
    void clear_changed() { data_.changed = false; }

    void update_matrix();
    void translate(glm::vec3 v);
    void scale(glm::vec3 v, bool multiply);
    void set_scale(glm::vec3 s);
    void rotate(glm::quat q, bool local);
    void set_rotation_quat(glm::quat q);
    void set_from_matrix(const glm::mat4& m);
    void apply_delta(const std::optional<glm::vec3>& translation, const std::optional<glm::vec3>& scale,
                     const std::optional<glm::vec3>& rotation);
    // Folds the rotation quaternion into the Euler angles; only raises `changed`.
    void quaternion_to_euler();

    bool ui_lock_translation = false;
    bool ui_lock_rotation = false;
    bool ui_lock_rotation_quat = false;
    bool ui_lock_scale = true;

private:
    // The copy behind duplicate(): the source's data under a new header.
    Transformation(const Transformation& source, ComponentBase base);

    ComponentBase base_;
    TransformationData data_;
};

}  // namespace tavik
