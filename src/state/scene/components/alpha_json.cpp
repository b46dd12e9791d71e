#include "state/scene/components/alpha_json.hpp"

#include "helper/json/record.hpp"

namespace tavik {

Result<AlphaData> json::Codec<AlphaData>::read(const Cursor& at) {
    ObjectReader r(at, "AlphaData");
    AlphaData d;
    d.alpha_inheritance = r.required<bool>("alpha_inheritance");
    d.alpha = r.required<float>("alpha");
    return r.finish(d);
}

json::Value json::Codec<AlphaData>::write(const AlphaData& d) {
    return ObjectWriter().field("alpha_inheritance", d.alpha_inheritance).field("alpha", d.alpha).finish();
}

namespace component_json {

Result<ComponentItem> read_alpha(const json::Cursor& at) {
    json::ObjectReader r(at, "Alpha");
    auto base = r.required<ComponentBase>("base");
    auto data = r.required<AlphaData>("data");
    if (auto s = r.finish(); !s) return s.error();
    auto item = ComponentItem::make_as<Alpha>(base.name, data.alpha);
    return filled_component<Alpha>(std::move(item), std::move(base), [&](Alpha& c) {
        c.data = data;
        c.changed = false;
    });
}

json::Value write_alpha(const Alpha& c) {
    return json::ObjectWriter::tagged(Alpha::tag).field("base", c.base()).field("data", c.data).finish();
}

}  // namespace component_json
}  // namespace tavik
