/*
 * Every change goes through edit_material, which finds the node's material, locks it, flags it as
 * changed and runs a small lambda on its data. The named edits and visitors differ only in the
 * fields their lambda writes, and fields they do not name keep their values.
 */
#include "level/material_edits.hpp"

#include "core/extras_keys.hpp"
#include "level/node_extras.hpp"
#include "state/scene/components/component_lookup.hpp"

namespace tavik_quil::app {

using tavik::BlendMode;
using tavik::MaterialData;
using tavik::NodeItem;

void edit_material(const NodeItem& node, const MaterialEdit& edit) {
    // A read lock on the node is enough, as the write goes to the component behind its own lock.
    // It is held while the edit runs, so an edit must not ask for the node's write lock.
    auto locked = node.read();
    const tavik::ComponentItem item = tavik::component::find_material(locked->components);
    if (!item) return;
    auto component = item.write();
    auto* material = tavik::component::as<tavik::Material>(*component);
    // Raised for every edit, even one that writes the values already there.
    material->changed = true;
    edit(material->data);
}

void edit_material_red_glow(const NodeItem& node) {
    edit_material(node, [](MaterialData& m) {
        m.base_color = {1.0f, 0.12f, 0.08f};
        m.ambient_color = {1.6f, 0.02f, 0.01f};
        m.cast_shadow = false;
        m.receive_shadow = false;
    });
}

void edit_material_glow(const NodeItem& node, glm::vec3 colour, float intensity, glm::vec3 sprite_cell,
                        float rotation) {
    // Capturing by reference works because the edit runs before edit_material returns.
    edit_material(node, [&](MaterialData& m) {
        // A colour channel of 1 at intensity 0.5 becomes 0.8.
        m.base_color = colour * intensity * 1.6f;
        if (!m.texture_base) return;
        // The cell (64, 32, 16) gives an offset of 0.25, 0.125 and a scale of 0.0625 both ways.
        m.texture_base->transform.offset = {sprite_cell.x / 256.0f, sprite_cell.y / 256.0f};
        m.texture_base->transform.scale = {sprite_cell.z / 256.0f, sprite_cell.z / 256.0f};
        m.texture_base->transform.rotation = rotation;
    });
}

// The flag cleared is receive_shadow; cast_shadow stays as it was.
void edit_material_clear_flag_a(const NodeItem& node) {
    edit_material(node, [](MaterialData& m) { m.receive_shadow = false; });
}

void edit_material_no_cast_shadow(const NodeItem& node) {
    edit_material(node, [](MaterialData& m) { m.cast_shadow = false; });
}

void edit_material_alpha_blended(const NodeItem& node, float alpha) {
    edit_material(node, [alpha](MaterialData& m) {
        // The alpha is written for additive materials too; only their blend mode is spared.
        m.alpha = alpha;
        if (m.blend_mode != BlendMode::Additive) m.blend_mode = BlendMode::Blend;
    });
}

void edit_material_base_color(const NodeItem& node, glm::vec3 colour) {
    edit_material(node, [colour](MaterialData& m) { m.base_color = colour; });
}

void edit_material_emissive(const NodeItem& node, glm::vec3 colour) {
    edit_material(node, [colour](MaterialData& m) {
        // The base turns white and the colour goes into the ambient term, replacing both earlier
        // values.
        m.base_color = {1.0f, 1.0f, 1.0f};
        m.ambient_color = colour;
        m.cast_shadow = false;
        m.receive_shadow = false;
    });
}

// The sky shows its pictures as they are: lit, the faces turned from the sun would be black.
void skybox_visitor(const NodeItem& node) {
    edit_material(node, [](MaterialData& m) {
        m.unlit_shading = true;
        m.no_fog = true;
        m.cast_shadow = false;
        m.receive_shadow = false;
    });
}

void no_cast_shadow_visitor(const NodeItem& node) { edit_material_no_cast_shadow(node); }

void water_visitor(const NodeItem& node) {
    edit_material(node, [](MaterialData& m) {
        m.base_color = {0.1f, 0.35f, 0.8f};
        m.alpha = 0.45f;
        // Replaces any blend mode, additive included, unlike edit_material_alpha_blended.
        m.blend_mode = BlendMode::Blend;
        m.cast_shadow = false;
    });
}

void no_receive_shadow_visitor(const NodeItem& node) { edit_material_clear_flag_a(node); }

void additive_blend_visitor(const NodeItem& node) {
    // The string is compared inside the block because the pointer leads into the node's extras;
    // the lock is then released before edit_material takes its own.
    bool additive = false;
    {
        auto locked = node.read();
        const std::string* blend = get_str(locked->extras, dravon_extras::blend);
        additive = blend != nullptr && *blend == "additive";
    }
    if (!additive) return;
    edit_material(node, [](MaterialData& m) {
        m.blend_mode = BlendMode::Additive;
        m.cast_shadow = false;
        m.receive_shadow = false;
    });
}

}  // namespace tavik_quil::app
