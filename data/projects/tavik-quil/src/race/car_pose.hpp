#pragma once
// The state of one car as the race step hands it to the track queries and the
// drivers.

#include <glm/vec3.hpp>

namespace tavik_quil {

struct CarPose {
    glm::vec3 position{0.0f};
    // Unit vectors of the car in the world (y up).
    glm::vec3 forward{0.0f, 0.0f, -1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    float speed = 0.0f;       // m/s along the nose, negative backwards
    float top_speed = 10.0f;  // m/s, the racer's
    float wheelbase = 0.5f;   // metres between the axles, at least 0.1
    float max_steer = 0.5f;   // radians, the steering's limit
    float speed_factor = 1.0f;  // the catch-up factor the race step gives a bot
};

}  // namespace tavik_quil
