#pragma once
// What the weapons do to each car from frame to frame: zaps and their
// immunity, turbo, the putty bomb's fuse and its passing on, the electro
// arcs, dropping oil and oil on the wheels, the aerial that shows the fuse;
// the oil slicks and the expanding sprites; and the vehicle modifiers that
// all of it comes down to.

#include <cstddef>

#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons::effects {

inline constexpr float zap_seconds = 3.0f;
inline constexpr float zap_immunity_seconds = 2.5f;
inline constexpr float fuse_seconds = 10.0f;
inline constexpr float bomb_pass_cooldown = 3.0f;
inline constexpr float turbo_seconds = 8.0f;
inline constexpr float electro_seconds = 9.0f;
inline constexpr float wheel_oil_seconds = 2.2f;
inline constexpr float slick_lifetime = 28.0f;

void update_cars(ShotContext& context);
void update_oil_slicks(ShotContext& context);
void update_sprites(ShotContext& context);
// Power, top speed and per-wheel grip and slide of a car as its effects leave them.
tavik::VehicleModifiers modifiers_for(const CarShotState& state);
void write_modifiers(ShotContext& context);
// A carried bomb without its fuse sound gets one.
void attach_fuse_sounds(ShotContext& context);
// The aerial at that share of its initial height (x and z kept).
void set_aerial_height(const CarShotState::Aerial& aerial, float share);
// A new slick at the point; with 48 down, the oldest goes first.
void add_oil_slick(Shots& shots, OilSlick slick);

}  // namespace tavik_quil::weapons::effects
