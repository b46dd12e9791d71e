#pragma once
// The whine of the steering servo of the listener's car: it swells over an
// eighth of a second while the steering moves, fades as fast once it stops,
// and sounds lower while the wheel turns toward negative values.

#include <optional>
#include <string>

#include "state/scene/components/component.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::cars {

struct ServoSound {
    struct Carried {
        tavik::NodeItem car;
        tavik::ComponentItem sound;  // the "Servo" Sound added to the car
    };
    std::optional<Carried> servo;
    float last_steer = 0.0f;
    float level = 0.0f;  // 0..1
    // The assets folder whose "servo" did not load: not tried again each frame.
    std::optional<std::string> missing_in;

    // Moves the servo sound onto `car`: none removes it, another car gets a
    // fresh one ("servo" loaded on demand; without it there is no servo, and
    // the missing file is logged once per assets folder).
    void follow(tavik::Engine& engine, const std::string& assets_folder, const tavik::NodeItem& car);
    // One update with the car's steering position (-1..1), or none to keep the last one.
    void step(std::optional<float> steer, float dt);
    // Stops the sound and takes it off its car.
    void stop();
};

// The steering position of the car's vehicle controller in the active scenes.
std::optional<float> steering_of(tavik::Engine& engine, std::uint32_t car_id);

}  // namespace tavik_quil::cars
