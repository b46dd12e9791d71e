/*
 * Works out what the cars of a scene throw up: a splash on entering water, dust and chunks behind
 * wheels on loose ground, and sparks where a car slides along the world. `scene_cars` takes a
 * snapshot of the cars, which `splash_cars` and `throw_wheel_dust` read, while `scrape_sparks`
 * goes by the physics contacts instead. Car speed is not read from physics but derived from the
 * positions of two frames, so the caller must pass last frame's records in and keep the newly
 * filled ones for the next frame.
 */
#include "objects/emitters_cars.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include <glm/geometric.hpp>

#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::emitters {

namespace {

using particles::ParticleKind;

constexpr int splash_particles = 34;
constexpr glm::vec3 splash_velocity{0.0f, 2.5f, 0.0f};
constexpr float splash_spread = 2.5f;

// At 60 frames a second this equals 180 m/s, far above driving speed. The limit is a distance, so
// it sinks as frames get longer: at dt 0.1 it is 30 m/s.
constexpr float jump_distance = 3.0f;   // m between frames: a reset, not a drive
constexpr float dust_min_speed = 0.7f;  // m/s
constexpr float chunk_min_speed = 1.8f;
constexpr float ground_rate_scale = 40.0f;

constexpr float scrape_min_speed = 1.0f;  // m/s across the contact

// What a loose ground surface throws up.
struct GroundThrow {
    // Empty for a surface that gives dust only.
    std::optional<ParticleKind> chunk;
    float chunk_rate = 0.0f;
    ParticleKind dust = ParticleKind::RoadDust;
    float dust_rate = 0.0f;
};

// Maps a surface number to what it throws up. A surface not listed gives none, and wheels on it
// leave no trace.
std::optional<GroundThrow> ground_throw(std::int64_t surface) {
    switch (surface) {
        case 14:
        case 15:
            return GroundThrow{ParticleKind::Gravel, 0.6f, ParticleKind::GravelDust, 0.3f};
        case 4:
            return GroundThrow{ParticleKind::Sand, 0.2f, ParticleKind::SandDust, 0.1f};
        case 12:
            return GroundThrow{ParticleKind::Grass, 0.8f, ParticleKind::GrassDust, 0.4f};
        case 18:
        case 19:
        case 20:
            return GroundThrow{ParticleKind::Dirt, 0.4f, ParticleKind::SoilDust, 0.2f};
        case 26:
            return GroundThrow{std::nullopt, 0.0f, ParticleKind::RoadDust, 0.2f};
        default:
            return std::nullopt;
    }
}

// The surfaces a scraping car strikes sparks from.
bool sparks_from(std::int64_t surface) {
    constexpr std::array<std::int64_t, 12> surfaces = {0, 1, 2, 9, 10, 11, 13, 14, 15, 21, 22, 26};
    return std::find(surfaces.begin(), surfaces.end(), surface) != surfaces.end();
}

// Points on a face count as inside; a box whose min lies above its max on some axis contains
// nothing.
bool inside(const WaterBox& box, const glm::vec3& p) {
    return glm::all(glm::lessThanEqual(box.min, p)) && glm::all(glm::lessThanEqual(p, box.max));
}

// The contact turned so that a car's vehicle is its first side and a node its
// second; none for any other pair.
std::optional<tavik::ContactInfo> car_against_node(const tavik::ContactInfo& contact) {
    const auto car_first = [](const tavik::ContactInfo& c) {
        return std::holds_alternative<tavik::ContactVehicle>(c.body_a) &&
               std::holds_alternative<tavik::ContactNode>(c.body_b);
    };
    // Physics may report the pair in either order, so the contact is tried as it is and then
    // turned. Two cars or two nodes fit neither way.
    if (car_first(contact)) return contact;
    const tavik::ContactInfo turned = contact.swapped();
    if (car_first(turned)) return turned;
    return std::nullopt;
}

}  // namespace

// Lists the scene's vehicles with their world transforms and wheels. Controllers of other kinds,
// and vehicles whose node no longer resolves, are left out.
std::vector<SceneCar> scene_cars(const tavik::Scene& scene) {
    std::vector<SceneCar> cars;
    for (const auto& controller : scene.controllers) {
        const auto* vehicle = dynamic_cast<const tavik::VehicleController*>(controller.get());
        if (vehicle == nullptr) continue;
        const tavik::NodeItem node = vehicle->record.node.resolved();
        if (!node) continue;
        SceneCar car;
        {
            auto locked = node.read();
            car.id = locked->id;
            car.world = locked->world_transform();
        }
        std::vector<tavik::WheelState> states;
        // Without a physics world there are no wheel states and the car gets no wheels: it can
        // still splash but throws no dust.
        if (scene.physics_world) states = scene.physics_world->wheel_states(car.id);
        const std::vector<tavik::VehicleWheel>& wheels = vehicle->record.wheels;
        // Wheels and states are paired by index, and the shorter list sets the end.
        for (std::size_t i = 0; i < wheels.size() && i < states.size(); ++i) {
            CarWheel wheel{wheels[i].center, wheels[i].radius, std::nullopt};
            // The ground is kept only for a wheel in contact, so an empty `ground` later means
            // that the wheel throws nothing.
            if (states[i].in_contact && states[i].ground) wheel.ground = tavik::node_id_of(*states[i].ground);
            car.wheels.push_back(wheel);
        }
        cars.push_back(std::move(car));
    }
    return cars;
}

void splash_cars(const std::vector<SceneCar>& cars, const std::vector<WaterBox>& boxes,
                 const std::unordered_set<std::uint32_t>& was_in_water, std::unordered_set<std::uint32_t>& in_water,
                 const EmitContext& context) {
    for (const SceneCar& car : cars) {
        const glm::vec3 p(car.world[3]);
        const auto box = std::find_if(boxes.begin(), boxes.end(), [&](const WaterBox& b) { return inside(b, p); });
        if (box == boxes.end()) continue;
        // The car is recorded before the check for an earlier frame. Otherwise a car that stays in
        // the water would drop out of the record and splash again every other frame.
        in_water.insert(car.id);
        // Only the step from dry to wet splashes. Driving from one box straight into another gives
        // no second splash, as the record does not tell boxes apart.
        if (was_in_water.contains(car.id)) continue;
        for (int i = 0; i < splash_particles; ++i) context.emit(ParticleKind::Water, p, splash_velocity, splash_spread);
    }
}

void throw_wheel_dust(const tavik::Scene& scene, NodeMarksCache& marks, const std::vector<SceneCar>& cars,
                      const std::unordered_map<std::uint32_t, glm::vec3>& last_positions,
                      std::unordered_map<std::uint32_t, glm::vec3>& positions, const EmitContext& context) {
    for (const SceneCar& car : cars) {
        const glm::vec3 p(car.world[3]);
        glm::vec3 v(0.0f);
        // A car seen for the first time, or one that moved 3 m or more, keeps a zero velocity and
        // throws nothing in this frame.
        if (const auto last = last_positions.find(car.id); last != last_positions.end()) {
            if (glm::distance(p, last->second) < jump_distance) v = (p - last->second) / context.dt;
        }
        // The position is stored before the speed check, so slow and standing cars also have a
        // last position when they speed up.
        positions[car.id] = p;
        const float speed = glm::length(v);
        if (!(speed > dust_min_speed)) continue;

        const glm::vec3 up = normalised_or(glm::vec3(car.world[1]), {0.0f, 1.0f, 0.0f});
        for (const CarWheel& wheel : car.wheels) {
            if (!wheel.ground) continue;
            const NodeMarks* ground = marks.find(scene, *wheel.ground);
            if (ground == nullptr || !ground->surface) continue;
            const auto thrown = ground_throw(*ground->surface);
            if (!thrown) continue;
            // The wheel's lowest point: its centre in the world, moved down by the radius along
            // the car's own up direction, so it also fits a car on a slope.
            const glm::vec3 contact = transform_point(car.world, wheel.center) - up * wheel.radius;
            if (thrown->chunk && speed > chunk_min_speed) {
                const std::uint32_t count = context.count(thrown->chunk_rate * ground_rate_scale * context.dt);
                const float spread = 0.5f + context.own_draw();
                // Chunks fly backwards and up: at 10 m/s they leave at 2.5 m/s against the car's
                // motion and 1.2 m/s upwards. The dust below is slower, at 0.5 and 0.2.
                const glm::vec3 velocity = -0.25f * v + 1.2f * up;
                for (std::uint32_t i = 0; i < count; ++i) context.emit(*thrown->chunk, contact, velocity, spread);
            }
            const std::uint32_t count = context.count(thrown->dust_rate * ground_rate_scale * context.dt);
            const glm::vec3 velocity = -0.05f * v + 0.2f * up;
            for (std::uint32_t i = 0; i < count; ++i) context.emit(thrown->dust, contact, velocity, 0.3f);
        }
    }
}

// Emits sparks for contacts between a car and a node that physics does not move, and takes each
// spark off the shared `budget`. Contacts are served in the order given until the budget is spent.
void scrape_sparks(const tavik::Scene& scene, NodeMarksCache& marks, const std::vector<tavik::ContactInfo>& contacts,
                   std::uint32_t& budget, const EmitContext& context) {
    for (const tavik::ContactInfo& any : contacts) {
        if (budget == 0) return;
        const auto contact = car_against_node(any);
        if (!contact) continue;
        const NodeMarks* car = marks.find(scene, std::get<tavik::ContactVehicle>(contact->body_a).node_id);
        if (car == nullptr || !car->car) continue;
        const NodeMarks* other = marks.find(scene, std::get<tavik::ContactNode>(contact->body_b).node_id);
        if (other == nullptr || other->moved_by_physics) continue;
        // A node without a surface counts as surface 0, which is in the list, so unmarked geometry
        // gives sparks.
        if (!sparks_from(other->surface.value_or(0))) continue;

        const glm::vec3 n = contact->normal;
        const glm::vec3 w = contact->relative_velocity;
        // Taking off the part along the normal leaves the sliding motion. With a normal of (0, 1,
        // 0), a velocity of (3, -4, 0) becomes (3, 0, 0), so a hard landing alone gives no sparks.
        const glm::vec3 across = w - n * glm::dot(w, n);
        const float speed = glm::length(across);
        if (!(speed > scrape_min_speed)) continue;
        // The share grows from 0 at 1 m/s to its limit of 1 at 16 m/s.
        const float share = std::min((speed - scrape_min_speed) / 15.0f, 1.0f);
        // The draw is added before rounding down, so fractions even out over frames. At 3 m/s the
        // share is 0.133 and 0.4 sparks are due: a draw of 0.7 gives one spark, a draw of 0.5
        // none.
        const auto drawn = static_cast<std::uint32_t>(std::floor(share * 3.0f + context.own_draw()));
        // Capping the count at the budget also keeps the unsigned subtraction below from wrapping
        // around.
        const std::uint32_t count = std::min(drawn, budget);
        const float spread = std::min(0.15f * speed, 2.0f);
        for (std::uint32_t i = 0; i < count; ++i) {
            context.emit(ParticleKind::Spark, contact->point, 0.5f * across, spread);
        }
        budget -= count;
    }
}

}  // namespace tavik_quil::emitters
