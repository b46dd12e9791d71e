#pragma once
// MorphTargetAnimation: moves the weight of a MorphTarget of its node between
// `from` and `to`, looped, ping-pong or once, shaped by an easing curve,
// optionally only while a key is held.
//
// `weight` keeps the linear phase; the morph target gets the eased value
// from + (to − from) · ease(phase). The target is named by its component id
// while the program runs and by its uuid in files: ids are given anew on
// every load, so a stored id would name another component.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "helper/easing.hpp"
#include "input/input_names.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

namespace input {
struct InputState;
}
class MorphTarget;

class MorphTargetAnimation final : public Component {
public:
    static constexpr std::string_view tag = "MorphTargetAnimation";

    explicit MorphTargetAnimation(std::string name);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    // Resolves `target_uuid` against the components read so far; a target
    // stored after this component is resolved on the first update.
    void setup(LoadContext& context) override;
    void update(const NodeItem& node, UpdateContext& context) override;
    ComponentItem duplicate() const override;
    bool can_duplicate() const override { return true; }

    // Names the morph target to drive, by id and uuid.
    void set_target(const MorphTarget& target);
    // One frame at frame factor f.
    void step(const NodeItem& node, const input::InputState* input, float f);

    std::optional<std::uint32_t> target_id;   // runtime id of the MorphTarget
    std::optional<std::string> target_uuid;   // stored: the MorphTarget's uuid
    bool looped = true;
    bool ping_pong = true;
    Easing easing = Easing::None;
    float from = 0.0f;
    float to = 1.0f;
    float speed = 0.01f;     // weight units per frame at 60 fps
    float direction = 1.0f;  // +1 or −1
    float weight = 0.0f;     // the linear phase between from and to
    std::optional<input::Key> keyboard_key;

private:
    MorphTargetAnimation(const MorphTargetAnimation& source, ComponentBase base);
    // Finds the MorphTarget with `target_uuid` in the list; answers whether it did.
    bool resolve_target(const std::vector<ComponentItem>& components);
    float advance(float f);

    ComponentBase base_;
};

}  // namespace tavik
