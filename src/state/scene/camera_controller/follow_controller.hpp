#pragma once
// The follow camera's settings record. The vehicle controller installs one on
// its chase camera and keeps `basis` in line with the vehicle; mouse look and
// the vehicle set `data_changed` whenever they change offset, yaw or pitch.

#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "state/scene/camera_controller/camera_controller.hpp"

namespace tavik {

struct FollowControllerData {
    glm::vec3 offset{0.0f};  // metres
    float yaw = 0.0f;        // radians
    float pitch = 0.0f;      // radians
};

struct FollowController {
    static constexpr std::string_view tag = "FollowController";

    CameraControllerBase base{true, "Follow Controller", "\U0001F463"};
    FollowControllerData data;
    glm::quat basis{1.0f, 0.0f, 0.0f, 0.0f};  // identity (w first)
    bool mouse_look = false;
    glm::vec2 mouse_sensitivity{0.0015f, 0.0015f};  // yaw per horizontal, pitch per vertical pixel

    bool data_changed = false;  // runtime, never stored

    // Runs in every run mode but 0.
    static bool runs_in_mode(std::uint8_t run_mode) { return run_mode != 0; }
};

}  // namespace tavik
