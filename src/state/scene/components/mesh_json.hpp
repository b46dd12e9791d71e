#pragma once
// JSON form of the Mesh component: its header, "data", "mesh_resource" and
// "update_skin_bbox_on_animation". Joint boxes and skin bounds are rebuilt,
// not stored.

#include "helper/json/codec.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/mesh.hpp"

namespace tavik::component_json {

Result<ComponentItem> read_mesh(const json::Cursor& at);
json::Value write_mesh(const Mesh& component);

}  // namespace tavik::component_json
