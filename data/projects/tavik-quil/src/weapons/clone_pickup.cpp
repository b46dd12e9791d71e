// Clone Pickup: a look-alike of the level's pickups left behind the car. The
// first car that may collect and drives into it (its owner only after 2 s)
// sets off a bomb blast; untouched, it goes after 60 s.
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "race/field.hpp"
#include "weapons/registry.hpp"
#include "weapons/shot_ops.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {

namespace {

constexpr float lifetime = 60.0f;

void launch(ShotContext& context, std::size_t car) {
    Shots& shots = context.shots;
    if (!shots.pickup_model) return;
    const CarPose& pose = context.poses[car];
    glm::vec3 position = pose.position - pose.forward * (pose.radius + 0.6f);
    if (const auto ground = shots::ground_probe(context.engine, shots.scene_id, position))
        position = *ground + glm::vec3(0.0f, 0.35f, 0.0f);
    auto node = field::spawn_model(context.engine, shots.scene_id, *shots.pickup_model, "clone_pickup");
    if (!node) return;
    shots::set_transform(*node, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    shots.clones.push_back({*node, car, position, 0.0f});
}

bool touched_by(const ShotContext& context, const ClonePickup& clone, std::size_t car) {
    if (car >= context.can_collect.size() || !context.can_collect[car]) return false;
    if (car == clone.owner && clone.age <= 2.0f) return false;
    const CarPose& pose = context.poses[car];
    const glm::vec3 low = pose.box_min - glm::vec3(0.3f);
    const glm::vec3 high = pose.box_max + glm::vec3(0.3f);
    const glm::vec3& p = clone.position;
    return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z && p.z <= high.z;
}

// True when the clone went this frame.
bool fly_one(ShotContext& context, ClonePickup& clone) {
    clone.age += context.dt;
    shots::set_transform(clone.node, clone.position,
                         glm::angleAxis(clone.age * std::numbers::pi_v<float>, glm::vec3(0.0f, 1.0f, 0.0f)),
                         glm::vec3(1.0f));
    ShotNode node{clone.node, {}};
    for (std::size_t car = 0; car < context.poses.size(); ++car) {
        if (!touched_by(context, clone, car)) continue;
        shots::despawn(context.engine, context.shots.scene_id, node);
        context.sounds.push_back({"pickup", clone.position, 1.0f});
        shots::bomb_blast(context, car);
        return true;
    }
    if (clone.age < lifetime) return false;
    // Every node a shot made goes when the shot ends.
    shots::despawn(context.engine, context.shots.scene_id, node);
    return true;
}

void fly(ShotContext& context) {
    auto& clones = context.shots.clones;
    for (std::size_t i = 0; i < clones.size();) {
        if (fly_one(context, clones[i]))
            clones.erase(clones.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::ClonePickup, {"Clone Pickup", 1, 160.0f, 224.0f}, launch, fly});

}  // namespace

}  // namespace tavik_quil::weapons
