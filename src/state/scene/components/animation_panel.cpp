/*
 * Draws the inspector rows of an animation: clip facts, transport buttons, playback settings, a
 * progress slider, and the links to joints and a sound. The row helpers edit the component
 * directly and answer whether a setting changed; the panel joins these answers with `|=`, which
 * still runs each helper, so no row vanishes after an edit. The transport buttons act on playback
 * alone and do not count as a change. Nodes to pick from are collected once per call and shared by
 * the joint rows.
 */
#include <cmath>
#include <set>
#include <string>
#include <typeinfo>

#include <fmt/format.h>

#include "helper/easing.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/panel_lists.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/ui_fields.hpp"
#include "state/scene/node.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik::inspector {
namespace {

constexpr std::string_view remove_glyph = "\U0001F5D1";

std::vector<NodeItem> nodes_below(const PanelContext& context) {
    if (!context.node) return {};
    // Copies the child list so that the owner's read guard is released before the walk locks other
    // nodes. The owner itself is not among the starting nodes.
    std::vector<NodeItem> children = context.node.read()->children;
    return node::collect_nodes_recursive(children);
}

// A combo over the nodes below the owner; answers the picked one.
NodeItem node_choice(InspectorUi& ui, std::string_view id, const std::vector<NodeItem>& nodes) {
    // Stays empty unless an entry is picked in this frame; callers test for that. The combo shows
    // no current value, because it serves to add or set a link, not to display one.
    NodeItem picked;
    if (ui.begin_combo(id, "")) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // Nodes may share a name, so the index tells the entries apart.
            IdScope scope(ui, std::to_string(i));
            if (ui.selectable(nodes[i].read()->name, false)) picked = nodes[i];
        }
        ui.end_combo();
    }
    return picked;
}

void transport(Animation& animation, InspectorUi& ui) {
    if (ui.button("\u23F9")) animation.stop();
    ui.tooltip("stop animation");
    ui.same_line();
    if (ui.button("\u23F5")) animation.play();
    ui.tooltip("play animation");
    ui.same_line();
    // One button does both: a paused clip continues from its current time, otherwise it is paused.
    if (ui.button("\u23F8")) animation.is_paused() ? animation.resume() : animation.pause();
    ui.tooltip("pause animation");
    ui.same_line();
    if (ui.button("\u2BAA")) animation.reset();
    ui.tooltip("reset animation");
}

// Casts the indices 0 to count - 1 to E, so the enum has to run from 0 without gaps and `name_of`
// must accept each of these values. Picking the entry that is already set is not a change.
template <typename E>
bool named_choice(InspectorUi& ui, std::string_view id, std::string_view label, E& value, std::size_t count,
                  std::string_view (*name_of)(E)) {
    ui.label(label);
    ui.same_line();
    bool changed = false;
    if (ui.begin_combo(id, name_of(value))) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto entry = static_cast<E>(i);
            if (ui.selectable(name_of(entry), entry == value) && entry != value) {
                value = entry;
                changed = true;
            }
        }
        ui.end_combo();
    }
    return changed;
}

// Indexes by the enum's value, so the names have to stand in the enum's order.
std::string_view layer_name(AnimationLayerType type) {
    return json::EnumNames<AnimationLayerType>::names[static_cast<std::size_t>(type)];
}

bool slider(InspectorUi& ui, std::string_view label, std::string_view id, float& value, float min, float max,
            std::string_view suffix = {}) {
    ui.label(label);
    ui.same_line();
    return ui.slider_float(id, value, min, max, SliderFormat{.decimals = 3, .suffix = suffix});
}

bool in_place_rows(Animation& animation, const PanelContext& context, const std::vector<NodeItem>& below,
                   InspectorUi& ui) {
    bool changed = false;
    ui.label("In Place Joint: ");
    ui.same_line();
    // A resolved joint is shown with a remove button; only without one does the picker appear, so
    // replacing a joint means removing it first.
    if (const NodeItem joint = animation.in_place_joint_node.resolved()) {
        ui.label(joint.read()->name);
        ui.same_line();
        if (ui.button(remove_glyph)) {
            animation.in_place_joint_node = RefOrValue<NodeItem>::none();
            changed = true;
        }
        ui.tooltip("remove the in place joint");
    } else if (context.node) {
        if (const NodeItem picked = node_choice(ui, "in_place", below)) {
            animation.in_place_joint_node = RefOrValue<NodeItem>::value(picked);
            changed = true;
        }
    }
    // Greys out the axes and the rotation switch until a joint is linked. It is tested after the
    // picker, so a joint picked in this frame enables them at once, and it holds to the end of the
    // function.
    DisabledScope scope(ui, !animation.in_place_joint_node.is_value());
    ui.label("Axes: ");
    static constexpr std::string_view axes[] = {"x", "y", "z"};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        ui.same_line();
        bool flag = animation.in_place_axis[axis];
        if (ui.checkbox(axes[axis], flag)) {
            animation.in_place_axis[axis] = flag;
            changed = true;
        }
    }
    changed |= ui.checkbox("Rotation", animation.in_place_rotation);
    ui.tooltip("strips the rotation the clip builds up from its first to its last key - for turn in place clips, "
               "so the controller does the turning");
    return changed;
}

bool joint_filter_rows(Animation& animation, const std::vector<NodeItem>& below, InspectorUi& ui) {
    IdScope scope(ui, "joint_filter");
    // The removal waits until the loop is over, since erasing inside it would shift the entries
    // still to be drawn and leave `filter` dangling.
    std::optional<std::size_t> removed;
    for (std::size_t i = 0; i < animation.joint_filter.size(); ++i) {
        // The remove buttons all have the same glyph as label; the row's index is what tells them
        // apart.
        IdScope entry(ui, std::to_string(i));
        const auto& filter = animation.joint_filter[i];
        const NodeItem node = filter.node.resolved();
        // An entry whose node is not resolved still gets a row, so that it can be removed.
        const std::string name = node ? node.read()->name : std::string("?");
        ui.label(name + (filter.include ? " (included): " : " (excluded): "));
        ui.same_line();
        if (ui.button(remove_glyph)) removed = i;
    }
    bool changed = false;
    if (removed) {
        animation.joint_filter.erase(animation.joint_filter.begin() + static_cast<std::ptrdiff_t>(*removed));
        changed = true;
    }
    ui.label(" - ");
    ui.same_line();
    if (const NodeItem picked = node_choice(ui, "add_joint_filter", below)) {
        // New entries start as included.
        animation.joint_filter.push_back(JointFilter{.node = RefOrValue<NodeItem>::value(picked), .include = true});
        changed = true;
    }
    return changed;
}

bool sound_row(Animation& animation, const PanelContext& context, InspectorUi& ui) {
    ui.label("Sound: ");
    ui.same_line();
    // With a sound linked, this row shows just its name and the remove button, and returns before
    // the list of sounds is gathered.
    if (const ComponentItem linked = animation.sound_component.resolved()) {
        ui.label(linked.read()->name());
        ui.same_line();
        IdScope scope(ui, "sound");
        if (ui.button(remove_glyph)) {
            animation.sound_component = RefOrValue<ComponentItem>::none();
            return true;
        }
        return false;
    }
    std::vector<panel_lists::Entry> sounds;
    // Offers only sounds on the same node as the animation.
    for (auto& entry : panel_lists::node_components(context, animation))
        if (*entry.type == typeid(Sound)) sounds.push_back(std::move(entry));
    bool changed = false;
    if (ui.begin_combo("sound", "")) {
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            IdScope scope(ui, std::to_string(i));
            if (ui.selectable(sounds[i].name, false)) {
                animation.sound_component = RefOrValue<ComponentItem>::value(sounds[i].item);
                changed = true;
            }
        }
        ui.end_combo();
    }
    return changed;
}

}  // namespace

// What the animation panel's first lines say about the clip.
std::string animation_clip_info(const Animation& animation) {
    // Collects node addresses, so a node moved by three channels counts once: translation,
    // rotation and scale of one joint give "Channels: 3 (Joints: 1)". Unresolved targets count as
    // channels but not as joints. The addresses are compared and never followed.
    std::set<const void*> joints;
    for (const auto& channel : animation.channels)
        if (const NodeItem target = channel.target.resolved()) joints.insert(&*target.read());
    return fmt::format("\nDuration: {}\nChannels: {} (Joints: {})", animation.duration, animation.channels.size(),
                       joints.size());
}

bool animation_panel(Component& component, const PanelContext& context, InspectorUi& ui) {
    auto& animation = static_cast<Animation&>(component);
    ui.label(animation_clip_info(animation));
    transport(animation, ui);
    bool changed = ui.checkbox("Loop", animation.looped);
    ui.same_line();
    changed |= ui.checkbox("Reverse", animation.reverse);
    changed |= named_choice(ui, "layer_type_id", "Layer Type: ", animation.layer_type,
                            json::EnumNames<AnimationLayerType>::names.size(), &layer_name);
    changed |= named_choice(ui, "easing_id", "Easing: ", animation.easing, easing::count, &easing::name);
    changed |= slider(ui, "Weight: ", "weight", animation.weight, 0.0f, 1.0f);
    changed |= slider(ui, "Speed: ", "speed", animation.speed, 0.0f, 10.0f);
    // The limits keep the range ordered while dragging: `from` goes up to `to`, and `to` up to the
    // clip's duration.
    changed |= slider(ui, "From: ", "from", animation.from, 0.0f, animation.to);
    changed |= slider(ui, "To: ", "to", animation.to, 0.0f, animation.duration);
    // fmod by 0 gives NaN, so a clip without an end has no progress slider.
    if (std::fabs(animation.to) >= 1e-6f) {
        // The playback time can run past the end on a looped clip, so it is wrapped for display:
        // 7.5 s with an end of 3 shows as 1.5.
        float at = std::fmod(animation.current_time, animation.to);
        if (slider(ui, "Progress: ", "progress", at, 0.0f, animation.to, "s")) {
            // Set before resume, which continues from this time. Dragging fully to the right wraps
            // to 0, the start of the clip.
            animation.current_time = std::fmod(at, animation.to);
            animation.resume();
            changed = true;
        }
    }
    const auto below = nodes_below(context);
    changed |= in_place_rows(animation, context, below, ui);
    changed |= joint_filter_rows(animation, below, ui);
    changed |= sound_row(animation, context, ui);
    return changed;
}

}  // namespace tavik::inspector
