#include "state/scene/components/animation_blending_json.hpp"

#include "helper/json/record.hpp"

namespace tavik::component_json {

// "from" and "to" keep their place and form, but component ids are given anew
// on every load; "from_uuid" and "to_uuid" name the animations again.
Result<ComponentItem> read_animation_blending(const json::Cursor& at) {
    json::ObjectReader r(at, "AnimationBlending");
    auto base = r.required<ComponentBase>("base");
    auto from = r.nullable<std::uint32_t>("from");
    auto to = r.nullable<std::uint32_t>("to");
    float speed = r.required<float>("speed");
    bool normalized = r.required<bool>("normalized");
    auto from_uuid = r.optional<std::string>("from_uuid");
    auto to_uuid = r.optional<std::string>("to_uuid");
    if (auto s = r.finish(); !s) return s.error();
    auto item = ComponentItem::make_as<AnimationBlending>(base.name);
    return filled_component<AnimationBlending>(std::move(item), std::move(base), [&](AnimationBlending& c) {
        c.from = from;
        c.to = to;
        c.speed = speed;
        c.normalized = normalized;
        c.from_uuid = std::move(from_uuid);
        c.to_uuid = std::move(to_uuid);
    });
}

json::Value write_animation_blending(const AnimationBlending& c) {
    return json::ObjectWriter::tagged(AnimationBlending::tag)
        .field("base", c.base())
        .field("from", c.from)
        .field("to", c.to)
        .field("speed", c.speed)
        .field("normalized", c.normalized)
        .field("from_uuid", c.from_uuid)
        .field("to_uuid", c.to_uuid)
        .finish();
}

}  // namespace tavik::component_json
