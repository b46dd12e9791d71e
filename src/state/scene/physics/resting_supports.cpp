// Frozen bodies and what they rest on: a frozen body is fixed, so nothing
// the library does lets it fall once its support has gone or moved away
// below the speed that would wake it. The world keeps, for each frozen body,
// the bodies it touched when it froze, and frees it when one of them goes or
// no longer touches it after moving.

#include <algorithm>

#include "state/scene/physics/bullet_glue.hpp"
#include "state/scene/physics/bullet_world.hpp"

namespace tavik {

using namespace physics_glue;

namespace {

// A support that moved or turned less than this still carries what froze on it.
constexpr float support_still = 0.01f;

bool touching(const btCollisionDispatcher& dispatcher, const btCollisionObject* a, const btCollisionObject* b) {
    const int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const bool pair = (manifold->getBody0() == a && manifold->getBody1() == b) ||
                          (manifold->getBody0() == b && manifold->getBody1() == a);
        if (pair && has_touching_point(*manifold)) return true;
    }
    return false;
}

}  // namespace

std::vector<const btCollisionObject*> BulletPhysicsWorld::library_objects(const PhysicsBody& entry) const {
    if (entry.body) {
        if (btRigidBody* body = rigid_body(entry)) return {body};
        return {};
    }
    std::vector<const btCollisionObject*> objects;
    for (const auto& collider : entry.colliders)
        if (const auto* slot = collider_slots_.get(collider.handle); slot && (*slot)->object)
            objects.push_back((*slot)->object.get());
    return objects;
}

void BulletPhysicsWorld::freeze_entry(std::size_t index) {
    PhysicsBody& entry = bodies_[index];
    std::erase_if(resting_supports_, [&](const RestingSupport& r) { return r.frozen == index; });
    // The contacts go with the body when it is made fixed: read them first.
    if (const btRigidBody* body = rigid_body(entry)) {
        std::map<const btCollisionObject*, std::size_t> owners;
        for (std::size_t j = 0; j < bodies_.size(); ++j)
            if (j != index)
                for (const btCollisionObject* object : library_objects(bodies_[j])) owners[object] = j;
        std::set<std::size_t> supports;
        const int count = dispatcher_->getNumManifolds();
        for (int m = 0; m < count; ++m) {
            const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
            const btCollisionObject* other = manifold->getBody0() == body   ? manifold->getBody1()
                                             : manifold->getBody1() == body ? manifold->getBody0()
                                                                            : nullptr;
            auto owner = other ? owners.find(other) : owners.end();
            if (owner != owners.end() && has_touching_point(*manifold)) supports.insert(owner->second);
        }
        for (std::size_t j : supports) {
            RestingSupport record{index, j, std::nullopt};
            if (const auto* slot = bodies_[j].body ? body_slots_.get(*bodies_[j].body) : nullptr)
                record.support_pose = pose_of((*slot)->origin());
            resting_supports_.push_back(record);
        }
    }
    set_fixed(entry, true);
    entry.frozen = true;
    entry.snapshot.reset();
}

void BulletPhysicsWorld::unfreeze_entry(PhysicsBody& entry) {
    if (!entry.frozen) return;
    set_fixed(entry, false);
    entry.frozen = false;
    entry.rest_time = 0.0f;
    entry.awake_time = 0.0f;
    entry.rest_anchor.reset();
}

void BulletPhysicsWorld::check_resting_supports() {
    std::vector<std::size_t> freed;
    std::erase_if(resting_supports_, [&](const RestingSupport& r) {
        if (!bodies_[r.frozen].frozen) return true;
        const PhysicsBody& support = bodies_[r.support];
        const bool settled = settings_.settle_time > 0.0f && support.awake_time >= settings_.settle_time;
        const btRigidBody* body = rigid_body(support);
        if (!body || !r.support_pose || support.frozen || support.held || settled) return false;
        const BodyPose now = pose_of((*body_slots_.get(*support.body))->origin());
        const glm::quat turn = glm::inverse(r.support_pose->rotation) * now.rotation;
        const float angle = 2.0f * std::asin(std::min(glm::length(glm::vec3(turn.x, turn.y, turn.z)), 1.0f));
        const bool moved = angle > support_still || glm::distance(now.translation, r.support_pose->translation) > support_still;
        if (!moved) return false;
        for (const btCollisionObject* object : library_objects(bodies_[r.frozen]))
            if (touching(*dispatcher_, object, body)) return false;
        freed.push_back(r.frozen);
        return true;
    });
    for (std::size_t i : freed) unfreeze_entry(bodies_[i]);
}

void BulletPhysicsWorld::release_resting_on(std::size_t index) {
    std::vector<std::size_t> freed;
    std::erase_if(resting_supports_, [&](const RestingSupport& r) {
        if (r.support == index && r.frozen != index) freed.push_back(r.frozen);
        return r.support == index || r.frozen == index;
    });
    for (std::size_t i : freed) unfreeze_entry(bodies_[i]);
    for (auto& r : resting_supports_) {
        if (r.frozen > index) --r.frozen;
        if (r.support > index) --r.support;
    }
}

}  // namespace tavik
