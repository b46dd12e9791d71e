#pragma once
// The interface of a scene's physics world, as the scene lifecycle drives it.
// The physics subsystem implements it; a scene without a world (none
// installed) skips every physics step.

#include <cstdint>
#include <memory>
#include <vector>

#include "state/project/physics_settings.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/physics/debug_volume.hpp"

namespace tavik {

class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;

    // A new empty world that keeps this world's settings block (gravity,
    // fixed step, solver values): a cleared scene starts over with it.
    virtual std::unique_ptr<PhysicsWorld> emptied() const = 0;
    // Switches the world on or off; acts only when the state differs.
    virtual void rebuild(bool enabled) = 0;
    // The scene's physics settings; a scene file hands its own in.
    virtual const PhysicsWorldSettings& settings() const = 0;
    virtual void set_settings(const PhysicsWorldSettings& settings) = 0;
    // Takes up settings that live inside the library's objects (ground plane,
    // sleep values); cheap when nothing changed.
    virtual void update_settings() = 0;
    // Adds bodies for the nodes (and descendants) it does not hold yet.
    virtual void add_nodes(const std::vector<NodeItem>& nodes) = 0;
    // Bodies, vehicles or the ground plane.
    virtual bool has_content() const = 0;
    // With `not_playing` set the step resets its accumulator and does not step.
    virtual void sync_from_scene(bool not_playing) = 0;
    // Answers the number of fixed sub-steps taken.
    virtual std::uint64_t step(float seconds, bool not_playing) = 0;
    // Answers the number of nodes written.
    virtual std::uint64_t sync_to_scene(bool not_playing) = 0;
    // Every collider as boxes, spheres and capsules at the poses the scene
    // shows; built afresh on each call.
    virtual std::vector<DebugVolume> debug_volumes() const = 0;

    bool periodic_node_scan = false;
    std::uint32_t node_scan_countdown = 0;
};

}  // namespace tavik
