#pragma once
// Process-wide runtime id counters, one per kind of object, each behind its own
// lock. Ids are never stored in files. Every counter starts at 1, because 0
// stands for "no object" in the records that refer to ids; the 32-bit wrap
// skips 0 for the same reason.

#include <cstdint>

namespace tavik::id_manager {

enum class IdKind : std::uint8_t {
    Texture,
    Instance,
    Component,
    SoundResource,
    MeshResource,
    Node,
    Light,
    Scene,
    Camera,
};

// The counter's current value; the counter then advances by one.
std::uint32_t next_id(IdKind kind);

}  // namespace tavik::id_manager
