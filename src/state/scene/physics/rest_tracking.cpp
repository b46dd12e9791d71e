// Rest tracking: a body that stays near one pose is frozen, so piles stop
// jittering, and gets extra damping while it comes to rest. What a moving
// body pushes on, directly or through a few bodies between, is not resting,
// however still it stands: the frame's contacts are followed outward from
// the moving bodies to find it.

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "state/scene/physics/bullet_glue.hpp"
#include "state/scene/physics/bullet_world.hpp"

namespace tavik {

using namespace physics_glue;

namespace {

// A push reaches this many contacts away from the moving body.
constexpr int push_rounds = 4;

// An awake body that moves freely passes a push on; the fixed level, fixed
// resting bodies, kinematic movers and sleeping bodies do not.
bool carries_push(const btCollisionObject& object) {
    return !object.isStaticOrKinematicObject() && object.isActive();
}

}  // namespace

struct BulletPhysicsWorld::RestContacts {
    // Bodies pushed on by a moving body this frame, within the rounds.
    std::set<const btCollisionObject*> pushed;
    // Bodies touching something that stands still: the level, a fixed body,
    // or a kinematic body the scene did not move this frame.
    std::set<const btCollisionObject*> supported;
};

BulletPhysicsWorld::RestContacts BulletPhysicsWorld::rest_contacts() const {
    RestContacts contacts;
    const float wake_speed = settings_.wake_speed;
    std::set<const btCollisionObject*> movers;
    for (const auto& entry : bodies_) {
        const btRigidBody* body = rigid_body(entry);
        if (!body) continue;
        if (moved_bodies_.contains(*entry.body)) {
            movers.insert(body);
            continue;
        }
        if (entry.kind != BodyType::Dynamic || entry.held || entry.frozen || !body->isActive()) continue;
        // A settled body may jitter above the wake speed; it pushes nothing.
        const bool settled = settings_.settle_time > 0.0f && entry.awake_time >= settings_.settle_time;
        if (!settled && body->getLinearVelocity().length() > wake_speed) movers.insert(body);
    }
    for (const auto& [id, entry] : node_entries_)
        if (const btRigidBody* body = rigid_body(entry.body))
            if (body->isActive() && body->getLinearVelocity().length() > wake_speed) movers.insert(body);

    std::map<const btCollisionObject*, std::vector<const btCollisionObject*>> links;
    auto stands_still = [&](const btCollisionObject* object) {
        if (object->isStaticObject()) return true;
        if (!object->isKinematicObject()) return false;
        if (object->getUserIndex() != body_object) return true;
        const RigidBodyHandle handle{static_cast<std::uint32_t>(object->getUserIndex2()),
                                     static_cast<std::uint32_t>(object->getUserIndex3())};
        return !moved_bodies_.contains(handle);
    };
    const int count = dispatcher_->getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        if (!has_touching_point(*manifold)) continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        if (stands_still(a)) contacts.supported.insert(b);
        if (stands_still(b)) contacts.supported.insert(a);
        if (movers.empty()) continue;
        links[a].push_back(b);
        links[b].push_back(a);
    }

    std::vector<const btCollisionObject*> frontier(movers.begin(), movers.end());
    std::set<const btCollisionObject*> expanded = movers;
    for (int round = 0; round < push_rounds && !frontier.empty(); ++round) {
        std::vector<const btCollisionObject*> next;
        for (const btCollisionObject* object : frontier) {
            auto found = links.find(object);
            if (found == links.end()) continue;
            for (const btCollisionObject* other : found->second) {
                if (!carries_push(*other)) continue;
                contacts.pushed.insert(other);
                if (expanded.insert(other).second) next.push_back(other);
            }
        }
        frontier = std::move(next);
    }
    return contacts;
}

void BulletPhysicsWorld::track_rest(float simulated) {
    const float settle_time = settings_.settle_time;
    const RestContacts contacts = rest_contacts();
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        PhysicsBody& entry = bodies_[i];
        if (entry.kind != BodyType::Dynamic || entry.held || entry.frozen) continue;
        btRigidBody* body = rigid_body(entry);
        if (!body) continue;
        auto set_settle_damping = [&](bool on) {
            if (entry.settle_damping == on) return;
            entry.settle_damping = on;
            float extra = on ? std::max(settings_.settle_damping, 0.0f) : 0.0f;
            set_damping(**body_slots_.get(*entry.body), entry.linear_damping + extra, entry.angular_damping + extra);
        };
        if (!body->isActive() || contacts.pushed.contains(body)) {
            entry.rest_anchor.reset();
            entry.awake_time = 0.0f;
            set_settle_damping(false);
            continue;
        }
        entry.awake_time += simulated;
        const bool settled = settle_time > 0.0f && entry.awake_time >= settle_time;
        const bool fast = !settled && body->getLinearVelocity().length() > settings_.wake_speed;
        const BodyPose now = pose_of((*body_slots_.get(*entry.body))->origin());
        bool at_rest = false;
        if (!fast && entry.rest_anchor) {
            glm::quat turn = glm::inverse(entry.rest_anchor->rotation) * now.rotation;
            float angle = 2.0f * std::asin(std::min(glm::length(glm::vec3(turn.x, turn.y, turn.z)), 1.0f));
            at_rest = (settled || angle <= 0.2f) &&
                      glm::distance(now.translation, entry.rest_anchor->translation) <= (settled ? 0.2f : 0.1f);
        }
        if (at_rest) {
            entry.rest_time += simulated;
        } else {
            entry.rest_anchor = now;
            entry.rest_time = 0.0f;
        }
        // A settled body that rocks or creeps on something standing still
        // freezes soon; without such a support it may be drifting in the air.
        const bool settled_on_support = settled && entry.rest_time >= 0.5f && contacts.supported.contains(body);
        if (settings_.freeze_resting && (entry.rest_time >= 3.0f || settled_on_support ||
                                         (*body_slots_.get(*entry.body))->still_time >= settings_.freeze_after)) {
            set_settle_damping(false);
            freeze_entry(i);
            continue;
        }
        set_settle_damping(entry.rest_time >= 0.3f && settings_.settle_damping > 0.0f);
    }
}

}  // namespace tavik
