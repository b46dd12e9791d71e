/*
 * Draws the inspector panel of a Material and edits its data in place. Every row reports whether
 * it changed something, and the reports are gathered into one flag that marks the material for a
 * rebuild of its GPU data and is returned to the caller. Colours pass through an 8-bit form on the
 * way to the widget and back. The transparency line at the top is derived from the blend mode, the
 * alpha value and the textures.
 */
#include "state/scene/components/material_panel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "state/scene/components/ui_fields.hpp"

namespace tavik::inspector {
namespace {

bool slider(InspectorUi& ui, std::string_view text, float& value, float min, float max) {
    // The answer is kept until the label is drawn, since the label belongs to the right of the
    // slider. The same text serves as the slider's own name.
    const bool changed = ui.slider_float(text, value, min, max, SliderFormat{});
    ui.same_line();
    ui.label(text);
    return changed;
}

// The colour row: the widget edits the 8-bit form; the field is written only
// when the widget reports a change.
bool colour_row(InspectorUi& ui, std::string_view label, glm::vec3& colour) {
    ui.label(label);
    ui.same_line();
    const auto channels = colour_to_8bit(colour);
    // The fourth channel is a fixed 1.0 to satisfy the widget; it is not read back.
    std::array<float, 4> rgba{channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, 1.0f};
    if (!ui.colour_edit(label, rgba)) return false;
    std::array<std::uint8_t, 3> edited{};
    // Rounds instead of truncating, because 127 / 255 * 255 may land just below 127 in float and
    // would otherwise lose a step. The clamp keeps the result within a byte, and its bounds are
    // long to match what lround returns.
    for (std::size_t i = 0; i < 3; ++i)
        edited[i] = static_cast<std::uint8_t>(std::clamp(std::lround(rgba[i] * 255.0f), 0l, 255l));
    colour = colour_from_8bit(edited);
    return true;
}

}  // namespace

// Truncates towards zero: 0.5 gives 127.5 and becomes 127. Values outside 0 to 1 are clamped, so
// 1.2 gives 306 and becomes 255. NaN is turned into 0 first, because clamp would pass it through
// and converting it to an integer is undefined.
std::array<std::uint8_t, 3> colour_to_8bit(const glm::vec3& colour) {
    std::array<std::uint8_t, 3> channels{};
    for (int i = 0; i < 3; ++i) {
        const float scaled = colour[i] * 255.0f;
        channels[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(std::isnan(scaled) ? 0.0f : std::clamp(scaled, 0.0f, 255.0f));
    }
    return channels;
}

glm::vec3 colour_from_8bit(const std::array<std::uint8_t, 3>& channels) {
    // The channels become floats before the division, so 51 gives 0.2 and 255 gives exactly 1.
    return glm::vec3(channels[0], channels[1], channels[2]) / 255.0f;
}

bool shows_transparency(const Material& material) {
    switch (material.data.blend_mode) {
    case BlendMode::Additive: return true;
    case BlendMode::Blend:
        // Alpha is compared in whole millionths: 1.0 gives 1000000 and counts as opaque, 0.5 gives
        // 500000 and counts as transparent. Truncation also lets 1.0000005 pass as opaque.
        return material.has_alpha_source() ||
               static_cast<std::int64_t>(material.data.alpha * 1'000'000.0f) != 1'000'000;
    // Opaque and Mask end here, whatever their alpha or textures are.
    default: return false;
    }
}

bool material_panel(Component& component, const PanelContext& context, InspectorUi& ui) {
    (void)context;
    auto& material = static_cast<Material&>(component);
    MaterialData& data = material.data;
    bool changed = false;

    // Computed before the rows below run, so an edit made in this pass shows up here on the next
    // one.
    ui.label(std::string("has transparency: ") + (shows_transparency(material) ? "true" : "false"));
    if (ui_fields::selectable_choice(ui, "Blend Mode:", data.blend_mode,
                      {{"Blend", BlendMode::Blend}, {"Mask", BlendMode::Mask}, {"Opaque", BlendMode::Opaque},
                       {"Additive", BlendMode::Additive}})) {
        // The cutoff exists only in Mask mode. Going from Mask with 0.4 to Blend drops it, and
        // returning to Mask starts again at 0.0.
        data.alpha_cutoff = data.blend_mode == BlendMode::Mask ? std::optional(data.alpha_cutoff.value_or(0.0f))
                                                               : std::nullopt;
        changed = true;
    }
    // The |= always evaluates its right side. With a short-circuiting || the remaining rows would
    // not be drawn once an earlier one had changed.
    changed |= slider(ui, "alpha", data.alpha, 0.0f, 1.0f);
    if (data.blend_mode == BlendMode::Mask) {
        // Edits a copy, so merely drawing the row does not fill an empty cutoff.
        float cutoff = data.alpha_cutoff.value_or(0.0f);
        if (slider(ui, "alpha cutoff", cutoff, 0.0f, 1.0f)) {
            data.alpha_cutoff = cutoff;
            changed = true;
        }
    }
    changed |= slider(ui, "shininess", data.shininess, 0.0f, 1000.0f);
    changed |= slider(ui, "reflectivity", data.reflectivity, 0.0f, 1.0f);
    changed |= slider(ui, "refraction index", data.refraction_index, 1.0f, 5.0f);
    changed |= slider(ui, "normal map strength", data.normal_map_strength, 0.0f, 100.0f);
    changed |= slider(ui, "ibl diffuse intensity", data.ibl_diffuse_intensity, 0.0f, 10.0f);
    changed |= ui.checkbox("unlit shading (just base color and base texture)", data.unlit_shading);
    changed |= ui.checkbox("cast shadow", data.cast_shadow);
    changed |= ui.checkbox("receive shadow", data.receive_shadow);
    changed |= ui.checkbox("no fog (excluded from distance fog)", data.no_fog);
    changed |= ui.checkbox("use vertex colors", data.vertex_colors);
    changed |= slider(ui, "shadow softness", data.shadow_softness, 0.0f, 100.0f);
    changed |= slider(ui, "roughness", data.roughness, 0.0f, 5.0f);
    changed |= ui.checkbox("smooth shading", data.smooth_shading);
    changed |= ui.checkbox("reflection only", data.reflection_only);
    changed |= ui.checkbox("backface cullig", data.backface_culling);
    changed |= colour_row(ui, "ambient color:", data.ambient_color);
    changed |= colour_row(ui, "base color:", data.base_color);
    changed |= colour_row(ui, "specular color:", data.specular_color);
    changed |= colour_row(ui, "highlight color:", data.highlight_color);
    changed |= colour_row(ui, "lock color:", data.locked_color);

    static constexpr std::array<std::string_view, 6> modes{"UV", "Triplanar", "Cube", "Planar", "Cylindrical",
                                                           "Spherical"};
    ui.label("Mapping Mode:");
    ui.same_line();
    // The names follow the enumerator order. The modulo keeps an out-of-range mode from indexing
    // past them: 6 would show "UV".
    if (ui.begin_combo("mapping_mode", modes[static_cast<std::size_t>(data.mapping_mode) % modes.size()])) {
        for (std::size_t i = 0; i < modes.size(); ++i) {
            const auto mode = static_cast<TextureMappingMode>(i);
            // Picking the mode that is already active is not a change and triggers no rebuild.
            if (ui.selectable(modes[i], data.mapping_mode == mode) && data.mapping_mode != mode) {
                data.mapping_mode = mode;
                changed = true;
            }
        }
        ui.end_combo();
    }
    changed |= ui_fields::selectable_choice(ui, "Mapping Space:", data.mapping_space,
                             {{"Object", MappingSpace::Object}, {"World", MappingSpace::World}});
    changed |= ui_fields::selectable_choice(ui, "Mapping Axis:", data.mapping_axis,
                             {{"X", MappingAxis::X}, {"Y", MappingAxis::Y}, {"Z", MappingAxis::Z}});
    changed |= slider(ui, "Mapping Scale", data.mapping_scale, 0.01f, 100.0f);
    changed |= slider(ui, "Triplanar Sharpness", data.mapping_sharpness, 1.0f, 32.0f);
    // Checked after the combo, so the note appears in the same pass in which a projected mode is
    // picked. It is text only; the samplers' address modes are not altered here.
    if (data.mapping_mode != TextureMappingMode::Uv)
        ui.label("Projected texture mapping is active: the Address Mode is automatically forced to 'Repeat' for "
                 "all textures of this material.");

    // The flag is only ever raised here, so a rebuild still pending from elsewhere is not
    // cancelled by a pass without edits.
    if (changed) material.changed = true;
    return changed;
}

}  // namespace tavik::inspector
