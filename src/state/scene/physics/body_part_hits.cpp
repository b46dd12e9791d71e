/*
 * Finds the body's own child behind a hit by repeating the query on the children one at a time and
 * comparing fractions with the one already known for the whole body. The ray and sweep entry
 * points differ just in the query they pass to the shared search. Both must be given the same end
 * points as the first query, since a fraction means nothing on another path.
 */
#include "state/scene/physics/body_part_hits.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include <btBulletCollisionCommon.h>

namespace tavik {

namespace {

// The child whose own nearest hit (from `hit_on`) lies nearest `fraction`.
template <typename HitOn>
int nearest_child(const btCollisionObject& object, btScalar fraction, const HitOn& hit_on) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape || !shape->isCompound()) return -1;
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    // One child gives 0 without a query, and an empty compound gives -1.
    if (compound.getNumChildShapes() <= 1) return compound.getNumChildShapes() - 1;
    // Child 0 stands as the answer when no child reports a hit, so a compound with several
    // children does not give -1.
    int best = 0;
    btScalar best_gap = BT_LARGE_FLOAT;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btTransform at = object.getWorldTransform() * compound.getChildTransform(i);
        btCollisionObjectWrapper child(nullptr, compound.getChildShape(i), &object, at, -1, i);
        const std::optional<btScalar> hit = hit_on(child);
        if (!hit) continue;
        const btScalar gap = std::abs(*hit - fraction);
        // With a known fraction of 0.50, children hit at 0.20 and 0.49 have gaps of 0.30 and 0.01,
        // so the second wins though the first is nearer the start. On a tie the lower index stays.
        if (gap < best_gap) best_gap = gap, best = i;
    }
    return best;
}

// Keeps the nearest hit whose surface faces the motion. A shape moving along (0, -1, 0) onto a
// floor with normal (0, 1, 0) gives a dot product of -1 and counts; a surface it leaves or slides
// along gives zero or more and is passed over.
struct FacingSweep final : btCollisionWorld::ConvexResultCallback {
    btVector3 direction;
    explicit FacingSweep(const btVector3& direction) : direction(direction) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normal_in_world) override {
        const btVector3 normal = normal_in_world ? result.m_hitNormalLocal
                                                 : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                       result.m_hitNormalLocal;
        // The stored fraction is left alone, so a sweep that meets nothing but such surfaces still
        // reports no hit.
        if (normal.dot(direction) >= 0.0f) return 1.0f;
        m_closestHitFraction = std::min(m_closestHitFraction, result.m_hitFraction);
        return m_closestHitFraction;
    }
};

}  // namespace

int body_part_on_ray(const btCollisionObject& object, const btVector3& from, const btVector3& to, btScalar fraction) {
    const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    return nearest_child(object, fraction, [&](const btCollisionObjectWrapper& child) -> std::optional<btScalar> {
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        btCollisionWorld::rayTestSingleInternal(start, end, &child, hit);
        if (!hit.hasHit()) return std::nullopt;
        return hit.m_closestHitFraction;
    });
}

int body_part_on_sweep(const btCollisionObject& object, const btConvexShape& shape, const btTransform& from,
                       const btTransform& to, btScalar fraction) {
    return nearest_child(object, fraction, [&](const btCollisionObjectWrapper& child) -> std::optional<btScalar> {
        FacingSweep hit(to.getOrigin() - from.getOrigin());
        btCollisionWorld::objectQuerySingleInternal(&shape, from, to, &child, hit, 0.0f);
        if (!hit.hasHit()) return std::nullopt;
        return hit.m_closestHitFraction;
    });
}

}  // namespace tavik
