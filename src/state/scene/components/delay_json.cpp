#include "state/scene/components/delay_json.hpp"

#include "helper/json/record.hpp"

namespace tavik::component_json {

Result<ComponentItem> read_delay(const json::Cursor& at) {
    json::ObjectReader r(at, "Delay");
    auto base = r.required<ComponentBase>("base");
    auto target = r.required<StoredReference<ComponentItem>>("target");
    float delay = r.required<float>("delay");
    bool state = r.required<bool>("state");
    bool repeat = r.required<bool>("repeat");
    if (auto s = r.finish(); !s) return s.error();
    auto item = ComponentItem::make_as<Delay>(base.name);
    return filled_component<Delay>(std::move(item), std::move(base), [&](Delay& c) {
        c.target = std::move(target.ref);
        c.delay = delay;
        c.state = state;
        c.repeat = repeat;
    });
}

json::Value write_delay(const Delay& c) {
    return json::ObjectWriter::tagged(Delay::tag)
        .field("base", c.base())
        .field("target", reference_value(c.target))
        .field("delay", c.delay)
        .field("state", c.state)
        .field("repeat", c.repeat)
        .finish();
}

}  // namespace tavik::component_json
