#pragma once
// Transformation: places a node (or an instance) relative to its parent.
// Vector mode composes the local matrix T · R · S from position, Euler
// rotation (Rz · Ry · Rx, x applied first) times the optional quaternion, and
// scale; matrix mode keeps `trans` and lets callers change it. Animation
// overrides replace the vectors without losing them. Every operation raises
// `changed` and recomputes the matrix and its inverse.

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

struct TransformationData {
    bool parent_inheritance = true;
    bool transform_vectors = true;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler angles about x, y, z, radians
    std::optional<glm::quat> rotation_quat;
    glm::vec3 scale{1.0f};
    float animation_weight = 0.0f;
    std::optional<std::uint64_t> animation_update_frame;
    std::optional<glm::vec3> animation_position;
    std::optional<glm::quat> animation_rotation_quat;
    std::optional<glm::vec3> animation_scale;
    glm::mat4 trans{1.0f};

    // Runtime, never stored.
    glm::mat4 trans_inverse{1.0f};
    bool changed = false;
    // The weighted sums behind the animation_* values of this frame, each
    // animation's part times its weight (rotations in one hemisphere); made
    // by the first animation that adds to it.
    HeapOptional<TrsParts> animation_sums;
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
