/*
 * Draws the inspector for a Sound: facts about its source, the transport buttons and the settings.
 * Transport acts on the sound at once, whereas the settings are edited in a copy and stored
 * together at the end. The panel returns true only when a setting changed, not for play, stop,
 * pause or seek.
 */
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/resource_info.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/ui_fields.hpp"

namespace tavik::inspector {
namespace {

void resource_lines(const Sound& sound, InspectorUi& ui) {
    // A uuid still present here means that no resource was found for it, or that setup has not
    // run.
    if (const auto* uuid = sound.sound_source.id_text()) {
        ui.label("\u26A0 no sound resource with the uuid " + *uuid);
        return;
    }
    const SoundSourceItem source = sound.sound_source.resolved();
    if (!source) {
        ui.label("no sound resource - pick one in the sound settings");
        return;
    }
    draw_lines(ui, sound_info_lines(*source.read()));
    ui.label(std::fabs(sound.duration) < 1e-6f ? std::string("Duration: unkown")
                                                : fmt::format("Duration: {}", sound.duration));
}

void transport(Sound& sound, InspectorUi& ui) {
    const bool not_playing = !sound.is_playing();
    // Highlighted whenever the sound is not playing, so also while it is paused.
    if (ui.selectable("\u23F9", not_playing)) sound.stop();
    ui.tooltip("stop animation");
    ui.same_line();
    if (ui.selectable("\u23F5", !not_playing)) sound.play();
    ui.tooltip("play animation");
    ui.same_line();
    if (ui.button("\u23F8")) sound.pause();
    ui.tooltip("pause animation");
    // While the length is unknown the slider would have no range, so it is left out.
    if (sound.duration >= 1e-6f) {
        ui.label("Progress: ");
        ui.same_line();
        float at = sound.position() * sound.data.speed;
        if (ui.slider_float("progress", at, 0.0f, sound.duration, SliderFormat{.decimals = 2, .suffix = "s"}))
            sound.seek(at);
    }
}

}  // namespace

bool sound_panel(Component& component, const PanelContext& context, InspectorUi& ui) {
    (void)context;
    auto& sound = static_cast<Sound&>(component);
    resource_lines(sound, ui);
    transport(sound, ui);

    // Edited apart from sound.data so that the old and new values can be compared below.
    SoundData edited = sound.data;
    bool changed = ui.checkbox("Loop", edited.looped);
    const auto slider = [&](std::string_view text, float& value, float min, float max) {
        const bool moved = ui.slider_float(text, value, min, max, SliderFormat{});
        ui.same_line();
        ui.label(text);
        return moved;
    };
    // `|=` calls the slider whatever `changed` holds; a short-circuiting `||` would stop drawing
    // the later widgets after the first change.
    changed |= slider("Volume", edited.volume, 0.0f, 1.0f);
    changed |= slider("Speed", edited.speed, 0.01f, 10.0f);
    changed |= slider("Spatial distance scale", edited.spatial_distance_scale, 0.01f, 10.0f);
    changed |= ui_fields::selectable_choice(ui, "Type:", edited.sound_type, {{"Stereo", SoundType::Stereo}, {"Spatial", SoundType::Spatial}});
    changed |= ui_fields::selectable_choice(ui, "Category:", edited.category,
                      {{"Effects", SoundCategory::Effects}, {"Music", SoundCategory::Music}});
    changed |= ui.checkbox("Delete after playback", edited.delete_after_playback);
    if (!changed) return false;

    // Looping and type are built into the player by create_player, so only these two need a new
    // one. The other settings reach the present player through settings_changed at the next
    // update.
    const bool rebuild = edited.looped != sound.data.looped || edited.sound_type != sound.data.sound_type;
    // Must be read before create_player, which leaves the new player paused. A rebuilt sound
    // starts again from the beginning.
    const bool was_playing = sound.is_playing();
    sound.data = edited;
    sound.settings_changed = true;
    if (rebuild) {
        if (const SoundSourceItem source = sound.sound_source.resolved()) {
            sound.create_player(source);
            if (was_playing) sound.play();
        }
    }
    return true;
}

}  // namespace tavik::inspector
