#pragma once
// Contact points on a body name the body's own part. A body is one compound
// of its colliders' shapes, and a collider's shape may itself be a compound
// (a placed box, sphere or capsule, a decomposition) or a moving triangle
// mesh. The library writes the innermost shape's index into a contact point,
// which would name a part of a part; the world's collision pass writes the
// index of the body's child instead, so a point maps to its collider. A
// point on the back of a one-sided moving mesh is left out right there, while
// its triangle is still known.

#include <memory>

#include "state/scene/physics/contact_adjust.hpp"

class btCollisionConfiguration;
class btCollisionDispatcher;
struct btCollisionObjectWrapper;

namespace tavik {

// The index of the body's child that `wrap` lies in, when the object's own
// shape is a compound; `index` itself for any other object (a level mesh
// keeps its triangle index).
int body_part_index(const btCollisionObjectWrapper& wrap, int index);

// A dispatcher whose contact points name body children, asking `surfaces`
// which of them are one-sided.
std::unique_ptr<btCollisionDispatcher> body_part_dispatcher(btCollisionConfiguration* configuration,
                                                            ContactSurfaces surfaces);

}  // namespace tavik
