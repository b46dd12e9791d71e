#include "state/scene/components/morph_target_animation_json.hpp"

#include "helper/easing_json.hpp"
#include "helper/json/record.hpp"

namespace tavik::component_json {

// "target_id" keeps its place and form, but a component id is given anew on
// every load; "target_uuid" is what names the morph target again.
Result<ComponentItem> read_morph_target_animation(const json::Cursor& at) {
    json::ObjectReader r(at, "MorphTargetAnimation");
    auto base = r.required<ComponentBase>("base");
    auto target_id = r.nullable<std::uint32_t>("target_id");
    bool looped = r.required<bool>("looped");
    bool ping_pong = r.required<bool>("ping_pong");
    Easing easing = r.required<Easing>("easing");
    float from = r.required<float>("from");
    float to = r.required<float>("to");
    float speed = r.required<float>("speed");
    float direction = r.required<float>("direction");
    float weight = r.required<float>("weight");
    auto key = r.nullable<std::uint64_t>("keyboard_key");
    auto target_uuid = r.optional<std::string>("target_uuid");
    if (auto s = r.finish(); !s) return s.error();

    std::string name = base.name;
    auto item = ComponentItem::make_as<MorphTargetAnimation>(name);
    return filled_component<MorphTargetAnimation>(std::move(item), std::move(base), [&](MorphTargetAnimation& c) {
        c.target_id = target_id;
        c.target_uuid = std::move(target_uuid);
        c.looped = looped;
        c.ping_pong = ping_pong;
        c.easing = easing;
        c.from = from;
        c.to = to;
        c.speed = speed;
        c.direction = direction;
        c.weight = weight;
        c.keyboard_key = key_from_index(key, name);
    });
}

json::Value write_morph_target_animation(const MorphTargetAnimation& c) {
    return json::ObjectWriter::tagged(MorphTargetAnimation::tag)
        .field("base", c.base())
        .field("target_id", c.target_id)
        .field("looped", c.looped)
        .field("ping_pong", c.ping_pong)
        .field("easing", c.easing)
        .field("from", c.from)
        .field("to", c.to)
        .field("speed", c.speed)
        .field("direction", c.direction)
        .field("weight", c.weight)
        .field("keyboard_key", key_index(c.keyboard_key))
        .field("target_uuid", c.target_uuid)
        .finish();
}

}  // namespace tavik::component_json
