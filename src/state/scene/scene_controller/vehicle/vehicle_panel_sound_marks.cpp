// The vehicle panel's sound and tire marks. The sound slots refer to Sound
// components of the vehicle node, made from the project's sound resources;
// both sections are read live.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "state/resources/resource_stores.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/ui_fields.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_panel.hpp"

namespace tavik::inspector {
namespace {

// Draws the sound slots and the tire mark settings and writes edits into the records passed in.
// Each call of sound_section gathers one sorted list of sound resources, and the engine layers and
// loops choose from it through sound_slot. A slot refers to a component and not to a resource, so
// a pick goes through sound_of, which finds a matching Sound on the vehicle node or adds one. A
// pick can therefore change the node as well as the settings.
constexpr std::array<std::uint8_t, 3> warning_red = {255, 128, 128};
constexpr float rpm_drag_speed = 10.0f;
// The largest count a drag value holds exactly.
constexpr float largest_exact_count = 16777216.0f;

// The project's sound resources a slot offers, by name: neither the engine's own nor one-shot ones.
std::vector<SoundSourceItem> offered_resources(const ResourceStores* resources) {
    // Each name is copied next to its item, so the sort below needs no further reads of the
    // sources. Null resources give an empty list.
    std::vector<std::pair<std::string, SoundSourceItem>> named;
    if (resources != nullptr) {
        for (const auto& [key, source] : resources->sound_sources) {
            const auto guard = source.read();
            // Sources already marked for deletion are left out too, so no slot can newly pick one
            // of them.
            if (!has_internal_tag(guard->tags) && !guard->remove_when_unused && !guard->delete_requested)
                named.emplace_back(guard->name, source);
        }
    }
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SoundSourceItem> offered;
    for (auto& [name, source] : named) offered.push_back(std::move(source));
    return offered;
}

// What the slots of one frame choose from and where a new Sound goes.
struct SoundChoice {
    NodeItem vehicle;
    std::vector<SoundSourceItem> resources;
};

// An empty component and one that is no Sound both give an empty item, so callers can compare the
// result directly without checking the type first.
SoundSourceItem source_of(const ComponentItem& component) {
    if (!component) return {};
    const auto guard = component.read();
    const auto* sound = component::as<Sound>(*guard);
    return sound != nullptr ? sound->sound_source.resolved() : SoundSourceItem();
}

// The vehicle node's first Sound of `source`, else a new looped, spatial one
// of it on the node, named after the resource.
ComponentItem sound_of(const SoundChoice& choice, const SoundSourceItem& source) {
    // Because the first match is reused, two slots set to the same resource share one component,
    // and a change to its settings is heard in both.
    for (const ComponentItem& component : choice.vehicle.read()->components)
        if (component && source_of(component) == source) return component;
    std::string name = source.read()->name;  // the Sound reads its source while it is made
    ComponentItem made = ComponentItem::make_as<Sound>(std::move(name), source, SoundType::Spatial, true);
    choice.vehicle.write()->add_component(made);
    return made;
}

std::string component_name(const ComponentItem& component) { return component.read()->base().name; }

// A slot's choice among the project's sound resources, and what is wrong with it.
bool sound_slot(InspectorUi& ui, std::string_view id, RefOrValue<ComponentItem>& slot, const SoundChoice& choice) {
    const ComponentItem current = slot.resolved();
    const SoundSourceItem playing = source_of(current);
    // The later lines win: an empty slot reads "none", a uuid that finds no component reads
    // "missing" with that uuid, and a resolved slot shows the component's name.
    std::string face = "none";
    if (const std::string* missing = slot.id_text()) face = fmt::format("missing {}", *missing);
    if (current) face = component_name(current);
    bool changed = false;
    if (ui.begin_combo(id, face)) {
        if (ui.selectable("none", slot.is_none())) {
            // Tested before the slot is overwritten, so choosing "none" for a slot that is already
            // empty is not reported as an edit.
            changed = !slot.is_none();
            slot = RefOrValue<ComponentItem>::none();
        }
        for (std::size_t i = 0; i < choice.resources.size(); ++i) {
            IdScope entry(ui, std::to_string(i));
            const SoundSourceItem& source = choice.resources[i];
            // The selectable call comes first because it draws the entry, which the other tests
            // must not prevent. Picking the sound that is already playing is ignored, and so is a
            // pick without a vehicle node, as there is nothing to put the Sound on.
            if (!ui.selectable(source.read()->name, playing == source) || playing == source || !choice.vehicle)
                continue;
            slot = RefOrValue<ComponentItem>::value(sound_of(choice, source));
            changed = true;
        }
        ui.end_combo();
    }
    // The slot is read afresh here, so a pick made above clears the missing warning within the
    // same call.
    if (slot.id_text() != nullptr) {
        ui.coloured_label("the vehicle node has no sound component with this uuid", warning_red);
    } else if (const ComponentItem resolved = slot.resolved()) {
        const auto* sound = component::as<Sound>(*resolved.read());
        if (sound != nullptr && !sound->data.looped)
            ui.coloured_label("the sound component does not loop - turn on 'Loop' in its settings", warning_red);
    }
    return changed;
}

bool layer_row(InspectorUi& ui, std::size_t index, EngineSoundLayer& layer, const SoundChoice& choice,
               std::optional<std::size_t>& remove_request) {
    IdScope scope(ui, fmt::format("vehicle_sound_layer_{}", index));
    bool edited = sound_slot(ui, "sound", layer.sound, choice);
    ui.same_line();
    ui.label("rpm");
    ui.same_line();
    edited |= ui.drag_float("rpm", layer.rpm, rpm_drag_speed, 0.0f, 0.0f, SliderFormat{.decimals = 0});
    ui.same_line();
    // The load is a number but is edited as a yes or no, split at 0.5. A stored 0.7 shows as
    // ticked and stays 0.7 until the box is toggled, which writes exactly 0 or 1.
    bool on_throttle = layer.load >= 0.5f;
    if (ui.checkbox("on throttle", on_throttle)) {
        layer.load = on_throttle ? 1.0f : 0.0f;
        edited = true;
    }
    ui.same_line();
    if (ui.compact_button("\U0001F5D1")) remove_request = index;
    ui.tooltip("remove this layer");
    return edited;
}

}  // namespace

bool sound_section(InspectorUi& ui, VehicleSoundSettings& sound, const NodeItem& vehicle,
                   const ResourceStores* resources) {
    const SoundChoice choice{vehicle, offered_resources(resources)};
    bool edited = hinted_rows(ui, sound, {"enabled"});
    ui.label(choice.resources.empty() ? "no sound resources - drop sound files into the scene, or add them under "
                                        "Resources > Sound Sources (right click)"
                                      : "pick a sound resource below - it becomes a Sound component of the vehicle "
                                        "node, with its volume and spatial settings");
    edited |= hinted_rows(ui, sound, {"pitch_variation"});
    ui.label("Engine Layers: ");
    ui.same_line();
    ui.label(ui_fields::info_glyph);
    ui.tooltip("looped sound components of the vehicle node, each with the rpm it was recorded at - they "
               "are crossfaded and pitched by the engine rpm. Layers with 'on throttle' off are the overrun "
               "sound, blended in when letting go of the throttle");
    std::optional<std::size_t> removed;
    for (std::size_t i = 0; i < sound.engine_layers.size(); ++i)
        edited |= layer_row(ui, i, sound.engine_layers[i], choice, removed);
    // Erasing waits until all rows are drawn, so no layer is skipped and no row holds a dead
    // reference. With three layers and index 1 requested, the third layer moves to index 1.
    if (removed && *removed < sound.engine_layers.size()) {
        sound.engine_layers.erase(sound.engine_layers.begin() + static_cast<std::ptrdiff_t>(*removed));
        edited = true;
    }
    if (ui.button("Add Layer")) {
        sound.engine_layers.emplace_back();
        edited = true;
    }
    // The slots are held as references, so a pick lands in the sound settings themselves. The
    // label doubles as the ui id of its slot, so the labels have to differ from each other.
    const struct {
        std::string_view label;
        std::string_view help;
        RefOrValue<ComponentItem>& slot;
    } loops[] = {
        {"Squeal", "Squeal: the tires sliding sideways or locked by the brakes", sound.squeal},
        {"Road", "Road: rolling noise, rises with the speed", sound.road},
        {"Scrape",
         "Scrape: the body sliding along a wall, the ground or another vehicle - louder and higher the faster",
         sound.scrape},
    };
    for (const auto& loop : loops) {
        ui_fields::row_heading(ui, loop.label, loop.help);
        edited |= sound_slot(ui, loop.label, loop.slot, choice);
    }
    edited |= hinted_rows(ui, sound, {"electric_fade"});
    return edited;
}

// While width_auto is set the width stays visible but is disabled. The row is drawn after the
// width_auto row, so a toggle there takes effect at once.
bool vehicle_tire_mark_width_row(InspectorUi& ui, TireMarkSettings& marks) {
    DisabledScope scope(ui, marks.width_auto);
    return hinted_rows(ui, marks, {"width"});
}

bool tire_marks_section(InspectorUi& ui, TireMarkSettings& marks, std::span<const VehicleWheel> wheels) {
    bool edited = hinted_rows(ui, marks, {"enabled", "opacity"});
    ui_fields::row_heading(ui, "Max Pieces", "the oldest marks are reused beyond it");
    // A float counts whole numbers without gaps only up to 2^24, hence the limit. The clamped
    // value is written back only after a drag: a stored 20000000 shows as 16777216 but is kept
    // until someone moves the value.
    auto pieces = static_cast<float>(std::min<std::uint64_t>(marks.max_pieces, std::uint64_t(largest_exact_count)));
    if (ui.drag_float("max_pieces", pieces, 1.0f, 0.0f, largest_exact_count, SliderFormat{.decimals = 0})) {
        marks.max_pieces = static_cast<std::uint64_t>(pieces);
        edited = true;
    }
    ui_fields::row_heading(ui, "Color", {});
    // The mark color has no alpha, so the editor gets a fixed 1 and whatever it returns as the
    // fourth value is dropped.
    std::array<float, 4> rgba = {marks.color.r, marks.color.g, marks.color.b, 1.0f};
    if (ui.colour_edit("color", rgba)) {
        marks.color = glm::vec3(rgba[0], rgba[1], rgba[2]);
        edited = true;
    }
    edited |= hinted_rows(ui, marks, {"segment_length", "width_auto"});
    edited |= vehicle_tire_mark_width_row(ui, marks);
    if (marks.width_auto) {
        std::vector<std::string> widths;
        // Widths are listed in wheel order, with a question mark for a wheel that has no positive
        // width. Widths of 0.2, 0.2 and 0 read "0.20 / 0.20 / ? m".
        for (const VehicleWheel& wheel : wheels)
            widths.push_back(wheel.width > 0.0f ? fmt::format("{:.2f}", wheel.width) : std::string("?"));
        ui.label(fmt::format("{} m", fmt::join(widths, " / ")));
    }
    return edited;
}

}  // namespace tavik::inspector
