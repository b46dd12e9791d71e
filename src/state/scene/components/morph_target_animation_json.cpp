/*
 * Reads and writes MorphTargetAnimation through a single field table, so both directions share the
 * same keys. The running state, `weight` and `direction`, is stored beside the settings: with a
 * positive speed, an animation saved at 0.4 while falling goes on falling after a load.
 */
#include "state/scene/components/morph_target_animation_json.hpp"

#include "helper/easing_json.hpp"

namespace tavik::component_json {
namespace {

// "target_id" keeps its place and form, but a component id is given anew on
// every load; "target_uuid" is what names the morph target again.
const ComponentForm<MorphTargetAnimation>& form() {
    using namespace json;
    using M = MorphTargetAnimation;
    // Built on the first call and kept for the whole run, which keeps the returned reference
    // valid. The three keys not marked required belong to std::optional members. When no
    // `target_uuid` is read, the component has no target after setup, even if `target_id` was
    // present.
    static const ComponentForm<M> form([] { return ComponentItem::make_as<M>(std::string()); },
                                       {
                                           optional("target_id", &M::target_id),
                                           required("looped", &M::looped),
                                           required("ping_pong", &M::ping_pong),
                                           required("easing", &M::easing),
                                           required("from", &M::from),
                                           required("to", &M::to),
                                           required("speed", &M::speed),
                                           required("direction", &M::direction),
                                           required("weight", &M::weight),
                                           optional<KeyIndexCodec>("keyboard_key", &M::keyboard_key),
                                           with_default("target_uuid", &M::target_uuid),
                                       },
                                       [](M& c) { warn_unnamed_key(c.keyboard_key, c.base().name); });
    return form;
}

}  // namespace

Result<ComponentItem> read_morph_target_animation(const json::Cursor& at) { return form().read(at); }

json::Value write_morph_target_animation(const MorphTargetAnimation& c) { return form().write(c); }

}  // namespace tavik::component_json
