// The path camera's panel. It edits copies of the settings and the points and
// writes them back only when something changed; every write-back marks the
// path dirty, so the controller rebuilds its length table before the next use.

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "state/scene/camera_controller/camera_controller_panels.hpp"
#include "state/scene/camera_controller/path_controller.hpp"

namespace tavik::inspector {
namespace {

constexpr float drag_speed = 0.1f;
// Each point's frame: its content this far inside the border, the border this far from its neighbours.
constexpr float point_frame_inner = 4.0f;
constexpr float point_frame_outer = 2.0f;

// "<label>" and a choice box of the entries; answers whether a pick changed the value.
template <typename E>
bool choice(InspectorUi& ui, std::string_view label, std::string_view id, E& value,
            std::initializer_list<std::pair<std::string_view, E>> entries) {
    // The box shows the text of the entry equal to the value, or an empty text when none matches.
    // Comparing with the value from before the box opened means that picking the current entry
    // again does not count as a change.
    ui.label(label);
    ui.same_line();
    std::string_view face;
    for (const auto& [text, entry] : entries)
        if (entry == value) face = text;
    const E before = value;
    if (ui.begin_combo(id, face)) {
        for (const auto& [text, entry] : entries)
            if (ui.selectable(text, entry == value)) value = entry;
        ui.end_combo();
    }
    return value != before;
}

// "<label>" and drag values "x: ", "y: ", "z: " (ids "<id>_x" and so on).
bool vector_row(InspectorUi& ui, std::string_view label, std::string_view id, glm::vec3& vector) {
    static constexpr std::array<std::string_view, 3> axes = {"x", "y", "z"};
    static constexpr std::array<std::string_view, 3> prefixes = {"x: ", "y: ", "z: "};
    ui.label(label);
    bool changed = false;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        ui.same_line();
        // The compound assignment calls the widget even when an earlier axis has changed. A
        // short-circuiting || would leave the remaining axes undrawn in that frame.
        changed |= ui.drag_float(std::string(id) + "_" + std::string(axes[axis]),
                                 vector[static_cast<glm::length_t>(axis)], drag_speed, 0.0f, 0.0f,
                                 SliderFormat{.prefix = prefixes[axis]});
    }
    return changed;
}

// Button presses noted while the points are drawn. They are carried out after the loop, because
// inserting or erasing inside it would invalidate the reference to the point being edited and
// shift the indices still to come.
struct PointRequests {
    std::optional<std::size_t> insert_after;
    std::optional<std::size_t> remove;
};

// One point's framed group, closed by a separator; its widgets lie in the scope of its number.
bool path_point_editor(InspectorUi& ui, std::size_t index, PathPoint& point, bool may_remove,
                       PointRequests& requests) {
    FrameScope frame(ui, point_frame_inner, point_frame_outer);
    // The rows below use the same ids for every point, such as "pos_x"; the scope of the point's
    // number keeps them apart.
    IdScope scope(ui, std::to_string(index));
    ui.label("Point " + std::to_string(index));
    ui.same_line();
    if (ui.compact_button("\u2795")) requests.insert_after = index;
    ui.tooltip("insert point after this one");
    if (may_remove) {
        ui.same_line();
        if (ui.compact_button("\U0001F5D1")) requests.remove = index;
        ui.tooltip("delete point");
    }
    bool changed = vector_row(ui, "Pos:", "pos", point.pos);
    changed |= vector_row(ui, "In:", "in", point.handle_in);
    changed |= vector_row(ui, "Out:", "out", point.handle_out);
    ui.separator();
    return changed;
}

// The new point after `index`: halfway to the next point (round the end),
// one unit along +x from a lone point; the handles of the point before.
PathPoint inserted_point(const std::vector<PathPoint>& points, std::size_t index) {
    // Starting from a copy carries the handles over; the position alone is replaced below.
    PathPoint point = points[index];
    if (points.size() == 1) {
        point.pos += glm::vec3(1.0f, 0.0f, 0.0f);
    } else {
        // The modulo leads from the last point back to the first, whether or not the path is
        // closed: with three points, index 2 pairs with (2 + 1) % 3 = 0. The result is the middle
        // of the straight line between the two positions, not a point on the curve, so inserting
        // can alter the path's shape.
        point.pos = (points[index].pos + points[(index + 1) % points.size()].pos) * 0.5f;
    }
    return point;
}

// What the points section did. A circle request sets both flags, so the caller has to test it
// before the general one.
struct PointEdits {
    bool changed = false;
    bool circle = false;
};

PointEdits path_points_section(InspectorUi& ui, std::vector<PathPoint>& points, bool& closed) {
    PointEdits edits;
    edits.changed = ui.checkbox("closed", closed);
    PointRequests requests;
    // The delete button is offered from three points up, so one deletion leaves at least two. The
    // path camera does not move on a path with fewer.
    for (std::size_t i = 0; i < points.size(); ++i)
        edits.changed |= path_point_editor(ui, i, points[i], points.size() > 2, requests);
    if (requests.insert_after && *requests.insert_after < points.size()) {
        const std::size_t after = *requests.insert_after;
        // The new point lands right behind its origin: after point 1 it becomes point 2, and the
        // old point 2 becomes point 3.
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(after + 1), inserted_point(points, after));
        edits.changed = true;
    }
    if (requests.remove && *requests.remove < points.size()) {
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(*requests.remove));
        edits.changed = true;
    }
    if (ui.button("Reset to default circle")) edits.circle = edits.changed = true;
    return edits;
}

}  // namespace

// The cast is unchecked, so the controller passed in must be a PathController; the kind registered
// for that class names this function as its panel. The answer is true when something was written
// back.
bool path_controller_panel(CameraController& controller, const PanelContext& context, InspectorUi& ui) {
    (void)context;
    auto& path_controller = static_cast<PathController&>(controller);
    PathControllerData& data = path_controller.data;
    PathControllerData edited = data;
    const float length = data.path.total_length();
    // The slider works on a share of the length: progress 5 on a path of 20 shows 0.25. An empty
    // path shows 0 instead of dividing by zero.
    float fraction = length > 0.0f ? data.progress / length : 0.0f;
    bool settings_changed = false;
    bool progress_changed = false;

    if (ui.button(edited.playing ? "\u23F8 Pause" : "\u25B6 Play")) {
        edited.playing = !edited.playing;
        settings_changed = true;
    }
    ui.same_line();
    // Reset also restores the forward direction, since a ping-pong path may be on its way back. It
    // leaves the play state alone, and comes before the slider so that the slider already shows 0.
    if (ui.button("\u23EE Reset")) {
        fraction = 0.0f;
        edited.direction = 1.0f;
        progress_changed = true;
    }
    ui.same_line();
    ui.label(fmt::format("Length: {:.2f}", length));

    ui.label("Progress:");
    ui.same_line();
    progress_changed |= ui.slider_float("progress", fraction, 0.0f, 1.0f, SliderFormat{});
    ui.label("Speed:");
    ui.same_line();
    settings_changed |= ui.drag_float("speed", edited.speed, drag_speed, 0.0f, 0.0f, SliderFormat{.suffix = " u/s"});
    settings_changed |= choice(ui, "Loop mode:", "path_loop_mode", edited.loop_mode,
                               {{"Once", PathLoopMode::Once}, {"Loop", PathLoopMode::Loop},
                                {"Ping Pong", PathLoopMode::PingPong}});
    settings_changed |= choice(ui, "Space:", "path_space", edited.space,
                               {{"World", PathSpace::World}, {"Target Node", PathSpace::Object}});
    settings_changed |= choice(ui, "Orientation:", "path_orientation", edited.orientation,
                               {{"Path Direction", PathOrientation::PathDirection},
                                {"Look At", PathOrientation::LookAt},
                                {"Keep", PathOrientation::Keep}});
    ui.label("Easing:");
    ui.same_line();
    const Easing easing_before = edited.easing;
    if (ui.begin_combo("path_easing", easing::name(edited.easing))) {
        // Casting the counter relies on the easing values running from 0 to count − 1 without
        // gaps.
        for (std::size_t i = 0; i < easing::count; ++i) {
            const auto curve = static_cast<Easing>(i);
            if (ui.selectable(easing::name(curve), curve == edited.easing)) edited.easing = curve;
        }
        ui.end_combo();
    }
    settings_changed |= edited.easing != easing_before;
    // These tests read the edited copy, so a pick made above shows or hides the rows in the same
    // frame. The up vector is hidden for Keep because the camera step returns before using it.
    if (edited.orientation == PathOrientation::LookAt)
        settings_changed |= vector_row(ui, "Look at:", "look_at", edited.look_at_pos);
    if (edited.orientation != PathOrientation::Keep) settings_changed |= vector_row(ui, "Up:", "up", edited.up);
    settings_changed |= vector_row(ui, "Offset:", "offset", edited.offset);

    PointEdits points;
    // The section edits this copy. While its header is collapsed the edit flags stay false and the
    // copy is dropped.
    std::vector<PathPoint> point_list = data.path.points;
    bool closed = data.path.closed;
    ui.separator();
    if (ui.collapsing_header("Path Points")) points = path_points_section(ui, point_list, closed);

    if (!settings_changed && !progress_changed && !points.changed) return false;
    // Set for plain settings too, not just for path edits: a paused World path skips its update
    // unless it is dirty, so a changed offset or up vector would otherwise not show until playback
    // resumed.
    path_controller.path_dirty = true;
    // A setting added to the widgets above must be copied here as well, or its edit is lost
    // although the panel answers true.
    data.playing = edited.playing;
    data.speed = edited.speed;
    data.space = edited.space;
    data.loop_mode = edited.loop_mode;
    data.orientation = edited.orientation;
    data.easing = edited.easing;
    data.look_at_pos = edited.look_at_pos;
    data.up = edited.up;
    data.offset = edited.offset;
    // Written on request alone, so that editing another setting does not send the progress through
    // a division and a multiplication that could round it.
    if (progress_changed) {
        data.progress = fraction * length;
        data.direction = edited.direction;
    }
    if (points.circle) {
        // The circle replaces the whole path, including point edits made in the same pass.
        data.path = BezierPath::circle({0.0f, 1.0f, 0.0f}, 5.0f);
    } else if (points.changed) {
        data.path.points = std::move(point_list);
        data.path.closed = closed;
    }
    return true;
}

}  // namespace tavik::inspector
