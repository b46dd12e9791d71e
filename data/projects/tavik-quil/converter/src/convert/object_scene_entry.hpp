#pragma once
// Completes the scene entry of a moving object once its glb is written.

#include <string>

#include "convert/motion.hpp"
#include "helper/json/value.hpp"

namespace dravon_converter::motion {

// Sets the entry's source, position (engine axes, metres) and, unless the glb
// leaves the rotation to the entry, an identity "rotation_quat"; tags it
// "dravon_animated", adds "dravon_scale" and the result's extras, and turns
// collision on. Missing objects on the way are created.
void object_scene_entry(tavik::json::Object& entry, const MotionResult& result, std::string source, float scale);

}  // namespace dravon_converter::motion
