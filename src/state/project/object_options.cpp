#include "state/project/object_options.hpp"

#include "helper/json/record.hpp"

namespace tavik::json {

Result<NodeSettings> Codec<NodeSettings>::read(const Cursor& at) {
    const NodeSettings d;
    ObjectReader r(at, "NodeSettings");
    NodeSettings s{
        .visible = r.optional("visible", d.visible),
        .locked = r.optional("locked", d.locked),
        .pickable = r.optional("pickable", d.pickable),
        .render_children_first = r.optional("render_children_first", d.render_children_first),
        .alpha_index = r.optional("alpha_index", d.alpha_index),
        .render_group_id = r.optional("render_group_id", d.render_group_id),
        .depth_test = r.optional("depth_test", d.depth_test),
        .depth_write = r.optional("depth_write", d.depth_write),
        .pick_bbox_first = r.optional("pick_bbox_first", d.pick_bbox_first),
        .frustum_culling = r.optional("frustum_culling", d.frustum_culling),
        .occlusion_culling = r.optional("occlusion_culling", d.occlusion_culling),
        .collision = r.optional("collision", d.collision),
        .camera_collision = r.optional("camera_collision", d.camera_collision),
        .physics = r.optional("physics", d.physics),
        .layer_mask = r.optional("layer_mask", d.layer_mask),
        .generated = false,
    };
    return r.finish(s);
}

Value Codec<NodeSettings>::write(const NodeSettings& s) {
    return ObjectWriter()
        .field("visible", s.visible)
        .field("locked", s.locked)
        .field("pickable", s.pickable)
        .field("render_children_first", s.render_children_first)
        .field("alpha_index", s.alpha_index)
        .field("render_group_id", s.render_group_id)
        .field("depth_test", s.depth_test)
        .field("depth_write", s.depth_write)
        .field("pick_bbox_first", s.pick_bbox_first)
        .field("frustum_culling", s.frustum_culling)
        .field("occlusion_culling", s.occlusion_culling)
        .field("collision", s.collision)
        .field("camera_collision", s.camera_collision)
        .field("physics", s.physics)
        .field("layer_mask", s.layer_mask)
        .finish();
}

Result<SceneObjectOptions> Codec<SceneObjectOptions>::read(const Cursor& at) {
    ObjectReader r(at, "SceneObjectOptions");
    SceneObjectOptions o{
        .reuse_materials_by_name = r.nullable<bool>("reuse_materials_by_name"),
        .color = r.nullable<glm::vec3>("color"),
        .settings = r.optional("settings", NodeSettings{.generated = false}),
    };
    return r.finish(std::move(o));
}

Value Codec<SceneObjectOptions>::write(const SceneObjectOptions& o) {
    return ObjectWriter()
        .field("reuse_materials_by_name", o.reuse_materials_by_name)
        .field("color", o.color)
        .field("settings", o.settings)
        .finish();
}

}  // namespace tavik::json
