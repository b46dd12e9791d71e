#include "objects/object_sound_rules.hpp"

#include <cmath>

#include "level/object_type.hpp"

namespace tavik_quil::objects {

namespace {

// The creak on the way back is the same sample played at 20000 of its 22050 Hz.
constexpr float low_creak_speed = 20000.0f / 22050.0f;

bool crossed(float t0, float t1, float offset, float period) {
    return std::floor((t0 - offset) / period) != std::floor((t1 - offset) / period);
}

// A roar every 8 s, the first at 2 s.
void roar(float t0, float t1, std::vector<CalledSound>& called) {
    if (crossed(t0, t1, 2.0f, 8.0f)) called.push_back({roar_sound, 1.0f});
}

// A creak each time the rocking passes its threshold, the other way each time.
void creak(ObjectSoundEntry& entry, float t1, std::vector<CalledSound>& called) {
    const float s = std::sin(4.0f * t1 + entry.phase);
    const float threshold = entry.creak_threshold;
    if ((threshold > 0.0f && s > threshold) || (threshold < 0.0f && s < threshold)) {
        called.push_back({creak_sound, threshold > 0.0f ? 1.0f : low_creak_speed});
        entry.creak_threshold = -threshold;
    }
}

// The whistle blows when a car comes into the window ahead of the prop, and
// again only after every car has left it.
void whistle(ObjectSoundEntry& entry, glm::vec3 prop, const std::vector<glm::vec3>& cars,
             std::vector<CalledSound>& called) {
    bool near = false;
    for (const glm::vec3& car : cars) {
        const float dz = (car.z - prop.z) / entry.scale;
        const float dx = (prop.x - car.x) / entry.scale;
        if (-400.0f < dz && dz < 800.0f && std::abs(dx) < 400.0f) near = true;
    }
    if (near && entry.latch) called.push_back({whistle_sound, 1.0f});
    entry.latch = !near;
}

// The ratchet ticks once each time its swing turns back from a new peak.
void tick(ObjectSoundEntry& entry, float t1, std::vector<CalledSound>& called) {
    const float s = std::sin(t1 * entry.rate);
    if (s >= entry.tick_peak) {
        entry.latch = true;
        entry.tick_peak = s;
    } else if (entry.latch) {
        called.push_back({tick_sound, 1.0f});
        entry.latch = false;
    }
}

// A door cycle of 3 s: it opens on whole multiples of 3 s and closes half-way.
void door(float t0, float t1, std::vector<CalledSound>& called) {
    if (crossed(t0, t1, 1.5f, 3.0f)) called.push_back({close_sound, 1.0f});
    if (crossed(t0, t1, 0.0f, 3.0f)) called.push_back({open_sound, 1.0f});
}

}  // namespace

std::vector<CalledSound> called_sounds(ObjectSoundEntry& entry, float t0, float t1, glm::vec3 prop,
                                       const std::vector<glm::vec3>& cars) {
    std::vector<CalledSound> called;
    switch (object_type::from_id(entry.object_type).value_or(ObjectType::Pickup)) {
        case ObjectType::Creature: roar(t0, t1, called); break;
        case ObjectType::Horse: creak(entry, t1, called); break;
        case ObjectType::Train: whistle(entry, prop, cars, called); break;
        case ObjectType::Sprinkler: tick(entry, t1, called); break;
        case ObjectType::Slider: door(t0, t1, called); break;
        default: break;
    }
    return called;
}

}  // namespace tavik_quil::objects
