/*
 * Builds the JSON forms for a scene object's options and its node's flags, each a static table
 * that pairs stored keys with struct members. The unnamed pointer parameter is never read; its
 * type alone picks the overload. The object form holds a NodeSettings under its "settings" key, so
 * a change to the node form also changes what an object's options accept.
 */
#include "state/project/object_options.hpp"

namespace tavik {

using namespace json;

const RecordForm<NodeSettings>& record_form(const NodeSettings*) {
    namespace keys = node_settings_keys;
    static const RecordForm<NodeSettings> form(
        "NodeSettings",
        {
            with_default(keys::visible, &NodeSettings::visible),
            with_default("locked", &NodeSettings::locked),
            with_default(keys::pickable, &NodeSettings::pickable),
            with_default("render_children_first", &NodeSettings::render_children_first),
            with_default("alpha_index", &NodeSettings::alpha_index),
            with_default("render_group_id", &NodeSettings::render_group_id),
            with_default("depth_test", &NodeSettings::depth_test),
            with_default("depth_write", &NodeSettings::depth_write),
            with_default("pick_bbox_first", &NodeSettings::pick_bbox_first),
            with_default("frustum_culling", &NodeSettings::frustum_culling),
            with_default("occlusion_culling", &NodeSettings::occlusion_culling),
            with_default(keys::collision, &NodeSettings::collision),
            with_default(keys::camera_collision, &NodeSettings::camera_collision),
            with_default("physics", &NodeSettings::physics),
            with_default("layer_mask", &NodeSettings::layer_mask),
        },
        [] {
            NodeSettings settings;
            // `generated` has no key in the table above, so a file cannot set it; the mark has to
            // come from this starting record.
            settings.generated = false;
            return settings;
        });
    return form;
}

const RecordForm<SceneObjectOptions>& record_form(const SceneObjectOptions*) {
    static const RecordForm<SceneObjectOptions> form(
        "SceneObjectOptions",
        {
            optional("reuse_materials_by_name", &SceneObjectOptions::reuse_materials_by_name),
            optional("color", &SceneObjectOptions::color),
            with_default(object_options_keys::settings, &SceneObjectOptions::settings),
        },
        [] {
            SceneObjectOptions options;
            // An object without a "settings" key brings no node record to read, so the nested
            // settings get the mark here as well.
            options.settings.generated = false;
            return options;
        });
    return form;
}

}  // namespace tavik
