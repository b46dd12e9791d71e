#pragma once
// LevelState: what the game keeps of its loaded levels between frames, apart
// from the race: the level objects of every loaded scene and their particles,
// the music, the props' and the cars' sounds, and the cars' own per-frame
// records. The App holds one; its level contents (app/level_contents.cpp)
// are the kinds below that a scene's load, unload and the game's stop reach.
// The records point at each other (the animated objects make the object
// sounds' entries), so a LevelState stays where it was made.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/collision_sounds.hpp"
#include "cars/car_details.hpp"
#include "cars/car_roster.hpp"
#include "cars/car_sounds.hpp"
#include "cars/hover_step.hpp"
#include "cars/level_cars.hpp"
#include "objects/ambient.hpp"
#include "objects/animated.hpp"
#include "objects/car_lights.hpp"
#include "objects/conveyors.hpp"
#include "objects/emitters.hpp"
#include "objects/lasers.hpp"
#include "objects/music.hpp"
#include "objects/object_sounds.hpp"
#include "objects/particles/particles.hpp"
#include "objects/piano.hpp"
#include "objects/texture_animation.hpp"
#include "objects/throwers.hpp"
#include "objects/weather.hpp"

namespace tavik_quil::app {

struct LevelState {
    LevelState() = default;
    LevelState(const LevelState&) = delete;
    LevelState& operator=(const LevelState&) = delete;

    // The level scenes the game loaded for races and free runs; a level set
    // up unloads the others.
    std::vector<std::uint32_t> level_scenes;

    // When each car last sounded a hit.
    CollisionSounds collision_sounds;

    // What the cars' frame steps keep between frames.
    cars::HoverThrottles hover_throttles;
    cars::CarDetails car_details;
    // The car scene driven one car at a time; at most one, from the first scene that makes one.
    std::optional<cars::CarRoster> car_roster;
    // The car sounds, and the car heard as the player's own (stereo); none while no single car is.
    cars::CarSounds car_sounds;
    tavik::NodeItem own_car;
    // The sounds of the levels' moving props and their wandering objects.
    objects::ObjectSounds object_sounds;

    // The music of the active level (or the podium's track), and the level
    // objects of every loaded scene.
    std::optional<objects::Music> music;
    objects::Ambient ambient;
    objects::Animated animated{object_sounds};
    objects::Lasers lasers;
    objects::TexAnim tex_anim;
    objects::Conveyors conveyors;
    std::vector<objects::Piano> pianos;  // at most one per scene
    objects::Throwers throwers;
    objects::CarLights car_lights;
    objects::Weather weather;
    // The level objects' particles and what feeds them.
    particles::Particles particles;
    emitters::Emitters emitters;

    // The records above that are kept as optionals or lists, seen as level contents.
    objects::LevelMusic level_music{music};
    objects::LevelPianos level_pianos{pianos};
    cars::LevelCars level_cars{car_roster};
};

}  // namespace tavik_quil::app
