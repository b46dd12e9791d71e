#pragma once
// The library world with our own pass over the contacts between the narrow
// phase and the solver: contacts on the inner edges of smoothed level meshes
// become face contacts, contacts on the back of one-sided level meshes are
// dropped (a moving body's are dropped as they are made, body_part_contacts),
// and moving surfaces (conveyor belts) carry what lies on them. The pass runs
// inside the world's own collision step, so nothing process-wide is involved.

#include <functional>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <glm/vec3.hpp>

class btCollisionObject;
class btGImpactMeshShape;
class btPersistentManifold;

namespace tavik {

// What the world tells of one side of a contact.
struct ContactSurface {
    bool one_sided = false;        // its triangle meshes collide from the front only
    glm::vec3 velocity{0.0f};      // the surface slides along itself at this speed, as a belt does
};

struct ContactSurfaces {
    // Whether any surface moves this step; without one the walk skips belts.
    std::function<bool()> any_moving;
    // The side's object and, for a compound, the child the contact is on.
    std::function<ContactSurface(const btCollisionObject& object, int child_index)> surface_of;
};

// Whether a contact on triangle `index` of part `part` of a static triangle mesh
// lies on that triangle's front, `toward_other` pointing from the mesh to the
// other side; true when the object is no such mesh or has no such triangle.
bool on_mesh_front(const btCollisionObject& mesh, int part, int index, const btVector3& toward_other);

// The same for a moving body's mesh placed at `frame` in the world.
bool on_moving_mesh_front(const btGImpactMeshShape& mesh, const btTransform& frame, int part, int index,
                          const btVector3& toward_other);

class ContactAdjustingWorld final : public btDiscreteDynamicsWorld {
public:
    ContactAdjustingWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                          btConstraintSolver* solver, btCollisionConfiguration* configuration,
                          ContactSurfaces surfaces);

    void performDiscreteCollisionDetection() override;

private:
    void adjust(btPersistentManifold& manifold, bool moving);

    ContactSurfaces surfaces_;
    // Points given a belt's motion last step, cleared when no belt holds them any more.
    bool belts_set_ = false;
};

}  // namespace tavik
