// The level objects' emission steps: spark generators, the steam of trains,
// lawn sprinklers and fire-breathing dragons.
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "objects/emitters_common.hpp"
#include "state/scene/components/component_lookup.hpp"

namespace tavik_quil::emitters {

namespace {

using particles::ParticleKind;

constexpr float train_puff_interval = 0.1f;  // seconds
constexpr glm::vec3 chimney_top{0.0f, 5.5f, 1.96f};
constexpr glm::vec3 steam_velocity{0.0f, 3.5f, 0.0f};

constexpr glm::vec3 sprinkler_offset{0.0f, -0.08f, 0.24f};
// The length of the offset above, the root of 0.08² + 0.24² = 0.064; the direction is scaled back
// to it after the world transform, so the node's scale does not move the nozzle.
constexpr float sprinkler_offset_length = 0.2529822f;
constexpr glm::vec3 sprinkler_jet{0.0f, 13.0f, 20.0f};
// Likewise the length of the jet, the root of 13² + 20² = 569, which keeps the water's speed
// independent of the node's scale.
constexpr float sprinkler_jet_speed = 23.853722f;
constexpr float sprinkler_rate = 90.0f;  // particles per second

constexpr glm::vec3 dragon_mouth{-4.942f, -2.08f, -0.96f};
constexpr glm::vec3 dragon_breath{-0.324f, -1.44f, -4.32f};
constexpr float mouth_open_weight = 0.999f;
constexpr float fire_rate = 100.0f;
constexpr float fire_radius = 0.32f;
constexpr float smoke_rate = 30.0f;
constexpr float smoke_radius = 0.3f;

glm::mat4 world_of(const tavik::NodeItem& node) { return node.read()->world_transform(); }

// The part, found once and kept; false while it is not there.
bool find_cached(EmitterPart& object) {
    // A failed search leaves the part empty, so it is repeated on the next call; once found, the
    // tree is not searched again.
    if (!object.part) object.part = find_part(object.node, object.part_name);
    return static_cast<bool>(object.part);
}

// A point in the unit ball around the origin, from four own draws.
glm::vec3 ball_point(const EmitContext& context, float radius) {
    const float x = 2.0f * context.own_draw() - 1.0f;
    const float y = 2.0f * context.own_draw() - 1.0f;
    const float z = 2.0f * context.own_draw() - 1.0f;
    // The draws pick a point in a cube and normalising keeps its direction alone; a draw at the
    // very centre falls back to straight up. The fourth draw then sets the distance, so points
    // gather towards the middle.
    const glm::vec3 u = normalised_or({x, y, z}, {0.0f, 1.0f, 0.0f});
    return u * context.own_draw() * radius;
}

// The head's first node, itself or below it, that holds a morph target.
tavik::NodeItem find_morph_node(const tavik::NodeItem& head) {
    // The children are copied out so the node's lock is released before the search goes deeper.
    std::vector<tavik::NodeItem> children;
    {
        auto locked = head.read();
        if (tavik::component::has_morph_target(*locked)) return head;
        children = locked->children;
    }
    for (const tavik::NodeItem& child : children) {
        if (tavik::NodeItem found = find_morph_node(child)) return found;
    }
    return {};
}

bool mouth_open(const tavik::NodeItem& morph_node) {
    const auto weights = morph_node.read()->morph_target_weights();
    // The first weight alone decides; a node without weights, or with an empty list, counts as a
    // shut mouth.
    return weights && !weights->empty() && !((*weights)[0] < mouth_open_weight);
}

}  // namespace

void emit_spark_generators(std::vector<SparkGenerator>& generators, const EmitContext& context) {
    for (const SparkGenerator& generator : generators) {
        // The fraction is settled by a draw each frame: a rate of 30 over 0.02 s expects 0.6, so
        // about three frames in five emit one particle.
        const std::uint32_t count = context.count(generator.rate * context.dt);
        if (count == 0) continue;
        const glm::mat4 m = world_of(generator.node);
        // Particles leave along the node's negative Z axis, normalised so that its scale does not
        // change their speed; an axis scaled to nothing gives straight up.
        const glm::vec3 direction = normalised_or(-glm::vec3(m[2]), {0.0f, 1.0f, 0.0f});
        for (std::uint32_t i = 0; i < count; ++i) {
            context.emit(generator.kind, glm::vec3(m[3]), direction * generator.av_speed, generator.var_speed);
        }
    }
}

void emit_trains(std::vector<EmitterPart>& trains, const EmitContext& context) {
    for (EmitterPart& train : trains) {
        if (!find_cached(train)) continue;
        train.timer += context.dt;
        // Leaving here avoids computing the chimney's world position on frames without a puff.
        if (train.timer < train_puff_interval) continue;
        const glm::vec3 chimney = transform_point(world_of(train.part), chimney_top);
        // A long frame catches up: a timer of 0.06 plus a dt of 0.2 gives two puffs and keeps 0.06
        // for the next frame. Puffs of one frame start at the same point.
        while (train.timer >= train_puff_interval) {
            train.timer -= train_puff_interval;
            context.emit(ParticleKind::Smoke2, chimney, steam_velocity, 0.0f);
        }
    }
}

void emit_sprinklers(std::vector<EmitterPart>& sprinklers, bool& toggle, const EmitContext& context) {
    for (EmitterPart& sprinkler : sprinklers) {
        if (!find_cached(sprinkler)) continue;
        const glm::mat4 m = world_of(sprinkler.part);
        const glm::vec3 a = with_length(transform_direction(m, sprinkler_offset), sprinkler_offset_length);
        const glm::vec3 b = with_length(transform_direction(m, sprinkler_jet), sprinkler_jet_speed);
        const std::uint32_t count = context.count(sprinkler_rate * context.dt);
        for (std::uint32_t i = 0; i < count; ++i) {
            // One factor from 0.2 up to 1 scales both the start offset and the velocity, so slower
            // drops also start nearer the node.
            const float s = 0.2f + 0.8f * context.own_draw();
            const ParticleKind kind = toggle ? ParticleKind::SprinklerBig : ParticleKind::Sprinkler;
            // The caller's flag flips per drop, so big and ordinary drops keep alternating across
            // sprinklers and from frame to frame.
            toggle = !toggle;
            context.emit(kind, glm::vec3(m[3]) + a * s, b * s, 0.0f);
        }
    }
}

void emit_dragons(std::vector<Dragon>& dragons, const EmitContext& context) {
    for (Dragon& dragon : dragons) {
        // The morph node is kept once found; while the head or its morph target is missing, the
        // dragon emits nothing and is searched again next frame.
        if (!dragon.morph_node) {
            const tavik::NodeItem head = find_part(dragon.body.node, "head");
            if (!head) continue;
            dragon.morph_node = find_morph_node(head);
            if (!dragon.morph_node) continue;
        }
        if (!mouth_open(dragon.morph_node)) continue;
        if (!find_cached(dragon.body)) continue;
        const glm::mat4 m = world_of(dragon.body.part);
        const glm::vec3 mouth = transform_point(m, dragon_mouth);
        // Unlike the sprinkler's jet, the breath keeps the part's scale, so a dragon at twice the
        // size breathes twice as fast.
        const glm::vec3 breath = transform_direction(m, dragon_breath);

        const std::uint32_t flames = context.count(fire_rate * context.dt);
        for (std::uint32_t i = 0; i < flames; ++i) {
            context.emit(ParticleKind::DragonFire, mouth + ball_point(context, fire_radius), breath, 0.0f);
        }
        const std::uint32_t puffs = context.count(smoke_rate * context.dt);
        // The smoke starts where a flame at constant speed would be after 0.3 s, about 1.37 units
        // from the mouth on an unscaled part.
        const glm::vec3 smoke_origin = mouth + 0.3f * breath;
        // Half the flame's velocity plus a rise of 0.8 along the world's Y axis, whichever way the
        // dragon faces.
        const glm::vec3 smoke_velocity = 0.5f * breath + glm::vec3(0.0f, 0.8f, 0.0f);
        for (std::uint32_t i = 0; i < puffs; ++i) {
            context.emit(ParticleKind::DragonSmoke, smoke_origin + ball_point(context, smoke_radius), smoke_velocity,
                         0.0f);
        }
    }
}

}  // namespace tavik_quil::emitters
