#pragma once
// The ground one vehicle's wheel rays can hit in a sub-step. The broadphase
// is asked once for the bodies under the whole car; each wheel's ray then
// goes straight to those whose bounds its own box touches. A static triangle
// mesh (a level) is searched with the ray's box and every triangle in it is
// tested exactly: the tree's own ray walk pays a ray-box test at each node it
// enters, which gains nothing on a ray as short as a suspension's. A convex
// part of another body (a car's hull or wheel ball) is cast only when the ray
// crosses the part's own box, turned with it.

#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace tavik {

// Nearest hit along a wheel's ray that is not its own chassis and not a sensor.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* chassis)
        : ClosestRayResultCallback(from, to), chassis(chassis) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == chassis || (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* chassis;
};

class WheelRayGround {
public:
    // The bodies whose broadphase bounds overlap the box from `low` to
    // `high` and that `filter` would test.
    void gather(btCollisionWorld& world, const btVector3& low, const btVector3& high,
                const btCollisionWorld::RayResultCallback& filter);
    // The ray from `from` to `to` against the gathered bodies; `result`
    // keeps the hits as the world's ray test would hand them over.
    void cast(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result) const;
    std::size_t size() const { return bodies_.size(); }

private:
    struct Body {
        const btCollisionObject* object;
        btVector3 low;
        btVector3 high;
    };
    std::vector<Body> bodies_;
};

}  // namespace tavik
