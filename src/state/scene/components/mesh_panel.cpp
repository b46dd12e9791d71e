/*
 * Draws the Mesh inspector: resource facts, a face flip, the skin bounds with their margin, and
 * the exact-bounds switch. The result tells the caller whether a field of the component was
 * edited.
 */
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/resource_info.hpp"
#include "state/scene/components/ui_fields.hpp"

namespace tavik::inspector {
namespace {

constexpr std::array<std::string_view, 2> margin_note{
    "The bounding volume is built from the per joint boxes and already covers skinning and morph targets up to a "
    "weight of 1.",
    "Raise this only if something pushes vertices beyond that - overshooting morph weights or procedural "
    "deformation.",
};

}  // namespace

// Acts on the shared resource, so every mesh that links it shows the flip; mesh_panel does not
// count it as a change.
void flip_faces_button(InspectorUi& ui, const MeshResourceItem& resource) {
    if (ui.button("Flip Faces")) resource.write()->flip_faces();
    ui.tooltip("Flip all faces ot the mesh");
}

bool mesh_panel(Component& component, const PanelContext& context, InspectorUi& ui) {
    (void)context;
    auto& mesh = static_cast<Mesh&>(component);
    bool changed = false;
    if (const MeshResourceItem resource = mesh.mesh_resource.resolved()) {
        // The read guard ends with this statement, before the button asks for write access to the
        // same resource.
        draw_lines(ui, mesh_info_lines(*resource.read()));
        flip_faces_button(ui, resource);
    } else {
        ui.label("no mesh resource");
    }
    if (mesh.skin_bounds) {
        const auto& box = *mesh.skin_bounds;
        ui.label(fmt::format(" \u26AB skin bbox min: [{:.3f}, {:.3f}, {:.3f}]", box.min.x, box.min.y, box.min.z));
        ui.label(fmt::format(" \u26AB skin bbox max: [{:.3f}, {:.3f}, {:.3f}]", box.max.x, box.max.y, box.max.z));
        ui_fields::info_box(ui, "Skinned Mesh BBox Margin", margin_note);
        ui.label("Margin: ");
        ui.same_line();
        float margin = mesh.data.b_volume_skin_multiplier;
        if (ui.slider_float("margin", margin, 1.0f, 10.0f, SliderFormat{})) {
            mesh.data.b_volume_skin_multiplier = margin;
            // The margin scales the bounds when they are queried, so skin_bounds stays as it is
            // and only the flag announces the new size.
            mesh.bounds_changed = true;
            changed = true;
        }
    }
    // With |= the checkbox is drawn even after the slider changed; a short-circuiting || would
    // skip it.
    changed |= ui.checkbox("exact skin bbox (slow)", mesh.update_skin_bbox_on_animation);
    return changed;
}

}  // namespace tavik::inspector
