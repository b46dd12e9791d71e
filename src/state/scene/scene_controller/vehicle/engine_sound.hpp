#pragma once
// The engine sound layers: looped recordings of the engine, each at one rpm
// and one load, crossfaded by engine speed (logarithmically, in the middle of
// each interval) and by load, pitched by rpm with a little wobble; and the
// tyre squeal, road and scrape loops. Everything drives Sound components of
// the vehicle node through their volume and speed factors.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "state/scene/components/component.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik {

struct EngineSoundInput {
    float rpm = 0.0f;
    float throttle = 0.0f;   // clamped to 0..1 here
    float idle_load = 0.0f;  // see idle_load() below
    float squeal = 0.0f;     // 0..1
    float scrape = 0.0f;     // 0..1
    float speed = 0.0f;      // signed forward speed, m/s
    bool at_limiter = false;
    bool electric = false;

    // The input of a frame from the engine's state and settings.
    static EngineSoundInput of(const EngineSettings& engine, float rpm, float throttle, float speed);
};

// 1 at and below 1.1 times idle, 0 from 1.9 times idle: an idling engine
// blends as if under full load.
float idle_load(float rpm, float idle_rpm);

struct EngineSoundState {
    std::vector<ComponentItem> active;  // the components driven last frame
    float squeal_level = 0.0f;
    float scrape_level = 0.0f;
    float load = 0.0f;
    std::uint32_t random = 0;
    float wobble = 0.0f;
    float wobble_target = 0.0f;
    float wobble_timer = 0.0f;
    float wobble_phase = 0.0f;

    // Seeded from the vehicle node's id, so each vehicle wobbles its own way.
    static EngineSoundState seeded(std::optional<std::uint32_t> node_id);
};

namespace engine_sound {

// Crossfade weights within one group of layers, in the group's order.
std::vector<float> rpm_crossfade(std::span<const float> rpms, float rpm);
// The weight of every layer: on-load (load >= 0.5) and off-load groups
// blended by `load`, each crossfaded by rpm.
std::vector<float> layer_weights(std::span<const float> rpms, std::span<const float> loads, float rpm, float load);

// One frame of engine, squeal, scrape and road sound; dt in seconds.
void update(EngineSoundState& state, const VehicleSoundSettings& sound, const EngineSoundInput& input, float dt);
// Stops every component driven last frame.
void stop_all(EngineSoundState& state);

// Sets a Sound component's volume and speed factors, starting it when it is not playing.
void drive_sound(const ComponentItem& component, float volume, float speed);
// Stops a Sound component and puts its factors back to 1.
void stop_sound(const ComponentItem& component);

// Resolves every stored reference (layers, squeal, road, scrape) to the Sound
// component among `components` with that uuid, else with that name; a missing
// one is logged.
void resolve_sounds(VehicleSoundSettings& sound, std::span<const ComponentItem> components);
// The resolved Sound components the settings refer to.
std::vector<ComponentItem> resolved_sounds(const VehicleSoundSettings& sound);

}  // namespace engine_sound
}  // namespace tavik
