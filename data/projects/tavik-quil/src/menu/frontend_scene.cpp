/*
 * Moves the nodes of a loaded scene frame by frame until they match the menu's FrontendView.
 * check_scene has to succeed first: it takes the camera's controller and gathers the nodes by name
 * or extras into FrontendScene, the state that the other functions share. update_scene then eases
 * the camera, wheel and car boxes towards their goals, runs the track screen and changes the shown
 * car. release_scene ends this by deleting the car and handing the controller back.
 */
#include "menu/frontend_scene.hpp"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "race/field.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::menu {

namespace {

constexpr std::string_view log_target = "tavik_quil::menu";
constexpr float camera_rate = 4.0f;  // per second: the share of the way left that the camera covers
constexpr float wheel_rate = 10.0f;
constexpr float box_rate = 8.0f;
// At 0.05 s a frame, the 0.4 s of static has time for eight steps.
constexpr float static_frame_seconds = 0.05f;

// The share of the remaining way to cover in dt seconds. The exponential makes the motion
// independent of the frame rate: at rate 4, a step of 0.1 s covers 33%, and two of them cover 55%,
// just as one step of 0.2 s does. The share stays between 0 and 1, so nothing overshoots, and a
// negative dt moves nothing.
float approach(float dt, float rate) { return 1.0f - std::exp(-rate * std::max(dt, 0.0f)); }

// Runs `edit` on the node's transformation data, then sets the changed flag and rebuilds the
// matrix, so callers only alter the data. On a node without a transformation `edit` is not called.
// The read access to the node ends once the component is found, before the component is locked for
// writing.
template <typename Edit>
void edit_transformation(const tavik::NodeItem& node, Edit edit) {
    const tavik::ComponentItem item = tavik::component::find_transformation(node.read()->components);
    if (!item) return;
    auto locked = item.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    if (transformation == nullptr) return;
    edit(transformation->data_mut());
    transformation->data_mut().changed = true;
    transformation->update_matrix();
}

// Records the pose the node has at the time of the call. The wheel and the boxes are later placed
// relative to this stored pose, so repeated frames do not add up to a drift. It reads the node
// itself, so a caller that holds access to the node lets go first.
SceneNode scene_node(const tavik::NodeItem& node) {
    SceneNode found{node, glm::vec3(0.0f), std::nullopt};
    const tavik::ComponentItem item = tavik::component::find_transformation(node.read()->components);
    if (!item) return found;
    auto locked = item.read();
    if (const auto* transformation = tavik::component::as<tavik::Transformation>(*locked)) {
        found.position = transformation->data().position;
        found.rotation = transformation->data().rotation_quat;
    }
    return found;
}

// Runs for every picture and static frame on each update, so write access is taken only when the
// value really changes. The read access ends with the condition, before the write begins.
void set_visible(const tavik::NodeItem& node, bool visible) {
    if (node.read()->settings.visible != visible) node.write()->settings.visible = visible;
}

// The id is copied out so that the read access to the node is over before the scene deletes it.
// The handle and the folder are cleared together.
void remove_shown_car(FrontendScene& front, tavik::Scene& scene) {
    if (front.shown_car) {
        const std::uint32_t id = front.shown_car.read()->id;
        scene.delete_node(id, false, false, false, false);
    }
    front.shown_car = {};
    front.shown_car_folder.reset();
}

// The first call jumps straight to the station, as there is no earlier place to ease from. The
// look vector is eased at its full length and made a unit vector only for the camera; a zero
// length, which cannot be normalised, falls back to -z.
void update_camera(FrontendScene& front, tavik::Scene& scene, glm::vec3 eye, glm::vec3 look, float dt) {
    if (!front.eye) {
        front.eye = eye;
        front.look = look;
    } else {
        const float share = approach(dt, camera_rate);
        *front.eye += (eye - *front.eye) * share;
        front.look += (look - front.look) * share;
    }
    if (tavik::Camera* camera = scene.find_camera(front.camera_name)) {
        const float length = glm::length(front.look);
        tavik::camera::set_eye_and_dir(camera->data, *front.eye, length > 0.0f ? front.look / length : glm::vec3(0, 0, -1));
    }
}

void update_wheel(FrontendScene& front, std::uint64_t letter, float dt) {
    if (!front.wheel) return;
    // Thirty letters share the full circle, 12 degrees each: letter 7 stands at 84 degrees, and
    // letter 31 at 12 degrees like letter 1.
    const float goal = static_cast<float>(letter % 30) * glm::two_pi<float>() / 30.0f;
    front.wheel_angle += (goal - front.wheel_angle) * approach(dt, wheel_rate);
    const glm::quat rest = front.wheel->rotation.value_or(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Multiplying the turn on the right of the resting rotation spins the wheel about its own z
    // axis, however the scene has tilted it.
    const glm::quat turn = glm::angleAxis(front.wheel_angle, glm::vec3(0.0f, 0.0f, 1.0f));
    edit_transformation(front.wheel->node, [&](tavik::TransformationData& data) { data.rotation_quat = rest * turn; });
}

void update_track_screen(FrontendScene& front, const std::optional<std::string>& track, float dt) {
    // Any change restarts the static, including a change to no track at all. Only later frames
    // count it down.
    if (track != front.shown_track) {
        front.shown_track = track;
        front.static_time = track_static_seconds;
    } else {
        front.static_time = std::max(0.0f, front.static_time - dt);
    }
    // A scene without static frames goes straight to the picture; the test also keeps the modulo
    // below from dividing by zero.
    const bool noisy = front.static_time > 0.0f && !front.static_frames.empty();
    std::size_t frame = 0;
    if (noisy) {
        // The time already run picks the frame: with 0.27 s left, 0.13 s have passed, which is
        // step 2, and with two frames that shows frame 0 again.
        const auto step = static_cast<std::size_t>((track_static_seconds - front.static_time) / static_frame_seconds);
        frame = step % front.static_frames.size();
    }
    for (std::size_t i = 0; i < front.static_frames.size(); ++i) set_visible(front.static_frames[i], noisy && i == frame);
    for (const auto& [folder, node] : front.track_pictures) set_visible(node, !noisy && track && *track == folder);
}

// The goal is measured from the stored resting position, not the current one, so a box rises by at
// most car_box_lift and sinks back once another car is chosen.
void update_car_boxes(FrontendScene& front, const FrontendView& view, float dt) {
    for (auto& [id, box] : front.car_boxes) {
        const bool lifted = view.car_box_shown && id == static_cast<std::int64_t>(view.car_number);
        const glm::vec3 goal = box.position + glm::vec3(0.0f, lifted ? car_box_lift : 0.0f, 0.0f);
        edit_transformation(box.node, [&](tavik::TransformationData& data) {
            data.position += (goal - data.position) * approach(dt, box_rate);
        });
    }
}

}  // namespace

bool check_scene(FrontendScene& front, tavik::Scene& scene, std::uint32_t scene_id) {
    if (scene.cameras.empty()) return false;
    tavik::Camera& camera = scene.cameras.front();
    front.scene_id = scene_id;
    front.camera_name = camera.name;
    front.held_controller = std::move(camera.controller);
    app::walk_nodes(scene.nodes, [&](const tavik::NodeItem& node) {
        // This access is released before scene_node is called, which reads the same node again.
        auto locked = node.read();
        if (locked->name == "namewheel") {
            locked.unlock();
            front.wheel = scene_node(node);
            return;
        }
        if (const std::string* level = app::get_str(locked->extras, dravon_extras::track_picture)) {
            front.track_pictures[*level] = node;
        } else if (const std::int64_t* n = app::get_i64(locked->extras, dravon_extras::track_static)) {
            // The bound keeps a stray number in the scene from growing the vector without limit.
            if (*n >= 0 && *n < 16) {
                // Nodes may turn up in any order: meeting frame 5 first makes six slots, with 0 to
                // 4 empty until their nodes are found.
                if (front.static_frames.size() <= static_cast<std::size_t>(*n)) front.static_frames.resize(*n + 1);
                front.static_frames[static_cast<std::size_t>(*n)] = node;
            }
        } else if (const std::int64_t* id = app::get_i64(locked->extras, dravon_extras::param_car_id)) {
            // The id is copied because the pointer leads into the extras, which may be read only
            // while the node is held.
            const std::int64_t car_id = *id;
            locked.unlock();
            front.car_boxes[car_id] = scene_node(node);
        }
    });
    // Closes the gaps, as set_visible uses each node unchecked. Frames 0, 2 and 5 become positions
    // 0, 1 and 2, still in order.
    std::erase_if(front.static_frames, [](const tavik::NodeItem& node) { return !node; });
    tavik::log_info(log_target, "menu: front end on camera '{}': {} wheel, {} track pictures, {} car boxes",
                    front.camera_name, front.wheel ? "a" : "no", front.track_pictures.size(), front.car_boxes.size());
    return true;
}

void update_scene(FrontendScene& front, tavik::Engine& engine, const FrontendView& view, glm::vec3 eye,
                  glm::vec3 look, float dt, const std::string& assets_folder) {
    {
        // The scene is held only within this block, so the access has ended before spawn_shown_car
        // is given the engine for the same scene.
        auto access = engine.scene(front.scene_id);
        if (!access) return;
        tavik::Scene& scene = **access;
        update_camera(front, scene, eye, look, dt);
        if (view.car_folder != front.shown_car_folder) remove_shown_car(front, scene);
    }
    update_wheel(front, view.letter, dt);
    update_track_screen(front, view.track, dt);
    update_car_boxes(front, view, dt);
    if (view.car_folder && !front.shown_car) {
        auto car = field::spawn_shown_car(engine, front.scene_id, assets_folder, *view.car_folder);
        if (!car) {
            tavik::log_warning(log_target, "menu: {}", car.error().to_string());
            front.shown_car_folder = view.car_folder;  // not tried again while it stays chosen
            return;
        }
        front.shown_car = *car;
        front.shown_car_folder = view.car_folder;
        // Uses the station's own eye and look, not the eased ones, so the car stands in its final
        // place while the camera is still on its way. The length of `look` therefore sets the
        // car's distance.
        const glm::vec3 spot = eye + look;  // where the car-chosen station looks
        edit_transformation(front.shown_car, [&](tavik::TransformationData& data) { data.position = spot; });
    }
}

// The controller is moved back only if one is held, so a second call does not replace the camera's
// controller with nothing.
void release_scene(FrontendScene& front, tavik::Scene& scene) {
    remove_shown_car(front, scene);
    if (tavik::Camera* camera = scene.find_camera(front.camera_name)) {
        if (front.held_controller) camera->controller = std::move(front.held_controller);
    }
}

}  // namespace tavik_quil::menu
