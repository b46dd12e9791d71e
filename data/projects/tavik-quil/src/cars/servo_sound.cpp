/*
 * Keeps one servo sound on the followed car and drives its loudness and speed from the change in
 * steering. follow attaches the sound, silent at first, and step does nothing until that has
 * happened. steering_of supplies the position step expects, or none when no active scene has a
 * vehicle controller for the car.
 */
#include "cars/servo_sound.hpp"

#include <algorithm>
#include <cmath>

#include "cars/sound_loader.hpp"
#include "interface/engine.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::cars {

namespace {

// Full loudness after 1/8 s of steering, silence 1/8 s after it stops.
constexpr float level_rate = 8.0f;
constexpr float sample_rate = 22050.0f;

}  // namespace

void ServoSound::follow(tavik::Engine& engine, const std::string& assets_folder, const tavik::NodeItem& car) {
    // Staying with the same car must not restart the sound or reset its level.
    if (servo && car && servo->car == car) return;
    if (servo) stop();
    if (!car || missing_in == assets_folder) return;
    const tavik::SoundSourceItem source = sounds::load_sound(engine, assets_folder, "servo");
    if (!source) {
        missing_in = assets_folder;
        return;
    }
    tavik::ComponentItem sound =
        tavik::ComponentItem::make_as<tavik::Sound>("Servo", source, tavik::SoundType::Stereo, true);
    {
        // Volume goes to zero before the car receives the component, so it does not start out
        // audible.
        auto locked = sound.write();
        auto* servo_sound = tavik::component::as<tavik::Sound>(*locked);
        servo_sound->data.volume = 0.0f;
        servo_sound->settings_changed = true;
    }
    car.write()->add_component(sound);
    servo = Carried{car, std::move(sound)};
    last_steer = 0.0f;
    level = 0.0f;
}

void ServoSound::step(std::optional<float> steer, float dt) {
    if (!servo) return;
    // A missing position repeats the last one, so the change is 0 and the sound fades.
    const float now = steer.value_or(last_steer);
    const float delta = now - last_steer;
    last_steer = now;
    // Scaling by dt makes this a turning speed of 0.6 per second at any frame rate; at 1/60 s the
    // steering must move by more than 0.01.
    if (std::abs(delta) > 0.01f * dt * 60.0f)
        level = std::min(level + level_rate * dt, 1.0f);
    else
        level = std::max(level - level_rate * dt, 0.0f);

    auto locked = servo->sound.write();
    auto* sound = tavik::component::as<tavik::Sound>(*locked);
    sound->data.volume = level * 0.6f;
    // At full level the speed is 32050/22050, about 1.45, and about 1.23 while steering toward
    // negative values.
    sound->data.speed = (level * 10000.0f + sample_rate - (delta < 0.0f ? 5000.0f : 0.0f)) / sample_rate;
    sound->settings_changed = true;
    const bool playing = sound->is_playing();
    if (level > 0.0f && !playing) sound->play();
    if (level <= 0.0f && playing) sound->pause();
}

void ServoSound::stop() {
    if (!servo) return;
    const Carried carried = std::move(*servo);
    servo.reset();
    std::uint32_t id = 0;
    {
        // The id is taken in this block so that the sound's lock is released before the car is
        // locked for the removal.
        auto locked = carried.sound.write();
        tavik::component::as<tavik::Sound>(*locked)->stop();
        id = locked->id();
    }
    carried.car.write()->remove_component(id);
}

std::optional<float> steering_of(tavik::Engine& engine, std::uint32_t car_id) {
    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (!info.active) continue;
        auto scene = engine.scene(info.id);
        if (!scene) continue;
        for (const auto& controller : (*scene)->controllers) {
            const auto* vehicle = dynamic_cast<const tavik::VehicleController*>(controller.get());
            if (!vehicle) continue;
            const tavik::NodeItem node = vehicle->record.node.resolved();
            if (node && node.read()->id == car_id) return vehicle->status().steer;
        }
    }
    return std::nullopt;
}

}  // namespace tavik_quil::cars
