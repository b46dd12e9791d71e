/*
 * Corrects Bullet's contact points after the narrow phase has filled the manifolds and before the
 * solver reads them. The world override runs the base step, then walks the manifolds; for each
 * point it first drops hits on the back of one-sided meshes, then smooths the normal at inner
 * edges, then applies belt motion. That order matters because the belt step works in the plane of
 * the final normal. The exported front tests use the same triangle lookup and facing test as the
 * pass, so both judge a triangle alike. A flag carried from step to step tells when old belt data
 * still needs clearing.
 */
#include "state/scene/physics/contact_adjust.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace tavik {

namespace {

using Corners = std::array<btVector3, 3>;

// Triangle `index` of part `part` of the mesh, in the mesh's own frame; none
// when the contact names a triangle the mesh does not have.
std::optional<Corners> triangle_of(const btStridingMeshInterface* storage, int part, int index) {
    // These cases are refused before the lock is taken, so this return has nothing to unlock.
    if (!storage || part < 0 || part >= storage->getNumSubParts() || index < 0) return std::nullopt;
    const unsigned char* vertex_base = nullptr;
    const unsigned char* index_base = nullptr;
    int vertex_count = 0, vertex_stride = 0, index_stride = 0, face_count = 0;
    PHY_ScalarType vertex_type = PHY_FLOAT, index_type = PHY_INTEGER;
    storage->getLockedReadOnlyVertexIndexBase(&vertex_base, vertex_count, vertex_type, vertex_stride, &index_base,
                                              index_stride, face_count, index_type, part);
    std::optional<Corners> corners;
    if (index < face_count) {
        // Strides are in bytes: triangle 5 with an index stride of 12 starts 60 bytes in. The
        // factors are widened first so that the product is not formed in int.
        const unsigned char* face =
            index_base + static_cast<std::size_t>(index) * static_cast<std::size_t>(index_stride);
        Corners found;
        bool whole = true;
        for (int k = 0; k < 3 && whole; ++k) {
            unsigned vertex = index_type == PHY_SHORT   ? reinterpret_cast<const unsigned short*>(face)[k]
                              : index_type == PHY_UCHAR ? face[k]
                                                        : reinterpret_cast<const unsigned*>(face)[k];
            // With 8 vertices, indices 0 to 7 pass. One bad index discards the whole triangle, and
            // the loop breaks instead of returning so that the unlock below is still reached.
            if (vertex >= static_cast<unsigned>(vertex_count)) {
                whole = false;
                break;
            }
            const unsigned char* at =
                vertex_base + static_cast<std::size_t>(vertex) * static_cast<std::size_t>(vertex_stride);
            if (vertex_type == PHY_DOUBLE) {
                const auto* d = reinterpret_cast<const double*>(at);
                found[k] = btVector3(btScalar(d[0]), btScalar(d[1]), btScalar(d[2]));
            } else {
                const auto* f = reinterpret_cast<const float*>(at);
                found[k] = btVector3(f[0], f[1], f[2]);
            }
            // The stored vertices are unscaled; without this the corners would not match the shape
            // Bullet collides with.
            found[k] *= storage->getScaling();
        }
        if (whole) corners = found;
    }
    storage->unLockReadOnlyVertexBase(part);
    return corners;
}

// The library's edge correction, which takes the mesh as the point's second
// side: a point with the mesh first is turned for it and back.
void smooth_edge(btManifoldPoint& point, int mesh_side, const btCollisionObject& mesh, const btCollisionObject& other,
                 const Corners& corners, int part, int index) {
    // Bullet wants a single triangle as the mesh side's shape and reaches the mesh and its edge
    // data through the collision object, so the wrapper pairs this temporary triangle with the
    // real object.
    btTriangleShape triangle(corners[0], corners[1], corners[2]);
    btCollisionObjectWrapper mesh_side_wrap(nullptr, &triangle, &mesh, mesh.getWorldTransform(), part, index);
    btCollisionObjectWrapper other_wrap(nullptr, other.getCollisionShape(), &other, other.getWorldTransform(), -1, -1);
    if (mesh_side == 1) {
        btAdjustInternalEdgeContacts(point, &mesh_side_wrap, &other_wrap, part, index);
        return;
    }
    // Turning a point exchanges its world positions and negates the normal, which runs from B to
    // A. The distance reads the same from both sides and stays as it is.
    btManifoldPoint turned = point;
    turned.m_localPointB = point.m_localPointA;
    turned.m_positionWorldOnA = point.m_positionWorldOnB;
    turned.m_positionWorldOnB = point.m_positionWorldOnA;
    turned.m_normalWorldOnB = -point.m_normalWorldOnB;
    btAdjustInternalEdgeContacts(turned, &mesh_side_wrap, &other_wrap, part, index);
    // Only what the correction may change is copied back, under A's names; the rest of the point,
    // such as its accumulated impulses, keeps its values.
    point.m_normalWorldOnB = -turned.m_normalWorldOnB;
    point.m_positionWorldOnA = turned.m_positionWorldOnB;
    point.m_localPointA = turned.m_localPointB;
}

// Linear velocity plus the part due to spin, in world axes. An object that is no rigid body counts
// as at rest.
btVector3 velocity_at(const btCollisionObject& object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(&object);
    if (!body) return {0, 0, 0};
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// Removes the part along `normal`, which must have unit length: (2, 3, 0) with normal (0, 1, 0)
// gives (2, 0, 0).
btVector3 along_surface(const btVector3& v, const btVector3& normal) { return v - normal * normal.dot(v); }

// Friction holds the point to the relative speed the belts ask for: along the
// slip against the belt, so that friction opposes the slip as on any surface.
// Answers whether the point moves with a belt.
bool carry_on_belts(btManifoldPoint& point, const btCollisionObject& a, const btCollisionObject& b,
                    const glm::vec3& surface_a, const glm::vec3& surface_b) {
    const btVector3 normal = point.m_normalWorldOnB;
    // A's points move against B's as B's surface moves against A's.
    const btVector3 wanted = along_surface(bt(surface_b) - bt(surface_a), normal);
    // The length is squared, so the limit is a speed of 1e-5. Two surfaces moving alike cancel out
    // here and leave the point to ordinary friction.
    if (wanted.length2() < 1e-10f) return false;
    const btVector3 relative = along_surface(velocity_at(a, point.m_positionWorldOnA) -
                                                 velocity_at(b, point.m_positionWorldOnB),
                                             normal);
    const btVector3 slip = relative - wanted;
    // Slip under a tenth of the wanted speed (0.01 when squared) has no steady direction and could
    // not be normalized at zero, so the belt's own direction is used instead.
    const btVector3 direction = slip.length2() > 0.01f * wanted.length2() ? slip.normalized() : wanted.normalized();
    point.m_lateralFrictionDir1 = direction;
    point.m_lateralFrictionDir2 = normal.cross(direction);
    // A box at rest on a belt B moving at (2, 0, 0) has slip (-2, 0, 0), so the direction is (-1,
    // 0, 0) and the motion -2: friction pulls the box toward +x until it moves with the belt.
    point.m_contactMotion1 = direction.dot(wanted);
    point.m_contactMotion2 = 0.0f;
    point.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
    return true;
}

const btBvhTriangleMeshShape* static_mesh(const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return nullptr;
    return static_cast<const btBvhTriangleMeshShape*>(shape);
}

// The corner order decides the front: (0,0,0), (0,0,1), (1,0,0) faces +y. Only the sign counts, so
// the cross product is not normalized; a direction lying in the triangle's plane counts as not in
// front.
bool faces(const btMatrix3x3& mesh_basis, const Corners& c, const btVector3& toward_other) {
    const btVector3 front = mesh_basis * (c[1] - c[0]).cross(c[2] - c[0]);
    return front.dot(toward_other) > 0.0f;
}

}  // namespace

bool on_mesh_front(const btCollisionObject& mesh, int part, int index, const btVector3& toward_other) {
    const btBvhTriangleMeshShape* shape = static_mesh(mesh);
    const std::optional<Corners> corners = shape ? triangle_of(shape->getMeshInterface(), part, index) : std::nullopt;
    return !corners || faces(mesh.getWorldTransform().getBasis(), *corners, toward_other);
}

bool on_moving_mesh_front(const btGImpactMeshShape& mesh, const btTransform& frame, int part, int index,
                          const btVector3& toward_other) {
    const std::optional<Corners> corners = triangle_of(mesh.getMeshInterface(), part, index);
    return !corners || faces(frame.getBasis(), *corners, toward_other);
}

// The pointers go on to the base, which does not take ownership of them, so they must outlive the
// world. Both functions in `surfaces` must be set, since calling an empty std::function throws.
ContactAdjustingWorld::ContactAdjustingWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                             btConstraintSolver* solver, btCollisionConfiguration* configuration,
                                             ContactSurfaces surfaces)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), surfaces_(std::move(surfaces)) {
    // The solver takes a point's friction direction and motion as given only
    // with this on; the points we leave alone it still works out itself.
    getSolverInfo().m_solverMode |= SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
}

void ContactAdjustingWorld::performDiscreteCollisionDetection() {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    const bool moving = surfaces_.any_moving();
    btDispatcher* dispatcher = getDispatcher();
    // Read before the reset, because adjust sets the flag again for each belt point it finds. When
    // the belts stop, this gives one more belt pass, which clears the points they had set.
    const bool clearing = belts_set_;
    belts_set_ = false;
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
        adjust(*dispatcher->getManifoldByIndexInternal(m), moving || clearing);
}

void ContactAdjustingWorld::adjust(btPersistentManifold& manifold, bool belts) {
    if (manifold.getNumContacts() == 0) return;
    const std::array<const btCollisionObject*, 2> objects{manifold.getBody0(), manifold.getBody1()};
    std::array<const btBvhTriangleMeshShape*, 2> meshes{};
    std::array<bool, 2> one_sided{};
    bool any_mesh = false;
    for (int s = 0; s < 2; ++s) {
        const btBvhTriangleMeshShape* mesh = static_mesh(*objects[s]);
        if (!mesh) continue;
        one_sided[s] = surfaces_.surface_of(*objects[s], -1).one_sided;
        // A two-sided mesh without edge data needs no work of its own, so it stays out of
        // `meshes`, and a manifold with nothing else to do is left early.
        if (!one_sided[s] && !mesh->getTriangleInfoMap()) continue;
        meshes[s] = mesh;
        any_mesh = true;
    }
    if (!any_mesh && !belts) return;

    // Runs from the last point down because removal moves the last point into the freed slot.
    // Dropping point 1 of 4 moves point 3 there, and that one has already been handled.
    for (int p = manifold.getNumContacts(); p-- > 0;) {
        btManifoldPoint& point = manifold.getContactPoint(p);
        bool dropped = false;
        for (int s = 0; s < 2 && !dropped; ++s) {
            if (!meshes[s]) continue;
            const int part = s == 0 ? point.m_partId0 : point.m_partId1;
            const int index = s == 0 ? point.m_index0 : point.m_index1;
            const std::optional<Corners> corners = triangle_of(meshes[s]->getMeshInterface(), part, index);
            if (!corners) continue;
            if (one_sided[s]) {
                // The normal points from the second side toward the first.
                const btVector3 toward_other = s == 1 ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
                if (!faces(objects[s]->getWorldTransform().getBasis(), *corners, toward_other)) {
                    manifold.removeContactPoint(p);
                    dropped = true;
                    continue;
                }
            }
            // Comes after the front test, so that test sees the normal as the narrow phase made
            // it, for this side's mesh at least when the other side has not been smoothed first.
            if (meshes[s]->getTriangleInfoMap())
                smooth_edge(point, s, *objects[s], *objects[1 - s], *corners, part, index);
        }
        if (dropped || !belts) continue;
        const ContactSurface a = surfaces_.surface_of(*objects[0], point.m_index0);
        const ContactSurface b = surfaces_.surface_of(*objects[1], point.m_index1);
        if (carry_on_belts(point, *objects[0], *objects[1], a.velocity, b.velocity)) {
            belts_set_ = true;
        } else if (point.m_contactPointFlags & BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED) {
            // Left over from a belt that has gone: the solver takes over again.
            point.m_contactPointFlags &= ~BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
            point.m_contactMotion1 = point.m_contactMotion2 = 0.0f;
        }
    }
}

}  // namespace tavik
