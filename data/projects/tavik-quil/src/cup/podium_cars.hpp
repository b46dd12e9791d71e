#pragma once
// The podium's cars: dropped onto their slots, held still, hopping now and
// then; and the putty bomb that swells on the player's car beside the podium
// and blows it up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "state/scene/node.hpp"

namespace tavik {
class Engine;
class PhysicsWorld;
}  // namespace tavik

namespace tavik_quil::podium {

struct EffectsContext;
struct PodiumEffect;

// Where a car of the slot (0 winner, 1 second, 2 third, 3 the player's car off
// the podium) is dropped, in metres; it faces (0, 0, 1).
glm::vec3 slot_drop_point(std::size_t slot);

// The car of that folder dropped at the slot as node "podium_{slot}": a bot
// racer held still. None, with the warning "podium: {error}", when it does not spawn.
tavik::NodeItem spawn_podium_car(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets,
                                 const std::string& folder, std::size_t slot);

// Impulses that change the node's dynamic body's velocity by `linear` and give
// it the angular impulse `angular_per_mass` times its mass; false, and nothing
// done, for a node without a dynamic body.
bool kick(tavik::PhysicsWorld& world, std::uint32_t node_id, glm::vec3 linear, glm::vec3 angular_per_mass = {});

// A hop: a 5 m/s kick upwards, only for a dynamic body that is not rising
// faster than 0.1 m/s already. Answers whether it hopped.
bool hop(tavik::PhysicsWorld& world, std::uint32_t node_id);

// Each car, with its own draw, hops when the draw is at most 0.3.
void hop_cars(tavik::Engine& engine, std::uint32_t scene_id, const std::vector<tavik::NodeItem>& cars,
              std::uint32_t& rng);

struct PuttyBomb {
    tavik::NodeItem bomb;
    tavik::NodeItem car;
    float clock = 0.0f;  // seconds since it was placed
};

inline constexpr float bomb_fuse_time = 8.0f;

// "models/putty_bomb.glb" as node "putty_bomb" on the car, with the fuse's
// sound; none when the model does not load.
std::optional<PuttyBomb> place_bomb(EffectsContext& context, const tavik::NodeItem& car);

// The bomb swells on the car; at the end of its fuse it goes off (sound,
// particles, the car thrown up and turned, a burst added to `effects`).
// Answers true once it went off: the bomb is then over.
bool update_bomb(EffectsContext& context, PuttyBomb& bomb, std::vector<PodiumEffect>& effects, float dt);

}  // namespace tavik_quil::podium
