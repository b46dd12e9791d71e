#include "state/scene/components/animation_blending_json.hpp"

namespace tavik::component_json {
namespace {

// "from" and "to" keep their place and form, but component ids are given anew
// on every load; "from_uuid" and "to_uuid" name the animations again.
const ComponentForm<AnimationBlending>& form() {
    using namespace json;
    static const ComponentForm<AnimationBlending> form(
        [] { return ComponentItem::make_as<AnimationBlending>(std::string()); },
        {
            optional("from", &AnimationBlending::from),
            optional("to", &AnimationBlending::to),
            required("speed", &AnimationBlending::speed),
            required("normalized", &AnimationBlending::normalized),
            with_default("from_uuid", &AnimationBlending::from_uuid),
            with_default("to_uuid", &AnimationBlending::to_uuid),
        });
    return form;
}

}  // namespace

Result<ComponentItem> read_animation_blending(const json::Cursor& at) { return form().read(at); }

json::Value write_animation_blending(const AnimationBlending& c) { return form().write(c); }

}  // namespace tavik::component_json
