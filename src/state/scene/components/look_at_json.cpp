#include "state/scene/components/look_at_json.hpp"

#include "helper/json/record.hpp"

namespace tavik::component_json {

Result<ComponentItem> read_look_at(const json::Cursor& at) {
    json::ObjectReader r(at, "LookAt");
    auto base = r.required<ComponentBase>("base");
    auto target = r.required<StoredReference<NodeItem>>("target_joint_item");
    bool auto_setup = r.required<bool>("auto_setup");
    glm::vec3 target_pos = r.required<json::MatrixArray<glm::vec3>>("target_pos").value;
    glm::vec3 offset = r.required<json::MatrixArray<glm::vec3>>("offset").value;
    if (auto s = r.finish(); !s) return s.error();
    auto item = ComponentItem::make_as<LookAt>(base.name);
    return filled_component<LookAt>(std::move(item), std::move(base), [&](LookAt& c) {
        c.target_joint_item = std::move(target.ref);
        c.auto_setup = auto_setup;
        c.target_pos = target_pos;
        c.offset = offset;
    });
}

json::Value write_look_at(const LookAt& c) {
    return json::ObjectWriter::tagged(LookAt::tag)
        .field("base", c.base())
        .field("target_joint_item", reference_value(c.target_joint_item))
        .field("auto_setup", c.auto_setup)
        .field("target_pos", c.target_pos)
        .field("offset", c.offset)
        .finish();
}

}  // namespace tavik::component_json
