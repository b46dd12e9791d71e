#pragma once
// The listener's own car is heard in stereo, every other car in space: the
// car's sounds switch kind, and their volume with it, when that changes.

#include "state/scene/node.hpp"

namespace tavik_quil::cars {

// Sounds already of the wanted kind are left alone, so a second call changes nothing.
void set_sounds_stereo(const tavik::NodeItem& car, bool stereo);

}  // namespace tavik_quil::cars
