#pragma once
// The 3D front end behind the menu pages: the scene's camera eased from
// station to station (its own controller held meanwhile), the name wheel
// turned to the letter cursor, the track screen showing the chosen track's
// picture after a moment of static, the chosen car's box lifted, and on the
// car-chosen page the car itself where that station looks.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "menu/frontend_view.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
struct Scene;
}  // namespace tavik

namespace tavik_quil::menu {

inline constexpr float track_static_seconds = 0.4f;  // static frames after another track is chosen
inline constexpr float car_box_lift = 0.3f;          // metres

struct SceneNode {
    tavik::NodeItem node;
    glm::vec3 position{0.0f};  // as the scene file placed it
    std::optional<glm::quat> rotation;
};

struct FrontendScene {
    std::uint32_t scene_id = 0;
    std::string camera_name;
    std::unique_ptr<tavik::CameraController> held_controller;
    std::optional<SceneNode> wheel;
    std::map<std::string, tavik::NodeItem> track_pictures;  // by level folder
    std::vector<tavik::NodeItem> static_frames;             // by frame number
    std::map<std::int64_t, SceneNode> car_boxes;            // by car id
    // Where the camera stands and looks now; none before the first update.
    std::optional<glm::vec3> eye;
    glm::vec3 look{0.0f, 0.0f, -1.0f};
    float wheel_angle = 0.0f;
    std::optional<std::string> shown_track;
    float static_time = 0.0f;
    std::optional<std::string> shown_car_folder;
    tavik::NodeItem shown_car;
};

// Takes the scene's first camera (required: false without one) and holds its
// controller; finds the name wheel, the track screen's pictures and static
// frames and the car boxes, whichever the scene has.
bool check_scene(FrontendScene& front, tavik::Scene& scene, std::uint32_t scene_id);

// One frame: the camera eased towards `eye` looking along `look` (metres),
// then the wheel, the track screen, the car boxes and the shown car.
void update_scene(FrontendScene& front, tavik::Engine& engine, const FrontendView& view, glm::vec3 eye,
                  glm::vec3 look, float dt, const std::string& assets_folder);

// Gives the camera its controller back and takes the shown car out.
void release_scene(FrontendScene& front, tavik::Scene& scene);

}  // namespace tavik_quil::menu
