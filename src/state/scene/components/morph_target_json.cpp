#include "state/scene/components/morph_target_json.hpp"

#include "helper/json/record.hpp"

namespace tavik {

Result<MorphTargetData> json::Codec<MorphTargetData>::read(const Cursor& at) {
    ObjectReader r(at, "MorphTargetData");
    MorphTargetData d;
    d.target_id = r.required<std::uint32_t>("target_id");
    d.weight = r.required<float>("weight");
    return r.finish(d);
}

json::Value json::Codec<MorphTargetData>::write(const MorphTargetData& d) {
    return ObjectWriter().field("target_id", d.target_id).field("weight", d.weight).finish();
}

namespace component_json {

Result<ComponentItem> read_morph_target(const json::Cursor& at) {
    json::ObjectReader r(at, "MorphTarget");
    auto base = r.required<ComponentBase>("base");
    auto data = r.required<MorphTargetData>("data");
    bool extended_range = r.required<bool>("extended_ui_weight_range");
    if (auto s = r.finish(); !s) return s.error();
    auto item = ComponentItem::make_as<MorphTarget>(base.name, data.target_id);
    return filled_component<MorphTarget>(std::move(item), std::move(base), [&](MorphTarget& c) {
        c.data = data;
        c.extended_ui_weight_range = extended_range;
        c.changed = false;
    });
}

json::Value write_morph_target(const MorphTarget& c) {
    return json::ObjectWriter::tagged(MorphTarget::tag)
        .field("base", c.base())
        .field("data", c.data)
        .field("extended_ui_weight_range", c.extended_ui_weight_range)
        .finish();
}

}  // namespace component_json
}  // namespace tavik
