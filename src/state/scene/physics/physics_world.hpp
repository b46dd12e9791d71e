#pragma once
// The interface of a scene's physics world, as the scene lifecycle drives it.
// The physics subsystem implements it; a scene without a world (none
// installed) skips every physics step.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "state/project/physics_settings.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/physics/character_motion.hpp"
#include "state/scene/physics/contacts.hpp"
#include "state/scene/physics/debug_volume.hpp"
#include "state/scene/physics/physics_queries.hpp"
#include "state/scene/physics/vehicle_body.hpp"

namespace tavik {

// What the latest sync_from_scene took over from the scene: the bodies and
// vehicle bodies it moved to where their nodes now stand, and the collider
// shapes it built anew for a changed scale.
struct SceneSyncCounts {
    std::uint64_t synced_bodies = 0;
    std::uint64_t shape_rebuilds = 0;
};

class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;

    // A new empty world that keeps this world's settings block (gravity,
    // fixed step, solver values) and its node scan switch: a cleared scene
    // starts over with it.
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
    // Starts the library over: only the vehicles keep their bodies, with their
    // motion; everything else waits for the next node scan.
    virtual void rebuild_sets() = 0;
    // Of the bodies built from nodes.
    virtual std::size_t collider_count() const = 0;
    // Bodies, vehicles or the ground plane.
    virtual bool has_content() const = 0;
    // With `not_playing` set the step resets its accumulator and does not step.
    // `scene_still` says the scene's node update found nothing written since
    // the previous one: no node or instance stands elsewhere, so a world whose
    // bodies are the same as at its previous sync has nothing to take over.
    virtual void sync_from_scene(bool not_playing, bool scene_still) = 0;
    // Zero until the first sync_from_scene.
    virtual SceneSyncCounts last_sync_counts() const = 0;
    // Answers the number of fixed sub-steps taken.
    virtual std::uint64_t step(float seconds, bool not_playing) = 0;
    // Answers the number of nodes written.
    virtual std::uint64_t sync_to_scene(bool not_playing) = 0;
    // Every collider as boxes, spheres and capsules at the poses the scene
    // shows; built afresh on each call.
    virtual std::vector<DebugVolume> debug_volumes() const = 0;
    // The latest frame's contacts, each naming its two sides by node id: a
    // node's own are those naming it first, and the others swapped.
    virtual const std::vector<ContactInfo>& contacts() const = 0;

    // What follows answers none, nothing or an empty list in a world that
    // holds no vehicles (a node without the entry an operation needs is no
    // error); the library world overrides all of it.

    // Nodes other controllers own (a vehicle's node and wheels): never given
    // bodies by a node scan from here on.
    virtual void exclude_nodes(const std::set<std::uint32_t>&) {}
    // Gives excluded nodes back to the node scans (a vehicle taken out of the
    // scene): the next scan builds their bodies as it would any node's.
    virtual void readmit_nodes(const std::set<std::uint32_t>&) {}
    // Bodies for the direct children of a spawned node that take part in
    // physics, built as a node scan would; answers how many were built.
    virtual std::uint32_t add_child_bodies(const NodeItem&) { return 0; }
    // Bodies for the node and its descendants that take part in physics and
    // have none yet, built as a node scan would; the other bodies stay as
    // they are. Answers how many were built.
    virtual std::uint32_t add_node_body(const NodeItem&) { return 0; }

    // Queries. A ray without a direction or a finite length above zero, or
    // with a non-finite origin, meets nothing.
    virtual std::optional<RayHit> cast_ray(const RayQuery&) const { return std::nullopt; }
    // The nodes whose colliders the box overlaps, each once, in id order.
    virtual std::vector<std::uint32_t> overlap_box(const BoxQuery&) const { return {}; }

    // A node's body: a vehicle's chassis, or the dynamic or kinematic body the
    // node owns (its first instance's when its instances own one each).
    virtual bool has_body(std::uint32_t) const { return false; }
    virtual std::optional<BodyState> body_state(std::uint32_t) const { return std::nullopt; }
    // These move dynamic bodies only, waking them (a resting one starts
    // moving); non-finite values are refused. Each answers whether it acted.
    virtual bool set_body_velocities(std::uint32_t, const glm::vec3& /*linear*/, const glm::vec3& /*angular*/) {
        return false;
    }
    virtual bool apply_impulse(std::uint32_t, const glm::vec3& /*impulse*/, const glm::vec3& /*world_point*/) {
        return false;
    }
    virtual bool apply_angular_impulse(std::uint32_t, const glm::vec3&) { return false; }
    // Frees a resting body (and the resting bodies touching it), wakes any other.
    virtual bool wake_node_body(std::uint32_t) { return false; }

    // Vehicles: a chassis body carried by suspension rays, kept per node id.
    // A rebuild keeps the body (and its motion) and the spin of the wheels
    // that remain.
    virtual void build_vehicle_body(const NodeItem&, const VehicleBuildRequest&, const std::vector<WheelSpec>&) {}
    // Drops the vehicle's body, colliders, wheels, riders and couplings.
    virtual void remove_collider_node(std::uint32_t) {}
    // The chassis parts, then the bumpers.
    virtual std::vector<ColliderHandle> collider_handles_of_node(std::uint32_t) const { return {}; }
    // Nodes carried with the chassis; placed at once.
    virtual void set_riders(std::uint32_t, std::vector<Rider>) {}
    // The demands of the vehicle's wheels, in wheel order; extra inputs are ignored.
    virtual void set_wheel_inputs(std::uint32_t, std::span<const WheelInput>) {}
    // The wheels after the latest sub-step; empty for a node without a vehicle.
    virtual std::vector<WheelState> wheel_states(std::uint32_t) const { return {}; }
    virtual std::optional<VehicleBodyState> vehicle_body_state(std::uint32_t) const { return std::nullopt; }
    // Teleports the vehicle's body (stopping it) and the vehicles coupled to it.
    virtual void set_node_body_pose(std::uint32_t, const glm::quat&, const glm::vec3&) {}
    virtual void set_node_velocities(std::uint32_t, const glm::vec3&, const glm::vec3&) {}
    // A place near `translation` where the vehicle's chassis, turned by
    // `rotation`, sticks in no fixed collider: pushed out along the contacts'
    // normals, never downward. The translation itself without a body.
    virtual glm::vec3 resolve_overlap_pose(std::uint32_t, const glm::quat&, const glm::vec3& translation) const {
        return translation;
    }
    // Newtons; none without a body of finite mass.
    virtual std::optional<float> weight_of_node(std::uint32_t) const { return std::nullopt; }
    // Newtons: the share of a coupled trailer's weight, and of the trailers
    // it tows, that rests on its hitch; callers pass depth 0.
    virtual float hitch_load(std::uint32_t, std::uint32_t) const { return 0.0f; }
    // A coupling is requested here; the fixed step makes its joint. An
    // identical request leaves the coupling in force.
    virtual void couple_vehicles(std::uint32_t, std::uint32_t, const CouplingParameters&) {}
    virtual void decouple_vehicles(std::uint32_t) {}
    virtual std::optional<CouplingStatus> coupling(std::uint32_t) const { return std::nullopt; }
    // The brake value the tow vehicle passes on to the trailer.
    virtual void set_coupling_brake(std::uint32_t, float) {}
    // Answers the number of colliders whose switch was set.
    virtual std::size_t set_vehicle_wheel_colliders_flag(std::uint32_t, std::uint8_t) { return 0; }
    // The node's surface moves along itself at this velocity (a conveyor
    // belt): what touches its colliders is carried along. None clears it.
    virtual void set_node_override(std::uint32_t, const std::optional<glm::vec3>&) {}

    // Characters move themselves: the world keeps their capsules (for the
    // debug volumes and the contacts) and answers their motion queries.
    virtual void set_character_capsule(const NodeItem&, float /*center_height*/, float /*half_height*/,
                                       float /*radius*/) {}
    virtual void remove_character(std::uint32_t) {}
    // The character's own nodes: they get no bodies, and vehicle entries of them go.
    virtual void add_character_nodes(const std::set<std::uint32_t>&) {}
    // The capsule's move through the colliders; pushes dynamic bodies when asked.
    // Without colliders the whole translation is free.
    virtual CharacterMoveResult move_character(const CharacterMoveRequest& request) {
        return {request.translation, {}};
    }
    // Whether the capsule stands on walkable ground within `reach` below it.
    virtual bool cast_character_shape(const CharacterShape&, float /*reach*/, float /*max_slope_climb_angle*/) const {
        return false;
    }
    virtual bool character_overlaps(const CharacterShape&) const { return false; }
    // The nearest collider straight below `from` within `length`, the character's own skipped.
    virtual std::optional<CharacterGroundHit> character_ground_ray(const glm::vec3&, float,
                                                                   const std::set<std::uint32_t>*) const {
        return std::nullopt;
    }
    // Where a collider is now; none once it is gone.
    virtual std::optional<glm::vec3> collider_position(ColliderHandle) const { return std::nullopt; }
    // The colliders near the capsule become the character's contacts of the frame.
    virtual void find_character_contacts(std::uint32_t /*node_id*/, const CharacterShape&, const glm::vec3& /*velocity*/) {}

    // The scene's automatic node scan: every tenth frame the scene hands its
    // root nodes to add_nodes. Scenes switch it on for the worlds they make.
    bool periodic_node_scan = false;
    std::uint32_t node_scan_countdown = 0;
};

}  // namespace tavik
