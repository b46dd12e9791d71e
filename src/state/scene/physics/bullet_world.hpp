#pragma once
// The scene's physics world on the rigid-body library: bodies and colliders
// kept in step with the scene's nodes, a fixed-step simulation with its pose
// write-back, the ground plane and the frame's contacts.
//
// The core (library world, handle tables, settings, run switch) is
// bullet_world.cpp; bodies from nodes bullet_bodies.cpp, the fixed step and
// contacts bullet_step.cpp, queries and body commands bullet_queries.cpp,
// vehicles bullet_vehicles.cpp, characters character_sweep.cpp.
//
// Library objects sit behind (index, generation) handles, so a handle kept
// past a removal resolves to nothing. A body's origin is its owner node's
// pose; the library places bodies at their centre of mass, and every pose
// read or written goes through that offset.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "state/scene/physics/collider_shape.hpp"
#include "state/scene/physics/contacts.hpp"
#include "state/scene/physics/handle_table.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/physics/raycast_wheels.hpp"
#include "state/scene/physics/vehicle_body.hpp"

struct btCollisionObjectWrapper;
class btCollisionObject;
class btCompoundShape;
class btRigidBody;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btTypedConstraint;

namespace tavik {

struct ContactSurfaces;

// A node, or one instance of a node.
struct PhysicsKey {
    std::uint32_t node_id = 0;
    std::optional<std::uint32_t> instance_id;
    auto operator<=>(const PhysicsKey&) const = default;
};

struct BodyPose {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 translation{0.0f};
    bool operator==(const BodyPose&) const = default;
};

struct GeometryItem {
    NodeItem node;
    InstanceItem instance;  // empty for a node that owns a body as a whole
    PhysicsKey key;
};

struct PhysicsColliderRecord {
    ColliderHandle handle;
    GeometryItem item;
    ColliderShape kind = ColliderShape::Box;  // as resolved from the node, before any fallback
    glm::mat4 relative{1.0f};                 // pose relative to the body, without scale
    glm::mat4 last_relative{1.0f};            // with the scale, as last taken from the scene
    glm::vec3 scale{1.0f};                    // built into the shape's vertices
};

struct PhysicsBody {
    PhysicsKey owner_key;
    GeometryItem owner;
    BodyType kind = BodyType::Static;
    std::optional<RigidBodyHandle> body;  // none for a static body
    std::vector<PhysicsColliderRecord> colliders;
    std::set<PhysicsKey> members;
    glm::mat4 last_owner_matrix{1.0f};
    glm::vec3 owner_scale{1.0f};
    // The pose before the frame's last sub-step and after the frame's steps.
    std::optional<std::pair<BodyPose, BodyPose>> snapshot;
    // Resting states of a dynamic body: held fixed until its first hit, or
    // frozen (made fixed) after it came to rest.
    bool held = false;
    bool frozen = false;
    bool settle_damping = false;
    float linear_damping = 0.0f;  // its own values, without settle damping
    float angular_damping = 0.0f;
    std::optional<BodyPose> rest_anchor;
    float rest_time = 0.0f;
    float awake_time = 0.0f;
    // The settings the body was last given, for the refresh after a scan.
    float density = 0.0f;
    bool center_of_mass_auto = true;
    glm::vec3 center_of_mass{0.0f};  // the owner's point, used when not automatic
    bool react_on_first_hit = false;
};

// A vehicle chassis kept per node id: its body carries the wheel rays and the riders.
struct PhysicsNodeEntry {
    WeakShared<Node> node;
    RigidBodyHandle body;
    std::vector<ColliderHandle> colliders;  // the chassis parts first, then the bumpers
    glm::mat4 last_seen{1.0f};              // the node's world matrix at the last synchronisation
    std::vector<Rider> riders;
    RaycastWheels wheels;
    ChassisFrame frame;
    glm::vec3 previous_velocity{0.0f};  // of the body, after the latest sub-step
    // The pose before the frame's last sub-step and after the frame's steps.
    std::optional<std::pair<BodyPose, BodyPose>> snapshot;
    // Each wheel's suspension length before that sub-step, while there is a snapshot.
    std::vector<float> suspension_before;
};

struct CouplingRecord {
    CouplingStatus status;
    std::optional<JointHandle> joint;
    glm::vec3 trailer_anchor{0.0f};  // trailer body space
    float break_timer = 0.0f;
};

// A frozen body and a body it touched when it froze (both indices into the
// body list), with the pose of the support's body at that time.
struct RestingSupport {
    std::size_t frozen = 0;
    std::size_t support = 0;
    std::optional<BodyPose> support_pose;  // none for a static support
};

struct CharacterCapsule {
    WeakShared<Node> node;
    float center_height = 0.0f;  // of the capsule's centre above the node's origin
    float half_height = 0.0f;    // of its straight part
    float radius = 0.0f;
};

struct NodeScan {
    std::size_t added = 0;    // colliders
    std::size_t removed = 0;  // colliders
};

// The plane is a finite mesh of this half width around the origin.
inline constexpr float ground_plane_half_extent = 500.0f;

// The step length in force: non-finite or tiny values would hang the accumulator.
float effective_timestep(const PhysicsWorldSettings& settings);
std::uint32_t effective_substeps(const PhysicsWorldSettings& settings);
int effective_solver_iterations(const PhysicsWorldSettings& settings);

class BulletPhysicsWorld final : public PhysicsWorld {
public:
    explicit BulletPhysicsWorld(PhysicsWorldSettings settings = {});
    ~BulletPhysicsWorld() override;
    BulletPhysicsWorld(const BulletPhysicsWorld&) = delete;
    BulletPhysicsWorld& operator=(const BulletPhysicsWorld&) = delete;

    std::unique_ptr<PhysicsWorld> emptied() const override;
    void rebuild(bool enabled) override;
    const PhysicsWorldSettings& settings() const override { return settings_; }
    void set_settings(const PhysicsWorldSettings& settings) override { settings_ = settings; }
    void update_settings() override;
    void add_nodes(const std::vector<NodeItem>& nodes) override {
        scan_nodes(nodes);
        refresh_pending_ = true;
    }
    void rebuild_sets() override;
    std::size_t collider_count() const override;
    bool has_content() const override { return !bodies_.empty() || !node_entries_.empty() || ground_.has_value(); }
    void sync_from_scene(bool not_playing, bool scene_still) override;
    SceneSyncCounts last_sync_counts() const override { return sync_counts_; }
    std::uint64_t step(float seconds, bool not_playing) override;
    std::uint64_t sync_to_scene(bool not_playing) override;
    std::vector<DebugVolume> debug_volumes() const override;

    // Keeps unchanged bodies (and their handles), rebuilds changed ones.
    NodeScan scan_nodes(const std::vector<NodeItem>& roots);
    void exclude_nodes(const std::set<std::uint32_t>& node_ids) override;
    void readmit_nodes(const std::set<std::uint32_t>& node_ids) override;
    bool remove_bodies_of_node(std::uint32_t node_id);
    std::uint32_t add_child_bodies(const NodeItem& node) override;
    std::uint32_t add_node_body(const NodeItem& node) override;

    // Vehicles.
    void build_vehicle_body(const NodeItem& node, const VehicleBuildRequest& request,
                            const std::vector<WheelSpec>& wheels) override;
    void remove_collider_node(std::uint32_t node_id) override;
    void set_riders(std::uint32_t node_id, std::vector<Rider> riders) override;
    void set_wheel_inputs(std::uint32_t node_id, std::span<const WheelInput> inputs) override;
    std::vector<WheelState> wheel_states(std::uint32_t node_id) const override;
    std::optional<VehicleBodyState> vehicle_body_state(std::uint32_t node_id) const override;
    void set_node_body_pose(std::uint32_t node_id, const glm::quat& rotation, const glm::vec3& translation) override;
    void set_node_velocities(std::uint32_t node_id, const glm::vec3& linear, const glm::vec3& angular) override;
    std::optional<float> weight_of_node(std::uint32_t node_id) const override;
    float hitch_load(std::uint32_t trailer_id, std::uint32_t depth) const override;
    glm::vec3 resolve_overlap_pose(std::uint32_t node_id, const glm::quat& rotation,
                                   const glm::vec3& translation) const override;
    void couple_vehicles(std::uint32_t vehicle_id, std::uint32_t trailer_id,
                         const CouplingParameters& parameters) override;
    void decouple_vehicles(std::uint32_t vehicle_id) override;
    std::optional<CouplingStatus> coupling(std::uint32_t trailer_id) const override;
    void set_coupling_brake(std::uint32_t trailer_id, float brake) override;
    std::size_t set_vehicle_wheel_colliders_flag(std::uint32_t node_id, std::uint8_t flag) override;
    void set_node_override(std::uint32_t node_id, const std::optional<glm::vec3>& belt_velocity) override;
    const std::map<std::uint32_t, glm::vec3>& node_overrides() const { return node_overrides_; }
    // Moves the body to the node when the node moved (by more than rounding
    // while the world runs, unless `force`); answers whether it did.
    bool sync_node_entry(PhysicsNodeEntry& entry, bool force);
    const PhysicsNodeEntry* node_entry(std::uint32_t node_id) const;
    std::vector<ColliderHandle> collider_handles_of_node(std::uint32_t node_id) const override;
    // What the chassis body simulates with, after the request's clamps.
    struct ChassisProperties {
        float mass = 0.0f;
        glm::vec3 inertia{0.0f};
        glm::vec3 centre_of_mass{0.0f};
        float friction = 0.0f;
        float restitution = 0.0f;
        float linear_damping = 0.0f;
        float angular_damping = 0.0f;
    };
    std::optional<ChassisProperties> chassis_properties(std::uint32_t node_id) const;
    std::optional<JointHandle> coupling_joint(std::uint32_t trailer_id) const;
    bool joint_resolves(JointHandle handle) const { return joint_slots_.get(handle) != nullptr; }

    bool running() const { return running_; }
    // The library world itself, for objects no node stands for (the tests' sensors).
    btDiscreteDynamicsWorld& library_world() const { return *world_; }
    float accumulator() const { return accumulator_; }
    bool has_ground_plane() const { return ground_.has_value(); }
    std::uint64_t created_bodies() const { return created_bodies_; }
    const std::vector<PhysicsBody>& bodies() const { return bodies_; }
    const std::vector<ContactInfo>& contacts() const override { return collector_.contacts(); }

    // Body commands by index into bodies(); an index past the list does nothing.
    std::optional<BodyPose> body_pose(std::size_t index) const;
    bool set_body_pose(std::size_t index, const BodyPose& pose);
    std::optional<glm::vec3> linear_velocity(std::size_t index) const;
    bool set_velocities(std::size_t index, const glm::vec3& linear, const glm::vec3& angular);
    // Frees a frozen body (and the frozen bodies touching it) or a held one
    // (and what rests on it); wakes any other body.
    bool wake_body(std::size_t index);
    // The kept body takes the settings its owner has now: material, damping,
    // mass from the density, centre of mass, and the wait for the first hit.
    void refresh_entry(std::size_t index);
    bool body_resolves(RigidBodyHandle handle) const { return body_slots_.get(handle) != nullptr; }
    bool collider_resolves(ColliderHandle handle) const { return collider_slots_.get(handle) != nullptr; }

    // Characters move themselves; the world keeps their capsules and finds
    // what touches them, for the frame's contacts.
    void set_character_capsule(const NodeItem& node, float center_height, float half_height, float radius) override;
    // `pose` places the capsule's centre; the hits replace the character's earlier ones this frame.
    void query_character_contacts(std::uint32_t node_id, const BodyPose& pose, float half_height, float radius,
                                  const glm::vec3& velocity);
    void remove_character(std::uint32_t node_id) override;
    // Capsule sweeps and tests: character_sweep.cpp.
    void add_character_nodes(const std::set<std::uint32_t>& node_ids) override;
    CharacterMoveResult move_character(const CharacterMoveRequest& request) override;
    bool cast_character_shape(const CharacterShape& shape, float reach, float max_slope_climb_angle) const override;
    bool character_overlaps(const CharacterShape& shape) const override;
    std::optional<CharacterGroundHit> character_ground_ray(const glm::vec3& from, float length,
                                                           const std::set<std::uint32_t>* own_nodes) const override;
    std::optional<glm::vec3> collider_position(ColliderHandle handle) const override;
    void find_character_contacts(std::uint32_t node_id, const CharacterShape& shape, const glm::vec3& velocity) override;

    // Queries and body commands by node id (bullet_queries.cpp).
    std::optional<RayHit> cast_ray(const RayQuery& query) const override;
    std::vector<std::uint32_t> overlap_box(const BoxQuery& query) const override;
    bool has_body(std::uint32_t node_id) const override;
    std::optional<BodyState> body_state(std::uint32_t node_id) const override;
    bool set_body_velocities(std::uint32_t node_id, const glm::vec3& linear, const glm::vec3& angular) override;
    bool apply_impulse(std::uint32_t node_id, const glm::vec3& impulse, const glm::vec3& world_point) override;
    bool apply_angular_impulse(std::uint32_t node_id, const glm::vec3& impulse) override;
    bool wake_node_body(std::uint32_t node_id) override;

    // Logs the message the first time it is given for the node id in this process.
    static void warn_once(std::uint32_t node_id, const std::string& message);

private:
    struct BodySlot;
    struct ColliderSlot;
    struct JointSlot;

    // Eligible for bodies: colliding and not internal up its parent chain, not excluded.
    bool takes_part(const Node& node) const;
    // Geometry items gathered by the owner of their body (bullet_bodies.cpp).
    struct Grouping;
    // The eligible nodes of the trees, depth first.
    Grouping group_trees(const std::vector<NodeItem>& roots) const;
    // Builds the groups whose owners hold no body yet; answers how many it built.
    std::uint32_t build_new_groups(const Grouping& grouping);
    // The body list's dynamic or kinematic body the node owns.
    std::optional<std::size_t> body_index_of_node(std::uint32_t node_id) const;
    // The node's chassis or own body, ready to take a push: a resting body is freed first.
    btRigidBody* pushable_body(std::uint32_t node_id);
    // A fresh library world with nothing in it; the old one must be empty.
    void make_library_world();
    void sync_ground_plane();
    void remove_body(std::size_t index);
    // Parts the scene moved or scaled against their owner follow it; answers
    // whether any did.
    bool sync_parts(PhysicsBody& entry, const BodyPose& owner_pose, bool forced);
    // The body's compound made again from its parts' shapes and poses, and a
    // dynamic body's mass from them; the body keeps its origin.
    void rebuild_compound(const PhysicsBody& entry, BodySlot& slot);
    // The parts' solids at `density`, in the owner's frame; `centre`, when
    // given, takes the place of their centre of mass.
    BodyMass mass_of_parts(const PhysicsBody& entry, float density, const std::optional<glm::vec3>& centre) const;
    bool build_body(const GeometryItem& owner, const std::vector<GeometryItem>& members);
    void restore_saved_poses();
    void write_owner_pose(PhysicsBody& entry, const BodyPose& pose);
    // Sets the transformation so that the world matrix becomes pose x scale;
    // answers the resulting world matrix, none when the item cannot take it.
    std::optional<glm::mat4> write_world_pose(const GeometryItem& item, const BodyPose& pose, const glm::vec3& scale);
    void place_riders(PhysicsNodeEntry& entry, const BodyPose& pose);
    std::optional<BodyPose> body_origin(RigidBodyHandle handle) const;
    btRigidBody* rigid_body(RigidBodyHandle handle) const;
    void remove_joint(JointHandle handle);
    void drop_coupling(std::uint32_t trailer_id);
    void step_couplings();
    void wake_coupled_bodies();
    void step_vehicle_wheels(float dt);
    void step_coupling_loads(float dt);
    void restore_node_entries();
    std::uint64_t write_node_entries(float alpha);
    void snapshot_node_entries(bool before_last_step);
    // Each body's linear and angular velocity before a sub-step's solve.
    using BodyVelocities = std::map<const btCollisionObject*, std::pair<glm::vec3, glm::vec3>>;
    BodyVelocities velocities_before_step();
    void find_touching_pairs(const BodyVelocities& before);
    void collect_contacts();
    std::optional<ContactBody> side_of(ColliderHandle handle) const;
    struct CharacterSweep;
    struct CharacterContacts;
    // The first collider the capsule meets moving from `center` by `motion`.
    std::optional<CharacterSweep> sweep_character(const CharacterShape& shape, const glm::vec3& motion) const;
    // Pushes the capsule out of what it sticks in; answers the correction.
    glm::vec3 depenetrate_character(const CharacterShape& shape) const;
    bool own_collider(const btCollisionObject* object, const std::set<std::uint32_t>* own_nodes) const;
    // A hit on the back of a one-sided mesh's triangle, which characters pass through as bodies do.
    // `body_part` names the child of a body's compound the triangle belongs to.
    bool behind_one_sided(const btCollisionObject* object, int body_part, int part, int triangle,
                          const glm::vec3& toward_character) const;
    // The same for the side of a contact, `side` being its innermost wrapper.
    bool behind_one_sided(const btCollisionObjectWrapper& side, const glm::vec3& toward_character) const;
    void push_body(const CharacterCollision& hit, const glm::vec3& velocity, float mass);
    std::optional<ColliderHandle> collider_of(const btCollisionObject* object, int child_index) const;
    // What the contact pass between narrow phase and solver asks of a side.
    ContactSurfaces contact_surfaces();
    void rescue_sunk_bodies();
    void set_fixed(PhysicsBody& entry, bool fixed);
    // Damping d slows a body by 1 / (1 + d dt) in each step of dt. The
    // library's own takes d within [0, 1] and scales by (1 - d)^dt, which
    // would stop a settling body dead for a step.
    void set_damping(BodySlot& slot, float linear, float angular);
    void apply_damping(float dt);
    // Bodies fall asleep by the world's own time until sleep: the library's
    // is one value for the whole process.
    void track_sleep(float dt);
    // Made fixed, with the bodies it touches kept as its supports.
    void freeze_entry(std::size_t index);
    void unfreeze_entry(PhysicsBody& entry);
    // Frees the frozen bodies whose support moved off them.
    void check_resting_supports();
    // Frees what rests on a body that is about to leave the list.
    void release_resting_on(std::size_t index);
    std::vector<const btCollisionObject*> library_objects(const PhysicsBody& entry) const;
    // Bodies that stay near one pose freeze (rest_tracking.cpp).
    void track_rest(float simulated);
    // What rest tracking reads of the frame's contacts, in one pass.
    struct RestContacts;
    RestContacts rest_contacts() const;
    void wake_ahead_of_movers(float simulated);
    void wake_touched_bodies(const std::map<RigidBodyHandle, float>& speeds_before);
    bool boxes_touch(const PhysicsBody& a, const PhysicsBody& b) const;
    btRigidBody* rigid_body(const PhysicsBody& entry) const;
    // The pose the scene shows: blended between the last two step poses while running.
    std::optional<BodyPose> shown_pose(const PhysicsBody& entry) const;

    PhysicsWorldSettings settings_;
    btDefaultCollisionConfiguration* configuration_;  // shared by every world
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    HandleTable<RigidBodyHandle, std::unique_ptr<BodySlot>> body_slots_;
    HandleTable<ColliderHandle, std::unique_ptr<ColliderSlot>> collider_slots_;

    std::vector<PhysicsBody> bodies_;
    std::map<std::uint32_t, CharacterCapsule> characters_;
    std::set<std::uint32_t> excluded_;
    // The owners' own transformations before play first moved them.
    std::map<PhysicsKey, std::pair<ComponentItem, glm::mat4>> saved_poses_;
    ContactCollector collector_;
    std::map<ColliderPair, ContactData> touching_;  // smaller handle first, data oriented that way
    // Pairs the library keeps near each other but not yet touching: the
    // relative velocity they closed in with, before the solver slowed them.
    std::map<ColliderPair, glm::vec3> closing_;
    std::set<RigidBodyHandle> moved_bodies_;        // kinematic or held bodies the scene moved this frame
    SceneSyncCounts sync_counts_;                   // of the latest sync_from_scene
    std::vector<RestingSupport> resting_supports_;

    HandleTable<JointHandle, std::unique_ptr<JointSlot>> joint_slots_;
    std::map<std::uint32_t, PhysicsNodeEntry> node_entries_;
    std::map<std::uint32_t, CouplingRecord> couplings_;  // by trailer node id
    std::map<std::uint32_t, glm::vec3> node_overrides_;  // belt velocities by node id

    std::optional<ColliderHandle> ground_;
    std::optional<std::pair<bool, float>> applied_ground_;
    std::optional<std::array<float, 3>> applied_sleep_;
    float accumulator_ = 0.0f;
    // Sub-steps since the world was built; nothing freezes or is touch-woken before ten.
    std::uint32_t step_counter_ = 0;
    std::uint64_t created_bodies_ = 0;
    bool running_ = false;
    bool just_started_ = false;
    // Set by the run switch and by added nodes: the next step refreshes every body's settings.
    bool refresh_pending_ = false;
    // Bodies or vehicles added, dropped or refreshed since the latest scene sync.
    bool bodies_changed_ = true;
};

}  // namespace tavik
