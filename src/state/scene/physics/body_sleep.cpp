// Sleeping by the world's own clock. The library puts a body to sleep once
// it has been still for one process-wide time; the world keeps that clock
// from ever running out and lets a body go to sleep itself, after its own
// scene's time until sleep. The library then sleeps an island once every
// body in it is ready to.
//
// After each look the library's clock is set below zero: waking a body sets
// it back to zero, so a body woken since (by a command, a teleport or its
// island) starts its still time over, as the library's own clock would.

#include <algorithm>

#include "state/scene/physics/bullet_glue.hpp"
#include "state/scene/physics/bullet_world.hpp"

namespace tavik {

namespace {

constexpr btScalar unwoken = -1.0f;

}  // namespace

void BulletPhysicsWorld::track_sleep(float dt) {
    const float after = std::max(settings_.time_until_sleep, 0.0f);
    // A resting body freezes rather than falls asleep: it may sleep only a
    // step after freezing would have taken it.
    const float resting_after = settings_.freeze_resting ? std::max(after, settings_.freeze_after + dt) : after;
    auto track = [&](RigidBodyHandle handle, float sleep_after) {
        auto* found = body_slots_.get(handle);
        if (!found) return;
        BodySlot& slot = **found;
        btRigidBody& body = *slot.body;
        const int state = body.getActivationState();
        if (body.isStaticOrKinematicObject() || state == ISLAND_SLEEPING || state == DISABLE_DEACTIVATION) {
            slot.still_time = 0.0f;
            return;
        }
        const btScalar linear = body.getLinearSleepingThreshold(), angular = body.getAngularSleepingThreshold();
        const bool still = body.getLinearVelocity().length2() < linear * linear &&
                           body.getAngularVelocity().length2() < angular * angular;
        const bool woken = body.getDeactivationTime() >= 0.0f;
        slot.still_time = still ? (woken ? 0.0f : slot.still_time) + dt : 0.0f;
        body.setDeactivationTime(unwoken);
        if (still && slot.still_time >= sleep_after && state == ACTIVE_TAG) body.setActivationState(WANTS_DEACTIVATION);
    };
    for (const auto& entry : bodies_)
        if (entry.kind == BodyType::Dynamic && entry.body) track(*entry.body, resting_after);
    for (const auto& [id, entry] : node_entries_) track(entry.body, after);
}

}  // namespace tavik
