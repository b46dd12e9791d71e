#include "state/scene/physics/vehicle_part_pairs.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace tavik {

namespace {

// A shape's own user index, -1 when nobody set it: the parts of a vehicle
// carry these.
constexpr int chassis_mark = 1;
constexpr int bumper_mark = 2;

bool of_a_vehicle(int mark) { return mark == chassis_mark || mark == bumper_mark; }

}  // namespace

void mark_vehicle_part(btCollisionShape& shape, VehiclePart part) {
    shape.setUserIndex(part == VehiclePart::Bumper ? bumper_mark : chassis_mark);
}

bool vehicle_parts_meet(const btCollisionShape* a, const btCollisionShape* b) {
    const int first = a->getUserIndex(), second = b->getUserIndex();
    return !((first == bumper_mark && of_a_vehicle(second)) || (second == bumper_mark && of_a_vehicle(first)));
}

void use_vehicle_part_pairs() { gCompoundCompoundChildShapePairCallback = vehicle_parts_meet; }

}  // namespace tavik
