/*
 * Reads and writes the Mesh component through one shared field list, so both directions agree on
 * names and members.
 */
#include "state/scene/components/mesh_json.hpp"

namespace tavik::component_json {
namespace {

// Built on first use and kept; a new stored member needs an entry here to be read or written.
const ComponentForm<Mesh>& form() {
    using namespace json;
    static const ComponentForm<Mesh> form(
        [] { return ComponentItem::make_as<Mesh>(std::string()); },
        {
            required("data", &Mesh::data),
            required("mesh_resource", &Mesh::mesh_resource),
            required("update_skin_bbox_on_animation", &Mesh::update_skin_bbox_on_animation),
        });
    return form;
}

}  // namespace

Result<ComponentItem> read_mesh(const json::Cursor& at) { return form().read(at); }

json::Value write_mesh(const Mesh& component) { return form().write(component); }

}  // namespace tavik::component_json
