#pragma once
// Which part of a body a ray or a sweep met. The library names the innermost
// shape it hit (a child of a placed part, a triangle of a moving mesh), not
// the body's own child, so the hit is tried again on each of the body's
// children and the one met where the whole body was met is taken.

#include <LinearMath/btScalar.h>

class btCollisionObject;
class btConvexShape;
class btTransform;
class btVector3;

namespace tavik {

// The child of the object's compound that the ray from `from` to `to` meets
// at `fraction` of its way; -1 for an object whose shape is no compound.
int body_part_on_ray(const btCollisionObject& object, const btVector3& from, const btVector3& to, btScalar fraction);

// The same for `shape` swept from `from` to `to`, counting only surfaces the
// shape moves into.
int body_part_on_sweep(const btCollisionObject& object, const btConvexShape& shape, const btTransform& from,
                       const btTransform& to, btScalar fraction);

}  // namespace tavik
