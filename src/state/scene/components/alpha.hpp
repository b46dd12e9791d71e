#pragma once
// Alpha: the opacity of a node and whether it multiplies its parent's. It has
// no per-frame step; the node's alpha queries combine the enabled Alpha
// components of a node and its ancestors.

#include <string>
#include <string_view>

#include "state/scene/components/component.hpp"

namespace tavik {

struct AlphaData {
    bool alpha_inheritance = true;
    float alpha = 1.0f;
};

class Alpha final : public Component {
public:
    static constexpr std::string_view tag = "Alpha";

    Alpha(std::string name, float alpha);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    // A change of the enabled flag raises `changed`.
    void set_enabled(bool enabled) override;
    ComponentItem duplicate() const override;
    bool can_duplicate() const override { return true; }

    AlphaData data;
    bool changed = false;  // runtime: consumers rebuild what depends on it and clear it

private:
    Alpha(ComponentBase base, const AlphaData& data);

    ComponentBase base_;
};

}  // namespace tavik
