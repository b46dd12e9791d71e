// The fixed step and the scene synchronisation around it: what the scene
// moved goes into the bodies, the sub-steps run, the poses go back to the
// nodes; the contacts of each sub-step and the waking of resting bodies.

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

#include "state/scene/physics/bullet_glue.hpp"
#include "state/scene/physics/contact_adjust.hpp"
#include "helper/math.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {

using namespace physics_glue;

namespace {

// The matrix the owner's own transformation is multiplied with, and whether it is.
std::pair<glm::mat4, bool> frame_above(const GeometryItem& item, bool inherits) {
    // Without inheritance the owner's local matrix already is its world matrix, and the false flag
    // tells write_world_pose to skip the inverse.
    if (!inherits) return {glm::mat4(1.0f), false};
    // An instanced item hangs below the parent of its instance, not below the parent of the node
    // whose mesh it shows. A missing parent counts as the identity.
    if (item.instance) {
        NodeItem node = item.instance.read()->parent_node();
        return {node ? node.read()->world_transform() : glm::mat4(1.0f), true};
    }
    NodeItem parent = item.node.read()->parent_node();
    return {parent ? parent.read()->world_transform() : glm::mat4(1.0f), true};
}

}  // namespace

// Carries what the scene moved into the bodies and belongs before the step of the same frame,
// which reads `moved_bodies_`. Owners that moved take their bodies along; parts that moved within
// an owner are handled by sync_parts.
void BulletPhysicsWorld::sync_from_scene(bool not_playing, bool scene_still) {
    // Forced means that no simulation is under way, so even tiny edits count and take effect at
    // once. While running, owner_moved tolerates a thousandth: a coordinate of 100 has to change
    // by more than about 0.1.
    const bool forced = not_playing || !running_;
    moved_bodies_.clear();
    sync_counts_ = {};
    // Every owner and part stands where the previous sync found it: reading
    // each one's place again would find no change.
    const bool unchanged = scene_still && !forced && !bodies_changed_;
    // Cleared only after `unchanged` has read it; the other way round, a change made since the
    // last sync would be missed in a still scene.
    bodies_changed_ = false;
    // The ids are gathered first so that the removal does not change the map while it is being
    // walked. This comes before the early return, so vanished nodes go even in a still scene.
    std::vector<std::uint32_t> gone;
    for (const auto& [id, entry] : node_entries_)
        if (entry.node.expired()) gone.push_back(id);
    for (std::uint32_t id : gone) remove_collider_node(id);
    if (unchanged) return;
    for (auto& entry : bodies_) {
        const glm::mat4 world = world_of(entry.owner);
        // A matrix with NaN or infinity is ignored, and the body stays where it last was.
        if (!math::is_finite(world)) continue;
        const BodyPose pose = pose_of(world);
        // Called before the owner is tested, because a part can move within an owner that stands
        // still.
        const bool parts_changed = sync_parts(entry, pose, forced);
        BodySlot* slot_found = entry.body && body_slots_.get(*entry.body) ? body_slots_.get(*entry.body)->get() : nullptr;
        if (!owner_moved(world, entry.last_owner_matrix, forced)) {
            if (slot_found && parts_changed) {
                // Shifted parts of a static or kinematic body count as movement, so
                // wake_touched_bodies frees what rests on them.
                if (entry.kind != BodyType::Dynamic) moved_bodies_.insert(*entry.body);
                if (forced) world_->updateSingleAabb(slot_found->body.get());
            }
            continue;
        }
        // Stored only when the move was accepted. Smaller drifts are therefore measured against
        // the same old matrix and add up until they pass the tolerance.
        entry.last_owner_matrix = world;
        const glm::vec3 scale = column_lengths(world);
        // write_owner_pose puts this scale back into the scene, so rounding noise below 0.0001 is
        // kept out of it.
        if (glm::any(glm::greaterThan(glm::abs(scale - entry.owner_scale), glm::vec3(1e-4f)))) entry.owner_scale = scale;
        // The game has moved the owner of a frozen body, so the body may no longer stand as it did
        // when it came to rest.
        if (!forced) unfreeze_entry(entry);
        if (entry.body && !slot_found) continue;
        ++sync_counts_.synced_bodies;
        if (entry.body) {
            BodySlot& slot = *slot_found;
            // Only the motion state is set here. Placing the body directly would make it jump
            // without a speed, and what it meets would not be pushed.
            if (entry.kind == BodyType::Kinematic && !forced) {
                // The next step takes it there, with the speed that carries
                // and pushes what it meets.
                slot.motion->setWorldTransform(bt_pose(pose) * slot.centre_of_mass);
            } else {
                // Static and dynamic bodies jump, and so does a kinematic one while forced, since
                // no step may follow to carry it there.
                slot.place(bt_pose(pose));
            }
            // A dynamic body put somewhere by the scene starts there at rest. The other kinds are
            // noted instead, as their own speed may not show that they moved.
            if (entry.kind == BodyType::Dynamic) {
                slot.body->setLinearVelocity(btVector3(0, 0, 0));
                slot.body->setAngularVelocity(btVector3(0, 0, 0));
            } else {
                moved_bodies_.insert(*entry.body);
            }
            slot.body->activate(true);
            // Queries see it at once when no step follows.
            if (forced) world_->updateSingleAabb(slot.body.get());
            continue;
        }
        // An entry without a body has a separate object for each collider, and these are moved one
        // by one with their bounds.
        for (const auto& collider : entry.colliders) {
            auto* found = collider_slots_.get(collider.handle);
            if (!found || !(*found)->object) continue;
            (*found)->object->setWorldTransform(bt_pose(pose) * bt_pose(pose_of(collider.relative)));
            world_->updateSingleAabb((*found)->object.get());
        }
    }
    // Node entries are synced after the bodies and add to the same count when they moved.
    for (auto& [id, entry] : node_entries_)
        if (sync_node_entry(entry, forced)) ++sync_counts_.synced_bodies;
}

// Brings the colliders of one owner to where their nodes stand now and returns whether any of them
// changed. A new place alone is a cheap update of the compound's child; a new scale needs a new
// shape and then a new compound.
bool BulletPhysicsWorld::sync_parts(PhysicsBody& entry, const BodyPose& owner_pose, bool forced) {
    // The owner's frame has no scale in it, so the owner's scale stays in `relative` along with
    // the part's own: an owner scaled by 2 with a part scaled by 1.5 gives a part scale of 3.
    const glm::mat4 owner_frame_inverse = glm::inverse(matrix_of(owner_pose));
    BodySlot* slot = entry.body && body_slots_.get(*entry.body) ? body_slots_.get(*entry.body)->get() : nullptr;
    bool changed = false, reshaped = false;
    for (std::size_t i = 0; i < entry.colliders.size(); ++i) {
        PhysicsColliderRecord& record = entry.colliders[i];
        const glm::mat4 relative = owner_frame_inverse * world_of(record.item);
        if (!math::is_finite(relative) || !owner_moved(relative, record.last_relative, forced)) continue;
        auto* found = collider_slots_.get(record.handle);
        if (!found) continue;
        ColliderSlot& collider = **found;
        const glm::vec3 scale = column_lengths(relative);
        if (glm::any(glm::greaterThan(glm::abs(scale - record.scale), glm::vec3(1e-4f)))) {
            ColliderShape kind = record.kind;
            // A shape that cannot be built at the new scale keeps the old one (and says so).
            if (auto shape = part_shape(record.item, scale, entry.kind == BodyType::Static, settings_.smooth_mesh_edges,
                                        kind)) {
                // The library lets go of the old shape before it goes.
                if (slot && !reshaped) world_->removeRigidBody(slot->body.get());
                // Like the body, a collider's own object has to leave the world while the old
                // shape still exists, because the next line frees that shape.
                if (collider.object) world_->removeCollisionObject(collider.object.get());
                collider.shape = std::move(*shape);
                if (collider.object) {
                    collider.object->setCollisionShape(collider.shape.shape.get());
                    // The object comes back as part of the fixed level; the groups must be given
                    // again, since leaving the world dropped its broadphase entry.
                    world_->addCollisionObject(collider.object.get(), fixed_group.group, fixed_group.mask);
                }
                // From here on the body is out of the world, so later parts must not remove it a
                // second time.
                reshaped = reshaped || slot != nullptr;
                ++sync_counts_.shape_rebuilds;
            }
            // Stored even when the build failed, so the same failing scale is not tried again
            // every frame.
            record.scale = scale;
        }
        // The raw matrix is kept for the comparison in the next sync, while `relative` keeps only
        // turn and place, since the scale is already built into the shape.
        record.last_relative = relative;
        record.relative = matrix_of(pose_of(relative));
        changed = true;
        // Relies on collider i being child i of the compound. After a reshape the compound is
        // built anew from the records, so updating the old one would be wasted.
        if (slot && !reshaped)
            slot->compound->updateChildTransform(static_cast<int>(i),
                                                 slot->centre_of_mass.inverse() * bt_pose(pose_of(record.relative)));
        if (collider.object) {
            collider.object->setWorldTransform(bt_pose(owner_pose) * bt_pose(pose_of(record.relative)));
            world_->updateSingleAabb(collider.object.get());
        }
    }
    // Done once after the loop, when all records hold their new places, however many parts changed
    // shape.
    if (reshaped) rebuild_compound(entry, *slot);
    return changed;
}

// Runs as many fixed sub-steps as the frame's time fills and returns their number. The remainder
// stays in `accumulator_` and later becomes the blend factor of sync_to_scene.
std::uint64_t BulletPhysicsWorld::step(float seconds, bool not_playing) {
    collector_.begin_frame();
    // With nothing to simulate, contacts are still collected during play, as the collector also
    // holds the characters' hits.
    if (!running_ || (created_bodies_ == 0 && node_entries_.empty())) {
        if (running_ && !not_playing) collect_contacts();
        return 0;
    }
    if (refresh_pending_) {
        refresh_pending_ = false;
        // A refresh may alter what the last sync saw, so the next one has to look at every owner
        // again even if the scene is still.
        bodies_changed_ = true;
        for (auto& [id, entry] : node_entries_)
            std::erase_if(entry.riders, [](const Rider& rider) { return rider.node.expired(); });
        for (std::size_t i = 0; i < bodies_.size(); ++i) refresh_entry(i);
    }
    if (not_playing) {
        // Time left over from before the pause is dropped, so play resumes without a leftover part
        // of a step.
        accumulator_ = 0.0f;
        return 0;
    }
    const float fixed = effective_timestep(settings_);
    const std::uint32_t most = effective_substeps(settings_);
    // A frame time that is NaN or infinite counts as zero, and so does a negative one; otherwise
    // it would stay in the accumulator.
    const float frame = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    // Time beyond the most sub-steps is lost, so the world runs slower instead of falling ever
    // further behind. With a step of 0.02 and at most 4 sub-steps, a frame of 0.5 leaves 0.08.
    accumulator_ = std::min(accumulator_ + frame, static_cast<float>(most) * fixed);
    world_->setGravity(bt(settings_.gravity));
    world_->getSolverInfo().m_numIterations = effective_solver_iterations(settings_);

    // Rounding leaves the capped accumulator a hair below its last whole step.
    const float whole_step = fixed * (1.0f - 1e-5f);
    // Linear speeds before the first sub-step, kept by handle. After a hit the solver has already
    // slowed the mover, so wake_touched_bodies judges by these. Held and frozen bodies are left
    // out and cannot wake others by speed.
    std::map<RigidBodyHandle, float> speeds_before;
    if (accumulator_ >= whole_step)
        for (const auto& entry : bodies_)
            if (btRigidBody* body = entry.held || entry.frozen ? nullptr : rigid_body(entry))
                speeds_before[*entry.body] = body->getLinearVelocity().length();
    if (accumulator_ >= whole_step)
        for (const auto& [id, entry] : node_entries_)
            if (btRigidBody* body = rigid_body(entry.body)) speeds_before[entry.body] = body->getLinearVelocity().length();
    if (accumulator_ >= whole_step) {
        const bool any_frozen = std::any_of(bodies_.begin(), bodies_.end(), [](const PhysicsBody& b) { return b.frozen; });
        const bool any_held = std::any_of(bodies_.begin(), bodies_.end(), [](const PhysicsBody& b) { return b.held; });
        // With only held bodies around, the look-ahead waits until ten sub-steps have run since
        // the count began; a frozen body makes it run earlier.
        if (any_frozen || (step_counter_ >= 10 && any_held)) {
            // The number of sub-steps about to run: 0.05 in the accumulator with a step of 0.02
            // gives 2, so movers are followed for 0.04.
            const float whole = std::min(std::floor(accumulator_ / whole_step), static_cast<float>(most));
            wake_ahead_of_movers(fixed * whole);
        }
    }
    std::uint32_t steps = 0;
    while (accumulator_ >= whole_step && steps < most) {
        // `whole_step` is slightly shorter than `fixed`, so the difference can come out just below
        // zero.
        accumulator_ = std::max(accumulator_ - fixed, 0.0f);
        // True for the last sub-step of the frame: either too little time is left for another or
        // the limit is reached. Only the poses around this one are blended for display, so earlier
        // ones need no snapshot.
        if (accumulator_ < whole_step || steps + 1 == most) {
            for (auto& entry : bodies_) {
                entry.snapshot.reset();
                btRigidBody* body = entry.kind == BodyType::Dynamic ? rigid_body(entry) : nullptr;
                if (!body || !body->isActive()) continue;
                BodyPose now = pose_of((*body_slots_.get(*entry.body))->origin());
                // Both halves start at the pose before the sub-step; the second is filled in after
                // the loop. Bodies that are asleep or not dynamic keep no snapshot.
                entry.snapshot = std::pair{now, now};
            }
            snapshot_node_entries(true);
        }
        step_couplings();
        wake_coupled_bodies();
        step_vehicle_wheels(fixed);
        apply_damping(fixed);
        // Taken after the damping and right before the solve, so find_touching_pairs knows how
        // fast two bodies were moving when they met.
        const BodyVelocities before = velocities_before_step();
        // With zero as the limit of sub-steps the library advances once by exactly the given time
        // and does not keep an accumulator of its own beside this one.
        world_->stepSimulation(fixed, 0, fixed);
        track_sleep(fixed);
        ++steps;
        // Has to run after each sub-step: a pair that touches and parts again within one frame
        // would otherwise leave no trace.
        find_touching_pairs(before);
        step_coupling_loads(fixed);
    }
    // Once per frame, after the sub-steps have queued their events, and also when no sub-step ran.
    collect_contacts();
    if (steps > 0) {
        for (auto& entry : bodies_) {
            if (!entry.snapshot) continue;
            // The entry may have lost its body since the snapshot was taken; then there is no
            // second pose to blend to.
            if (!rigid_body(entry)) {
                entry.snapshot.reset();
                continue;
            }
            entry.snapshot->second = pose_of((*body_slots_.get(*entry.body))->origin());
        }
        snapshot_node_entries(false);
        just_started_ = false;
        // Stops at the largest value instead of wrapping to zero, which would bring back the early
        // phase below ten sub-steps.
        step_counter_ = steps > UINT32_MAX - step_counter_ ? UINT32_MAX : step_counter_ + steps;
        // The first ten sub-steps neither wake bodies by touch nor check or track their rest.
        if (step_counter_ >= 10) {
            wake_touched_bodies(speeds_before);
            check_resting_supports();
        }
        // With freezing switched off, bodies frozen earlier are let go here.
        if (!settings_.freeze_resting)
            for (auto& entry : bodies_)
                unfreeze_entry(entry);
        // Counts the simulated time, not the frame's, so rest is measured alike at any frame rate.
        if (step_counter_ >= 10) track_rest(static_cast<float>(steps) * fixed);
    }
    // Runs after the snapshots are complete. A lifted body no longer matches its snapshot and is
    // therefore shown at its new place without a blend.
    if (ground_) rescue_sunk_bodies();
    return steps;
}

// Writes a world pose into the item's Transformation and returns the world matrix read back from
// the scene. The callers keep that matrix for comparison, so whatever rounding the component adds
// does not look like a move by the game.
std::optional<glm::mat4> BulletPhysicsWorld::write_world_pose(const GeometryItem& item, const BodyPose& pose,
                                                              const glm::vec3& scale) {
    ComponentItem transformation = transformation_of(item);
    if (!transformation) return std::nullopt;
    // Bodies carry no scale, so the owner's is put back in here; without it the node would lose
    // its size.
    const glm::mat4 world = matrix_of(pose) * glm::scale(glm::mat4(1.0f), scale);
    bool inherits = true;
    {
        auto guard = transformation.read();
        const auto* t = component::as<Transformation>(*guard);
        if (!t) return std::nullopt;
        // Only the first write for a key stores the matrix. Later ones find the entry and leave
        // it, so it keeps the value from before the simulation wrote there.
        saved_poses_.try_emplace(item.key, transformation, t->matrix());
        // Copied out because the read guard ends with this block, before the write guard is taken
        // further down.
        inherits = t->data().parent_inheritance;
    }
    const std::pair<glm::mat4, bool> above = frame_above(item, inherits);
    // For a parent at x = 10 and a wanted world position of x = 12, the local matrix gets x = 2.
    const glm::mat4 local = above.second ? glm::inverse(above.first) * world : world;
    // A parent with a scale of zero has no inverse; the result is not finite, and the component is
    // left as it was.
    if (!math::is_finite(local)) return std::nullopt;
    {
        auto guard = transformation.write();
        component::as<Transformation>(*guard)->set_from_matrix(local);
    }
    return world_of(item);
}

void BulletPhysicsWorld::write_owner_pose(PhysicsBody& entry, const BodyPose& pose) {
    // Noting the written matrix keeps the next sync_from_scene from taking the simulation's own
    // write for a move and stopping the body.
    if (auto world = write_world_pose(entry.owner, pose, entry.owner_scale)) entry.last_owner_matrix = *world;
}

// Writes the poses of moving dynamic bodies to their nodes and returns how many were written, node
// entries included. It belongs after the step, whose leftover time sets the blend.
std::uint64_t BulletPhysicsWorld::sync_to_scene(bool not_playing) {
    if (not_playing || !running_ || (created_bodies_ == 0 && node_entries_.empty())) return 0;
    const float fixed = effective_timestep(settings_);
    const float alpha = std::clamp(accumulator_ / fixed, 0.0f, 1.0f);
    std::uint64_t written = 0;
    for (auto& entry : bodies_) {
        // Resting bodies have not moved, and static or kinematic ones are led by the scene, so
        // writing them would gain nothing or work against their owner.
        if (entry.kind != BodyType::Dynamic || entry.held || entry.frozen) continue;
        btRigidBody* body = rigid_body(entry);
        if (!body || !body->isActive()) continue;
        BodyPose pose = pose_of((*body_slots_.get(*entry.body))->origin());
        // As in shown_pose, a body moved since its last sub-step is written at its present pose
        // without a blend.
        if (entry.snapshot && entry.snapshot->second == pose) pose = blend(entry.snapshot->first, pose, alpha);
        if (!finite(pose)) continue;
        write_owner_pose(entry, pose);
        ++written;
    }
    return written + write_node_entries(alpha);
}

// A body that sank through the ground is put back on top of it, as long as
// it is above the plane: beyond its edge it falls freely.
void BulletPhysicsWorld::rescue_sunk_bodies() {
    const float h = settings_.ground_plane_y;
    for (auto& entry : bodies_) {
        if (entry.kind != BodyType::Dynamic) continue;
        btRigidBody* body = rigid_body(entry);
        if (!body) continue;
        // The parts' own bounds: the body's broadphase box is padded, and a
        // body pressed into the ground by an impact would be stopped dead.
        const auto& compound = static_cast<const btCompoundShape&>(*body->getCollisionShape());
        // Starts inside out, so the first part sets both corners.
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            btVector3 part_lo, part_hi;
            compound.getChildShape(i)->getAabb(body->getWorldTransform() * compound.getChildTransform(i), part_lo,
                                               part_hi);
            lo.setMin(part_lo);
            hi.setMax(part_hi);
        }
        const float lowest = lo.y();
        const float x = 0.5f * (lo.x() + hi.x()), z = 0.5f * (lo.z() + hi.z());
        // Measured at the middle of the bounds: a body hanging over the edge is still lifted while
        // its middle is above the plane.
        if (!std::isfinite(lowest) || std::abs(x) > ground_plane_half_extent || std::abs(z) > ground_plane_half_extent)
            continue;
        // A shallow dip is left to the solver. With the ground at 0, a lowest point of -0.03 is
        // ignored, while -0.2 raises the body by 0.2.
        if (h - lowest <= 0.05f) continue;
        BodySlot& slot = **body_slots_.get(*entry.body);
        // The shift is applied to the origin's pose, because `place` adds the centre of mass
        // again.
        btTransform origin = slot.origin();
        origin.setOrigin(origin.getOrigin() + btVector3(0, h - lowest, 0));
        slot.place(origin);
        // A body that kept its downward speed would be driven through the ground again.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

// --- Contacts: the pairs that touch after each sub-step, against the last ones.

std::optional<ColliderHandle> BulletPhysicsWorld::collider_of(const btCollisionObject* object, int child_index) const {
    // The three user indices form a handle: the first tells whether the object is a body or a lone
    // collider, the second is the slot and the third its generation. A negative slot, the
    // library's default, marks an object without a record.
    const int index = object->getUserIndex2();
    if (index < 0) return std::nullopt;
    const auto generation = static_cast<std::uint32_t>(object->getUserIndex3());
    if (object->getUserIndex() == collider_object) return ColliderHandle{static_cast<std::uint32_t>(index), generation};
    if (object->getUserIndex() != body_object) return std::nullopt;
    // The generation makes the look-up fail for a body whose slot has since been given to another.
    const auto* slot = body_slots_.get(RigidBodyHandle{static_cast<std::uint32_t>(index), generation});
    if (!slot || (*slot)->children.empty()) return std::nullopt;
    const auto& children = (*slot)->children;
    // An index that names no child, such as -1 where the library gives none, falls back to the
    // first collider, so the contact is still credited to the body.
    if (child_index < 0 || static_cast<std::size_t>(child_index) >= children.size()) return children.front();
    return children[static_cast<std::size_t>(child_index)];
}

// Gives the contact adjustment two functions: whether any override exists and what the surface of
// an object's part is like. Both capture `this`, so they must not be used after the world is gone.
ContactSurfaces BulletPhysicsWorld::contact_surfaces() {
    return {[this] { return !node_overrides_.empty(); },
            [this](const btCollisionObject& object, int child_index) {
                ContactSurface surface;
                const std::optional<ColliderHandle> handle = collider_of(&object, child_index);
                const auto* slot = handle ? collider_slots_.get(*handle) : nullptr;
                // A part without a collider record gets the default surface.
                if (!slot) return surface;
                surface.one_sided = (*slot)->one_sided;
                if (const auto& node = (*slot)->source_node)
                    if (auto found = node_overrides_.find(*node); found != node_overrides_.end())
                        surface.velocity = found->second;
                return surface;
            }};
}

// Sets the belt velocity of a node's surface, or removes it when none is given, and wakes what may
// stand on it.
void BulletPhysicsWorld::set_node_override(std::uint32_t node_id, const std::optional<glm::vec3>& belt_velocity) {
    auto found = node_overrides_.find(node_id);
    // Nothing changes when the same velocity is set again or a missing override is removed;
    // returning here keeps repeated calls from waking the neighbours.
    if (belt_velocity ? found != node_overrides_.end() && found->second == *belt_velocity : found == node_overrides_.end())
        return;
    if (belt_velocity)
        node_overrides_[node_id] = *belt_velocity;
    else
        node_overrides_.erase(found);
    // What rests on the surface starts or stops with it; a body waiting for
    // its first hit keeps waiting.
    for (const auto& belt : bodies_)
        for (const auto& collider : belt.colliders) {
            if (collider.item.key.node_id != node_id) continue;
            const auto* slot = collider_slots_.get(collider.handle);
            const btCollisionObject* object = slot && (*slot)->object ? (*slot)->object.get() : rigid_body(belt);
            // Without a broadphase handle the object is not in the world and has no bounds to
            // compare.
            if (!object || !object->getBroadphaseHandle()) continue;
            const btBroadphaseProxy& reach = *object->getBroadphaseHandle();
            const auto touches = [&](const btCollisionObject& other) {
                const btBroadphaseProxy* proxy = other.getBroadphaseHandle();
                // Bounds are enough here: a neighbour woken without need simply comes to rest
                // again, while a missed one would stay still on a running belt.
                return proxy && TestAabbAgainstAabb2(reach.m_aabbMin, reach.m_aabbMax, proxy->m_aabbMin, proxy->m_aabbMax);
            };
            for (std::size_t i = 0; i < bodies_.size(); ++i) {
                const btRigidBody* body = rigid_body(bodies_[i]);
                if (body && !bodies_[i].held && touches(*body)) wake_body(i);
            }
            // A vehicle stands on its wheel rays, which reach below its chassis box.
            for (auto& [vehicle, entry] : node_entries_) {
                auto* chassis = body_slots_.get(entry.body);
                if (!chassis) continue;
                const auto& wheels = entry.wheels.wheels();
                // Compares with the collider the wheel last stood on, so the belt is recognised
                // even when the chassis is well above it.
                const bool on_belt = std::ranges::any_of(
                    wheels, [&](const RaycastWheel& wheel) { return wheel.state.ground_collider == collider.handle; });
                if (on_belt || touches(*(*chassis)->body)) (*chassis)->body->activate(true);
            }
        }
}

BulletPhysicsWorld::BodyVelocities BulletPhysicsWorld::velocities_before_step() {
    BodyVelocities velocities;
    // Resting and fixed bodies too: one the step wakes or frees has moved only since.
    body_slots_.for_each([&](RigidBodyHandle, std::unique_ptr<BodySlot>& slot) {
        const btRigidBody& body = *slot->body;
        // Keyed by the body's address, so the map is good only for the sub-step it was taken for.
        velocities[&body] = {gl(body.getLinearVelocity()), gl(body.getAngularVelocity())};
    });
    return velocities;
}

// A pair's contact data comes from the library's state after the solve, when
// a collision's approach has already been stopped; the velocities from before
// the solve tell how fast the two met.
void BulletPhysicsWorld::find_touching_pairs(const BodyVelocities& before) {
    std::map<ColliderPair, ContactData> now;
    std::map<ColliderPair, glm::vec3> met;  // relative velocity before the solve, oriented as `now`
    // Pairs that are near but not touching yet, with the speed of their approach. They are kept
    // for the next sub-step, in which they may touch.
    std::map<ColliderPair, glm::vec3> closing;
    const int count = dispatcher_->getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        const btManifoldPoint* nearest = nullptr;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // The nearest point alone decides whether the pair touches and supplies its data; the
            // other points are ignored.
            if (!nearest || point.getDistance() < nearest->getDistance()) nearest = &point;
        }
        if (!nearest) continue;
        auto first = collider_of(manifold->getBody0(), nearest->m_index0);
        auto second = collider_of(manifold->getBody1(), nearest->m_index1);
        if (!first || !second || *first == *second) continue;
        const auto* a = collider_slots_.get(*first);
        const auto* b = collider_slots_.get(*second);
        // Pairs in which neither side asks for reports are dropped before any velocities are
        // worked out.
        if (!a || !b || (!(*a)->reports && !(*b)->reports)) continue;

        ContactData data;
        data.point = gl(nearest->getPositionWorldOnA());
        // The library's normal points from the second object to the first; negated, it points from
        // first to second, matching the relative velocity of second minus first.
        data.normal = -gl(nearest->m_normalWorldOnB);
        auto velocity_at = [&](const btCollisionObject* object) {
            const btRigidBody* body = btRigidBody::upcast(object);
            if (!body) return glm::vec3(0.0f);
            return gl(body->getVelocityInLocalPoint(nearest->getPositionWorldOnA() - body->getCenterOfMassPosition()));
        };
        auto velocity_before_at = [&](const btCollisionObject* object) {
            const auto found = before.find(object);
            // Objects that had no velocity recorded use their present one. The keys are rigid
            // bodies, so past this line the upcast cannot give null.
            if (found == before.end()) return velocity_at(object);
            const btRigidBody* body = btRigidBody::upcast(object);
            const glm::vec3 arm = gl(nearest->getPositionWorldOnA() - body->getCenterOfMassPosition());
            return found->second.first + glm::cross(found->second.second, arm);
        };
        data.relative_velocity = velocity_at(manifold->getBody1()) - velocity_at(manifold->getBody0());
        glm::vec3 meeting = velocity_before_at(manifold->getBody1()) - velocity_before_at(manifold->getBody0());
        // The library may list the two objects in either order. Sorting by handle gives a pair one
        // key across sub-steps, and with the sides exchanged the normal and both velocities have
        // to change sign.
        const bool swapped = *second < *first;
        const ColliderPair pair = swapped ? ColliderPair{*second, *first} : ColliderPair{*first, *second};
        if (swapped) {
            data.normal = -data.normal;
            data.relative_velocity = -data.relative_velocity;
            meeting = -meeting;
        }
        if (nearest->getDistance() > touching_distance) {
            // The solver can brake an approach while there is still a gap, so the speed seen now
            // may be gone by the time the two touch.
            closing[pair] = meeting;
            continue;
        }
        // Several manifolds can belong to one pair; the first is kept, and `met` is filled only
        // along with it so that the two agree.
        if (now.try_emplace(pair, data).second) met[pair] = meeting;
    }
    auto closing_speed = [](const ContactData& data, const glm::vec3& relative) {
        // Positive while the two approach: with the normal (0, 1, 0) and the second moving at (0,
        // -3, 0) relative to the first, the speed is 3.
        return -glm::dot(data.normal, relative);
    };
    for (const auto& [pair, data] : now) {
        if (touching_.contains(pair)) continue;
        ContactData meeting = data;
        meeting.relative_velocity = met.at(pair);
        // Takes the faster of the two approaches: if the pair closed in at 5 in the previous
        // sub-step and at 0.2 in this one, the contact starts with the velocity of 5.
        if (auto near = closing_.find(pair);
            near != closing_.end() && closing_speed(data, near->second) > closing_speed(meeting, meeting.relative_velocity))
            meeting.relative_velocity = near->second;
        collector_.queue({meeting, pair.first, pair.second, true});
    }
    // A pair that has parted has no present data, so the end is reported with that of its last
    // touch.
    for (const auto& [pair, data] : touching_)
        if (!now.contains(pair)) collector_.queue({data, pair.first, pair.second, false});
    // Replaced after both comparisons. `closing_` thus reaches back one sub-step, and an approach
    // that led nowhere is forgotten.
    touching_ = std::move(now);
    closing_ = std::move(closing);
}

std::optional<ContactBody> BulletPhysicsWorld::side_of(ColliderHandle handle) const {
    const auto* slot = collider_slots_.get(handle);
    if (!slot) return std::nullopt;
    return (*slot)->side;
}

// Hands the collector the look-ups it needs: the side of a collider, the present data of a pair,
// and whether a handle still resolves.
void BulletPhysicsWorld::collect_contacts() {
    collector_.collect([this](ColliderHandle handle) { return side_of(handle); },
                       [this](ColliderHandle first, ColliderHandle second) -> std::optional<ContactData> {
                           if (auto found = touching_.find({first, second}); found != touching_.end())
                               return found->second;
                           // `touching_` holds a pair once, lower handle first. Asked the other
                           // way round, the point stays the same, while the normal and velocity
                           // are reversed to suit the caller's order.
                           if (auto found = touching_.find({second, first}); found != touching_.end())
                               return ContactData{found->second.point, -found->second.normal,
                                                  -found->second.relative_velocity};
                           return std::nullopt;
                       },
                       [this](ColliderHandle handle) { return collider_resolves(handle); });
}

// Dividing instead of subtracting means that damping can slow a body but not reverse it, however
// large the value. A speed of 10 with a damping of 0.5 and a step of 0.02 becomes 10 / 1.01, about
// 9.9.
void BulletPhysicsWorld::apply_damping(float dt) {
    body_slots_.for_each([&](RigidBodyHandle, std::unique_ptr<BodySlot>& slot) {
        btRigidBody& body = *slot->body;
        // Sleeping bodies are skipped along with fixed and kinematic ones, whose velocities are
        // not the solver's to slow.
        if (body.isStaticOrKinematicObject() || !body.isActive()) return;
        if (slot->linear_damping > 0.0f)
            body.setLinearVelocity(body.getLinearVelocity() / (1.0f + dt * slot->linear_damping));
        if (slot->angular_damping > 0.0f)
            body.setAngularVelocity(body.getAngularVelocity() / (1.0f + dt * slot->angular_damping));
    });
}

// Compares the library's bounds of two bodies, with a slack of 0.01 so that neighbours with a hair
// between them still count. An entry without a body touches nothing.
bool BulletPhysicsWorld::boxes_touch(const PhysicsBody& a, const PhysicsBody& b) const {
    auto box_of = [&](const PhysicsBody& entry, btVector3& lo, btVector3& hi) {
        if (const btRigidBody* body = rigid_body(entry)) {
            body->getAabb(lo, hi);
            return true;
        }
        return false;
    };
    btVector3 alo, ahi, blo, bhi;
    if (!box_of(a, alo, ahi) || !box_of(b, blo, bhi)) return false;
    const btScalar slack = 0.01f;
    return alo.x() <= bhi.x() + slack && blo.x() <= ahi.x() + slack && alo.y() <= bhi.y() + slack &&
           blo.y() <= ahi.y() + slack && alo.z() <= bhi.z() + slack && blo.z() <= ahi.z() + slack;
}

// A held or frozen body goes free when a moving body hits it fast enough.
void BulletPhysicsWorld::wake_touched_bodies(const std::map<RigidBodyHandle, float>& speeds_before) {
    // Maps the library's object to its entry, so each manifold needs only a look-up per side.
    std::map<const btCollisionObject*, std::size_t> resting;
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i].held || bodies_[i].frozen)
            if (const btRigidBody* body = rigid_body(bodies_[i])) resting[body] = i;
    if (resting.empty()) return;
    // The hits are gathered first and woken after the walk, because waking changes a body while
    // its manifolds are being read. The set keeps a body hit by several movers from being woken
    // twice.
    std::set<std::size_t> hit;
    const int count = dispatcher_->getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0) continue;
        // Either side of a manifold can be the resting one, so both are tried.
        for (int side = 0; side < 2; ++side) {
            const btCollisionObject* self = side ? manifold->getBody1() : manifold->getBody0();
            const btCollisionObject* other = side ? manifold->getBody0() : manifold->getBody1();
            auto found = resting.find(self);
            if (found == resting.end() || other->getUserIndex() != body_object) continue;
            RigidBodyHandle mover{static_cast<std::uint32_t>(other->getUserIndex2()),
                                  static_cast<std::uint32_t>(other->getUserIndex3())};
            const PhysicsBody& entry = bodies_[found->second];
            // Held bodies answer to the hit speed and frozen ones to the wake speed; a negative
            // setting counts as zero.
            const float threshold = std::max(entry.held ? settings_.hit_speed : settings_.wake_speed, 0.0f);
            auto speed = speeds_before.find(mover);
            // A body that the scene moved wakes its neighbour at any speed, since its velocity may
            // read zero. The others must have been faster than the threshold before the sub-steps.
            if (moved_bodies_.contains(mover) || (speed != speeds_before.end() && speed->second > threshold))
                hit.insert(found->second);
        }
    }
    for (std::size_t i : hit) wake_body(i);
}

// A fast body frees the frozen or held bodies it can reach within the
// frame's sub-steps before they run: met while still fixed, they would stop
// it dead instead of taking up its push.
void BulletPhysicsWorld::wake_ahead_of_movers(float simulated) {
    struct Mover {
        btRigidBody* body;
        btScalar margin;
    };
    std::vector<Mover> movers;
    const float wake_speed = std::max(settings_.wake_speed, 0.0f);
    auto consider = [&](btRigidBody* body) {
        if (!body || !body->isActive()) return;
        btVector3 lo, hi;
        body->getAabb(lo, hi);
        // Half the diagonal of the bounds serves as the lever for the spin. For bounds of 2 by 2
        // by 1 it is 1.5, so a speed of 4 with a spin of 2 counts as 7, and over 0.04 the margin
        // is 0.28 + 0.01.
        const btScalar reach = 0.5f * (hi - lo).length();
        const btScalar speed = body->getLinearVelocity().length() + body->getAngularVelocity().length() * reach;
        if (speed > wake_speed) movers.push_back({body, speed * simulated + 0.01f});
    };
    for (const auto& entry : bodies_) {
        if (entry.kind != BodyType::Dynamic || entry.held || entry.frozen) continue;
        // Bodies about to come to rest are not treated as movers, so their last small movements do
        // not wake what they lie against.
        if (entry.rest_anchor && entry.rest_time >= 0.25f) continue;
        if (settings_.settle_time > 0.0f && entry.awake_time >= settings_.settle_time) continue;
        consider(rigid_body(entry));
    }
    for (const auto& [id, entry] : node_entries_) consider(rigid_body(entry.body));
    if (movers.empty()) return;

    // Points within the margin, and whether one of them is met or approached fast enough.
    struct Reach : btCollisionWorld::ContactResultCallback {
        const btRigidBody* mover = nullptr;
        btScalar threshold = 0.0f;
        bool reached = false;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Either object can come first, so the mover's point and the direction toward the
            // resting body are chosen by this flag.
            const bool mover_first = a->getCollisionObject() == mover;
            const btVector3 on_mover = mover_first ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
            // The normal on the second object points toward the first.
            const btVector3 toward = mover_first ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
            const btVector3 velocity = mover->getVelocityInLocalPoint(on_mover - mover->getCenterOfMassPosition());
            // Already touching is enough. Across a gap the touched point must approach faster than
            // the threshold, so a mover passing by or going away frees nothing.
            if (point.getDistance() <= 0 || velocity.dot(toward) > threshold) reached = true;
            return 0;
        }
    };
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        const PhysicsBody& entry = bodies_[i];
        btRigidBody* resting = entry.held || entry.frozen ? rigid_body(entry) : nullptr;
        if (!resting) continue;
        btVector3 rlo, rhi;
        resting->getAabb(rlo, rhi);
        for (const Mover& mover : movers) {
            btVector3 lo, hi;
            mover.body->getAabb(lo, hi);
            const btVector3 grow(mover.margin, mover.margin, mover.margin);
            // A cheap test on the bounds, grown by how far the mover can get, spares most pairs
            // the exact one.
            if (!TestAabbAgainstAabb2(lo - grow, hi + grow, rlo, rhi)) continue;
            Reach reach;
            reach.mover = mover.body;
            // The same threshold that wake_touched_bodies applies after the step, so both treat a
            // held or frozen body alike.
            reach.threshold = std::max(entry.held ? settings_.hit_speed : settings_.wake_speed, 0.0f);
            // Makes the library report points across a gap as wide as the mover's reach, not just
            // those that touch.
            reach.m_closestDistanceThreshold = mover.margin;
            world_->contactPairTest(mover.body, resting, reach);
            if (!reach.reached) continue;
            chosen.push_back(i);
            break;
        }
    }
    // Woken after the search, so a body freed here does not change the test for the ones after it.
    for (std::size_t i : chosen) wake_body(i);
}
}  // namespace tavik
