#pragma once
// Which parts of two vehicles meet. A vehicle's body is its chassis parts and
// its wheel bumpers, balls that slide it up over curbs and ramps its wheel
// rays have not reached yet. Against another vehicle only the chassis parts
// meet: the balls are for the level, and the other car's chassis stops this
// one as well as its balls would, in a fraction of the tests.

class btCollisionShape;

namespace tavik {

enum class VehiclePart { Chassis, Bumper };

// Marks `shape` as a part of a vehicle's body.
void mark_vehicle_part(btCollisionShape& shape, VehiclePart part);

// Whether two children of compound bodies are tested against each other:
// all but a bumper against a part of a vehicle.
bool vehicle_parts_meet(const btCollisionShape* a, const btCollisionShape* b);

// Has the library's compound pairs ask `vehicle_parts_meet` for every child pair.
void use_vehicle_part_pairs();

}  // namespace tavik
