#pragma once
// TransformationAnimation: adds translation, Euler rotation and scale steps
// (per frame at 60 fps) and an optional quaternion turn to the Transformation
// of its node or instance every frame, optionally only while a key is held.

#include <optional>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "input/input_names.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

namespace input {
struct InputState;
}

struct TransformationAnimationData {
    glm::vec3 translation{0.0f};
    glm::vec3 rotation{0.0f};          // Euler angle steps
    std::optional<glm::quat> rotation_quat;  // applied once per call, not scaled
    glm::vec3 scale{0.0f};
};

class TransformationAnimation final : public Component {
public:
    static constexpr std::string_view tag = "TransformationAnimation";

    TransformationAnimation(std::string name, glm::vec3 translation, glm::vec3 rotation, glm::vec3 scale);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    void update(const NodeItem& node, UpdateContext& context) override;
    void update_instance(const NodeItem& node, const InstanceItem& instance, UpdateContext& context) override;
    // A change of the enabled flag raises `changed`.
    void set_enabled(bool enabled) override;

    // One step on `transformation` (a Transformation, or empty) at frame factor f.
    void apply(const ComponentItem& transformation, const input::InputState* input, float f) const;

    TransformationAnimationData data;
    std::optional<input::Key> keyboard_key;
    bool ui_lock_translation = false;
    bool ui_lock_rotation = false;
    bool ui_lock_rotation_quat = false;
    bool ui_lock_scale = true;
    bool changed = false;  // runtime

private:
    ComponentBase base_;
};

}  // namespace tavik
