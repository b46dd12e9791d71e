/*
 * Looks up the physics body of an object type in a small fixed table. An empty answer tells the
 * caller that the type is no dynamic body.
 */
#include "convert/object_bodies.hpp"

namespace dravon_converter::objects {

namespace {

struct PhysicsType {
    std::int32_t type;
    bodies::BodySettings body;
};

// Type numbers are distinct here. The search stops at the first match, so a second row for the
// same type would have no effect.
constexpr PhysicsType physics_types[] = {
    {1, {0.1f, 0.6f, 0.7f, true, false}},    // Beachball
    {7, {4.6f, 0.1f, 0.0f, false, false}},   // push cart
    {15, {0.2f, 0.6f, 0.6f, true, false}},   // Football
    {36, {0.5f, 0.6f, 0.1f, false, false}},  // Wobbly Cone
    {43, {0.3f, 0.6f, 0.7f, true, false}},   // BasketBall
    {52, {0.03f, 0.6f, 0.3f, true, false}},  // Tumbleweed
    {57, {1.2f, 0.5f, 0.1f, false, false}},  // Bottle
    {58, {1.5f, 0.5f, 0.1f, false, false}},  // Bucket
    {59, {1.6f, 0.6f, 0.1f, false, false}},  // Cone
    {66, {1.6f, 0.6f, 0.0f, false, false}},  // Packet
    {67, {0.08f, 0.6f, 0.1f, false, false}}, // ABC Block
};

}  // namespace

std::optional<bodies::BodySettings> body_settings(std::int32_t object_type) {
    for (const PhysicsType& entry : physics_types) {
        if (entry.type == object_type) return entry.body;
    }
    return std::nullopt;
}

}  // namespace dravon_converter::objects
