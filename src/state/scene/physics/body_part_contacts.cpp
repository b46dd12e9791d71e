#include "state/scene/physics/body_part_contacts.hpp"

#include <utility>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>

#include "state/scene/physics/level_mesh_shape.hpp"

namespace tavik {

namespace {

// The wrapper one below the object's own: each compound level wraps its
// child around its own wrapper. Null when `wrap` is the object's own or the
// chain does not end at the object's shape.
const btCollisionObjectWrapper* body_child(const btCollisionObjectWrapper& wrap) {
    const btCollisionObjectWrapper* child = nullptr;
    const btCollisionObjectWrapper* at = &wrap;
    while (at->m_parent) {
        child = at;
        at = at->m_parent;
    }
    const btCollisionShape* own = at->m_collisionObject ? at->m_collisionObject->getCollisionShape() : nullptr;
    if (!child || at->m_shape != own || !own->isCompound()) return nullptr;
    return child;
}

class BodyPartDispatcher final : public btCollisionDispatcher {
public:
    BodyPartDispatcher(btCollisionConfiguration* configuration, ContactSurfaces surfaces);

    const ContactSurfaces surfaces;
};

// Whether the point lies on the back of a triangle of a one-sided moving mesh
// on side `wrap`, `toward_other` pointing from that side to the other.
bool behind_moving_mesh(const BodyPartDispatcher& dispatcher, const btCollisionObjectWrapper& wrap, int part,
                        int triangle, const btVector3& toward_other) {
    const btCollisionObjectWrapper* child = body_child(wrap);
    if (!child || child->m_shape->getShapeType() != GIMPACT_SHAPE_PROXYTYPE) return false;
    if (!dispatcher.surfaces.surface_of(*wrap.m_collisionObject, child->m_index).one_sided) return false;
    return !on_moving_mesh_front(*static_cast<const btGImpactMeshShape*>(child->m_shape), child->m_worldTransform, part,
                                 triangle, toward_other);
}

// Each point takes the body-level identifiers of both sides; the library's
// own stay as they were for the points that follow.
class BodyPartResult final : public btManifoldResult {
public:
    BodyPartResult(const BodyPartDispatcher& dispatcher, const btCollisionObjectWrapper* a,
                   const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b), dispatcher_(dispatcher) {}

    void addContactPoint(const btVector3& normal_on_b, const btVector3& point, btScalar depth) override {
        // The normal points from the second side toward the first.
        if (behind_moving_mesh(dispatcher_, *m_body0Wrap, m_partId0, m_index0, -normal_on_b) ||
            behind_moving_mesh(dispatcher_, *m_body1Wrap, m_partId1, m_index1, normal_on_b))
            return;
        const int part0 = m_partId0, index0 = m_index0, part1 = m_partId1, index1 = m_index1;
        if (const btCollisionObjectWrapper* child = body_child(*m_body0Wrap)) m_partId0 = -1, m_index0 = child->m_index;
        if (const btCollisionObjectWrapper* child = body_child(*m_body1Wrap)) m_partId1 = -1, m_index1 = child->m_index;
        btManifoldResult::addContactPoint(normal_on_b, point, depth);
        m_partId0 = part0, m_index0 = index0, m_partId1 = part1, m_index1 = index1;
    }

private:
    const BodyPartDispatcher& dispatcher_;
};

// The library's own pair callback with the result above.
void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!dispatcher.needsCollision(a, b)) return;
    btCollisionObjectWrapper wrap_a(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wrap_b(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
    if (!pair.m_algorithm)
        pair.m_algorithm = dispatcher.findAlgorithm(&wrap_a, &wrap_b, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    BodyPartResult result(static_cast<const BodyPartDispatcher&>(dispatcher), &wrap_a, &wrap_b);
    if (info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE) {
        // A car riding over the road: its parts are clear of the level's triangles.
        const btScalar closest = result.m_closestPointDistanceThreshold;
        if (clear_of_level_mesh(*a, *b, *pair.m_algorithm, closest) ||
            clear_of_level_mesh(*b, *a, *pair.m_algorithm, closest))
            return;
        pair.m_algorithm->processCollision(&wrap_a, &wrap_b, info, &result);
        return;
    }
    const btScalar impact = pair.m_algorithm->calculateTimeOfImpact(a, b, info, &result);
    if (info.m_timeOfImpact > impact) info.m_timeOfImpact = impact;
}

BodyPartDispatcher::BodyPartDispatcher(btCollisionConfiguration* configuration, ContactSurfaces surfaces)
    : btCollisionDispatcher(configuration), surfaces(std::move(surfaces)) {
    setNearCallback(near_callback);
}

}  // namespace

int body_part_index(const btCollisionObjectWrapper& wrap, int index) {
    const btCollisionObjectWrapper* child = body_child(wrap);
    return child ? child->m_index : index;
}

std::unique_ptr<btCollisionDispatcher> body_part_dispatcher(btCollisionConfiguration* configuration,
                                                            ContactSurfaces surfaces) {
    return std::make_unique<BodyPartDispatcher>(configuration, std::move(surfaces));
}

}  // namespace tavik
