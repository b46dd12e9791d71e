#pragma once
// MorphTarget: the weight of one morph target of its node's mesh. The mesh
// code reads the weights of a node's MorphTarget components under their read
// locks; `changed` tells it that a weight or the enabled state moved.

#include <cstdint>
#include <string>
#include <string_view>

#include "state/scene/components/component.hpp"

namespace tavik {

struct MorphTargetData {
    std::uint32_t target_id = 0;  // which morph target of the node's mesh
    float weight = 0.0f;
};

class MorphTarget final : public Component {
public:
    static constexpr std::string_view tag = "MorphTarget";

    MorphTarget(std::string name, std::uint32_t target_id);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    // A change of the enabled flag raises `changed`.
    void set_enabled(bool enabled) override;

    // Stores the weight and raises `changed` (the editor's slider and reset).
    void set_weight(float weight);

    MorphTargetData data;
    bool extended_ui_weight_range = false;  // editor slider from −10 to 10 instead of 0 to 1
    bool changed = false;                   // runtime

private:
    ComponentBase base_;
};

}  // namespace tavik
