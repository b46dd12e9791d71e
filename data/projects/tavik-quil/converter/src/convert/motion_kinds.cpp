/*
 * Builds, for one placed object, a tree of nodes whose tracks loop without a seam, because each
 * track ends in the pose it started from. build_kind picks a function by object type, and that
 * function fills a KindOutput from the read-only KindInput. Parents are added before their
 * children, since add returns the index a child needs. Where a kind uses the object's orientation,
 * a still node holds it apart from the moving ones, so a motion above that node follows the legacy
 * axes and one below it follows the object's own axes. Everything stays unmirrored and in legacy
 * units; only the rotation keys are already in engine axes.
 */
#include "convert/motion_kinds.hpp"
#include "core/extras_keys.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace dravon_converter::motion {

namespace {

// Index of the node that MotionNodes creates for itself, so every kind can hang its first node
// here.
constexpr std::size_t root = 0;
const glm::vec3 zero(0.0f);

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Samples matrix_at at each time. The times are read before they are moved into the track, so the
// two steps cannot be swapped. make_continuous then removes sign jumps between neighbouring
// quaternions, which would otherwise send the interpolation the long way round.
MotionTrack rotation_track(std::vector<float> times, const std::function<Matrix3(float)>& matrix_at) {
    MotionTrack track;
    for (const float t : times) track.rotations.push_back(quat_from_matrix(matrix_at(t)));
    make_continuous(track.rotations);
    track.times = std::move(times);
    return track;
}

// The positions are relative to the parent and replace the node's own translation while the
// animation runs, so position_at has to include any fixed offset.
MotionTrack translation_track(std::vector<float> times, const std::function<glm::vec3(float)>& position_at) {
    MotionTrack track;
    for (const float t : times) track.translations.push_back(position_at(t));
    track.times = std::move(times);
    return track;
}

// Rotations by an angle in radians.
Matrix3 about_x_radians(float angle) { return rotation_about_x(angle / tau); }
// rotation_about_y expects turns, so the radians are divided by tau first.
Matrix3 about_y_radians(float angle) { return rotation_about_y(angle / tau); }

// The fractional part as the legacy game took it: the value less its truncation.
float fraction(float value) { return value - std::trunc(value); }
// Spreads neighbouring objects over the cycle so they do not move in step. Index 0 gives 0, index
// 1 gives 0.618 of a turn (3.88 rad) and index 2 gives 0.236 of a turn (1.48 rad).
float phase_of(std::size_t index) { return fraction(static_cast<float>(index) * 0.618034f) * tau; }

// The orientation sits on the parent and the spin on the child, so the barrel turns about its own
// X axis rather than the level's. A flag of 455 gives 455 * 72 / 32768, about 1 turn per second.
void barrel(const KindInput& in, KindOutput& out) {
    const reader::ObjectRecord& object = in.objects[in.index];
    const float speed = static_cast<float>(object.flags[0]) * 72.0f / 32768.0f;
    const std::size_t rotation = out.nodes.add(root, "rotation", zero, in.orientation, std::nullopt, std::nullopt);
    out.nodes.add(rotation, "barrel", zero, identity_matrix, in.main_mesh, spin_track(speed, rotation_about_x));
    out.message =
        fmt::format("spins about X, {:.2f} turns/s, no collision (the level .ncp carries the cars through it)", speed);
}

// The planets this one orbits, outermost centre first, ending with this one.
std::vector<std::size_t> planet_chain(const KindInput& in) {
    // Built from this planet outwards and reversed at the end. With a sun (flags 1, 1), a planet
    // (2, 1) and a moon (3, 2), the moon's walk collects moon, planet, sun and returns sun,
    // planet, moon.
    std::vector<std::size_t> chain = {in.index};
    // At most eight planets, this one included, which also bounds the depth of the node tree.
    while (chain.size() < 8) {
        const reader::ObjectRecord& last = in.objects[chain.back()];
        const std::int32_t target = last.flags[1];
        // A planet that names itself as its centre stands still and ends the chain.
        if (target == last.flags[0]) break;
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < in.objects.size(); ++i) {
            const reader::ObjectRecord& other = in.objects[i];
            // Only planets count as centres, and the first one in object order wins when several
            // share a number.
            if (other.object_type == 2 && other.flags[0] == target) {
                found = i;
                break;
            }
        }
        // A centre whose position is not a number cannot be orbited.
        if (!found || std::find(chain.begin(), chain.end(), *found) != chain.end() ||
            !finite(in.objects[*found].position)) {
            break;
        }
        chain.push_back(*found);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Nests one orbit node per link of the chain, so each planet is carried along by the orbits of all
// its centres.
void planet(const KindInput& in, KindOutput& out) {
    const reader::ObjectRecord& object = in.objects[in.index];
    const std::vector<std::size_t> chain = planet_chain(in);
    // The tree starts at the outermost centre, not at this object, so the position set by
    // build_kind is replaced. For a chain of one they are the same.
    out.position = in.objects[chain.front()].position;
    std::size_t parent = root;
    for (std::size_t k = 1; k < chain.size(); ++k) {
        const reader::ObjectRecord& a = in.objects[chain[k - 1]];
        const reader::ObjectRecord& b = in.objects[chain[k]];
        const glm::vec3 d = b.position - a.position;
        const float r = glm::length(d);
        // The lower bounds here and in the next line keep the division finite when two planets
        // share a position or lie straight above each other.
        const glm::vec3 u = d / std::max(r, 1e-6f);
        // p is horizontal and at right angles to u, and q is at right angles to both, so any mix
        // of p and q is perpendicular to the radius.
        const glm::vec3 p = glm::vec3(u.z, 0.0f, -u.x) / std::max(std::sqrt(u.x * u.x + u.z * u.z), 1e-6f);
        const glm::vec3 q = glm::cross(u, p);
        // The orbit plane leans 36° from the vertical.
        const glm::vec3 v = 0.809017f * q + 0.5877852f * p;
        // Only the size of the flag counts, so its sign does not reverse the orbit. Widening to 64
        // bits first lets the lowest 32-bit value be negated without overflow.
        const float speed = static_cast<float>(std::abs(static_cast<std::int64_t>(b.flags[2]))) * 72.0f / 32768.0f;
        std::optional<MotionTrack> track;
        // Below this speed the planet keeps its placed offset d. The test also keeps the period 1
        // / speed finite.
        if (speed > 0.0001f) {
            MotionTrack orbit;
            // 65 keys over one whole turn, so the last position meets the first. At time 0 the
            // circle gives r * u, which is d, so the orbit starts where the level places the
            // planet.
            orbit.times = key_times(0, 64, 1.0f / speed, 64);
            orbit.translations = circle_positions(orbit.times, speed, r, u, v);
            track = std::move(orbit);
        }
        // The orbit node moves without turning, so an inner orbit keeps its own plane while it is
        // carried along.
        parent = out.nodes.add(parent, fmt::format("orbit_{}", b.flags[0]), d, identity_matrix, std::nullopt,
                               std::move(track));
    }
    // The divisor is 4096 here, not the 32768 of the orbit speed: a flag of 57 gives about 1 turn
    // per second.
    const float spin = static_cast<float>(object.flags[3]) * 72.0f / 4096.0f;
    const std::size_t rotation = out.nodes.add(parent, "rotation", zero, in.orientation, std::nullopt, std::nullopt);
    out.nodes.add(rotation, "spin", zero, identity_matrix, in.main_mesh, spin_track(spin, rotation_about_y));
    out.message = fmt::format("planet {}: orbits {} (chain of {}), spins {:.3f} turns/s", object.flags[0],
                              object.flags[1], chain.size() - 1, spin);
}

// The orbit node turns about Y at the circle's centre and carries the plane, which hangs radius
// units out along Z. No path has to be sampled, and the plane's nose follows the circle by itself.
void plane(const KindInput& in, KindOutput& out) {
    const reader::ObjectRecord& object = in.objects[in.index];
    const float speed = static_cast<float>(object.flags[0]) * 72.0f / 16384.0f;
    const float radius = static_cast<float>(object.flags[1]);
    // In turns: a flag of 64 gives 0.125, a bank of 45°.
    const float bank = static_cast<float>(object.flags[2]) / 512.0f;
    // A quarter or three quarters of a turn, so the plane faces the other way when the orbit runs
    // backwards. A speed of zero takes the second value.
    const float heading = speed > 0.0f ? 1.5707964f : 4.712389f;
    const std::size_t orbit =
        out.nodes.add(root, "orbit", zero, identity_matrix, std::nullopt, spin_track(speed, rotation_about_y));
    // The left factor acts first, so the plane banks about its own Z axis before it is turned to
    // its heading.
    const std::size_t body = out.nodes.add(orbit, "plane", glm::vec3(0.0f, 0.0f, radius),
                                           multiply(rotation_about_z(bank), about_y_radians(heading)), in.main_mesh,
                                           std::nullopt);
    out.nodes.add(body, "propeller", glm::vec3(0.0f, -120.0f, 110.0f), identity_matrix, in.further_mesh(0, std::nullopt),
                  spin_track(2.0f, rotation_about_z));
    out.message = fmt::format("circles {:.1f} m around the start in {:.1f} s, propeller 2 turns/s", radius * in.scale,
                              1.0f / std::max(std::fabs(speed), 1e-6f));
}

void copter(const KindInput& in, KindOutput& out) {
    // The flight path is the game's: the glb keeps no orientation of its own.
    const std::size_t body = out.nodes.add(root, "copter", zero, identity_matrix, in.main_mesh, std::nullopt);
    out.nodes.add(body, "rotor", glm::vec3(0.0f, -340.0f, 66.0f), identity_matrix, in.further_mesh(0, std::nullopt),
                  spin_track(2.0f, rotation_about_y));
    out.nodes.add(body, "tail_rotor", glm::vec3(28.0f, -252.0f, -200.0f), identity_matrix,
                  in.further_mesh(1, std::nullopt), spin_track(2.5f, rotation_about_x));
    // in.orientation goes into no node here, so the scene entry has to carry the object's
    // rotation.
    out.keeps_rotation = true;
    out.message = "rotors 2 / 2.5 turns/s, the flight is app code";
}

void creature(const KindInput& in, KindOutput& out) {
    const std::size_t rotation = out.nodes.add(root, "rotation", zero, in.orientation, std::nullopt, std::nullopt);
    out.nodes.add(rotation, "body", zero, identity_matrix, in.main_mesh, std::nullopt);
    // Further model 0 is the head itself, and further model 1 is asked for as its morph target.
    const std::optional<std::uint32_t> head = in.further_mesh(0, 1);
    // Weights animate morph targets, so a head without its second model keeps still.
    std::optional<MotionTrack> track;
    if (head && in.further_mesh(1, std::nullopt)) {
        MotionTrack mouth;
        // 30 keys a second over 8 s, the length of the cycle that mouth_weights describes.
        mouth.times = key_times(0, 240, 8.0f, 240);
        mouth.weights = mouth_weights(mouth.times);
        track = std::move(mouth);
    }
    out.nodes.add(rotation, "head", zero, identity_matrix, head, std::move(track));
    out.message =
        fmt::format("head opens and closes every 8 s (morph {} -> {})", in.further_name(0), in.further_name(1));
}

// The object index picks the cycle counts, so neighbouring boats differ. Index 7 takes 10 bobs, 5
// rolls and 6 pitches in 24 s, which makes periods of 2.4, 4.8 and 4 s.
void boat(const KindInput& in, KindOutput& out) {
    constexpr float roll_cycles[] = {4, 5, 6};
    constexpr float pitch_cycles[] = {5, 6, 4};
    constexpr float bob_cycles[] = {8, 9, 10, 11, 12};
    // Every motion has a whole number of cycles in the 24 s loop.
    const float bob_period = 24.0f / bob_cycles[in.index % 5];
    const float roll_period = 24.0f / roll_cycles[in.index % 3];
    const float pitch_period = 24.0f / pitch_cycles[in.index % 3];
    const std::vector<float> times = key_times(0, 720, 24.0f, 720);
    // The bob is above the orientation node, so the boat rises along the legacy Y axis however it
    // is placed, while the rocking below follows the boat's own axes.
    const std::size_t bob = out.nodes.add(root, "bob", zero, identity_matrix, std::nullopt,
                                          translation_track(times, [&](float t) {
                                              return glm::vec3(0.0f, 15.0f * std::sin(tau * t / bob_period), 0.0f);
                                          }));
    const std::size_t rotation = out.nodes.add(bob, "rotation", zero, in.orientation, std::nullopt, std::nullopt);
    const float tilt = tau / 90.0f;  // 4°
    out.nodes.add(rotation, "rock", zero, identity_matrix, in.main_mesh, rotation_track(times, [&](float t) {
                      return multiply(about_x_radians(tilt * std::sin(tau * t / roll_period)),
                                      about_y_radians(tilt * std::sin(tau * t / pitch_period)));
                  }));
    out.message = fmt::format("bobs ({:.2f} s) and rocks ({:.1f} / {:.1f} s)", bob_period, roll_period, pitch_period);
}

// in.orientation is not used and keeps_rotation stays false, so the model turns about the legacy Y
// axis whatever its placement.
void turner(const KindInput& in, KindOutput& out) {
    out.nodes.add(root, "spin", zero, identity_matrix, in.main_mesh, spin_track(0.75f, rotation_about_y));
    out.message = "turns 0.75 turns/s";
}

void balloon(const KindInput& in, KindOutput& out) {
    const float phase = phase_of(in.index);
    // The sine takes t as radians, so one cycle lasts tau seconds. The first and last keys agree
    // for any phase, though the balloon may start away from its placed height.
    const std::size_t bob = out.nodes.add(root, "bob", zero, identity_matrix, std::nullopt,
                                          translation_track(key_times(0, 188, tau, 188), [&](float t) {
                                              return glm::vec3(0.0f, 16.0f * std::sin(t + phase), 0.0f);
                                          }));
    out.nodes.add(bob, "balloon", zero, in.orientation, in.main_mesh, std::nullopt);
    out.message = "floats up and down (6.3 s)";
}

void rocker(const KindInput& in, KindOutput& out) {
    const float phase = phase_of(in.index);
    // The phase is also handed out in the extras, since the keys alone do not name it.
    out.extras.set(dravon_extras::phase, phase);
    const std::size_t rotation = out.nodes.add(root, "rotation", zero, in.orientation, std::nullopt, std::nullopt);
    // sin(4t + phase) repeats every tau / 4 = 1.5708 s, exactly the length of the track. The angle
    // is in turns, so 0.02 is 7.2°.
    out.nodes.add(rotation, "rock", zero, identity_matrix, in.main_mesh,
                  rotation_track(key_times(0, 47, 1.5707964f, 47),
                                 [&](float t) { return rotation_about_x(0.02f * std::sin(4.0f * t + phase)); }));
    out.message = "rocks ±7.2° (1.57 s)";
}

void train(const KindInput& in, KindOutput& out) {
    // The two stretches together cover 11500 - 400 = 11100 units whatever the start, which takes
    // 55.5 s at 200 units/s.
    constexpr float loop = 55.5f;
    const float z = in.objects[in.index].position.z;
    // The train runs at 200 units/s towards -z to z = -11500, jumps to -400 and
    // runs on to its start. Its jump keeps a time of its own even for a train
    // placed beyond either end, so the key times rise strictly.
    const float reach = std::min(55.498f, std::max(0.001f, (11500.0f + z) / 200.0f));
    MotionTrack drive;
    // A train at z = -1400 reaches the end after 50.5 s with offset -10100, jumps to offset +1000
    // within 0.001 s, and is back at offset 0 after 55.5 s.
    drive.times = {0.0f, reach, reach + 0.001f, loop};
    drive.translations = {zero, glm::vec3(0.0f, 0.0f, -11500.0f - z), glm::vec3(0.0f, 0.0f, -400.0f - z), zero};
    const std::size_t driven = out.nodes.add(root, "drive", zero, identity_matrix, std::nullopt, std::move(drive));
    out.nodes.add(driven, "train", zero, in.orientation, in.main_mesh, std::nullopt);
    struct Wheel {
        std::size_t model;
        glm::vec3 offset;
        float speed;
    };
    constexpr Wheel wheels[] = {{0, {98, -136, 330}, -0.3f},
                                {0, {-98, -136, 330}, -0.3f},
                                {1, {98, -92, -204}, -0.5f},
                                {1, {-98, -92, -204}, -0.5f}};
    // The wheels hang beside the train under the drive node, so their offsets count along the
    // legacy axes. Each needs two nodes: one for offset and orientation, one for the spin.
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t wheel = out.nodes.add(driven, fmt::format("wheel_{}", k), wheels[k].offset, in.orientation,
                                                std::nullopt, std::nullopt);
        out.nodes.add(wheel, fmt::format("wheel_{}_spin", k), zero, identity_matrix,
                      in.further_mesh(wheels[k].model, std::nullopt), spin_track(wheels[k].speed, rotation_about_x));
    }
    out.message = fmt::format("drives along -z at 2 m/s, {:.1f} s loop", loop);
}

// Type 17, the space man: the legacy game turned it by the same small rotation
// every frame at 60 frames a second.
void space_man(const KindInput& in, KindOutput& out) {
    constexpr Matrix3 per_frame = {0.99998027f,    0.0f,        0.0062831445f, 3.947791e-05f, 0.99998027f,
                                   -0.0062830206f, -0.0062830206f, 0.0062831445f, 0.99996054f};
    // The quaternion is already in engine axes, so the axis taken from it can go straight into the
    // track.
    const glm::quat q = quat_from_matrix(per_frame);
    // Rounding could push w just past 1, where acos yields no number, hence the clamp. The angle
    // is about 0.0089 rad per frame, so a full turn takes about 11.8 s.
    const float angle = 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f));
    const glm::vec3 axis = glm::vec3(q.x, q.y, q.z) / std::max(std::sin(angle / 2.0f), 1e-9f);
    const float omega = 60.0f * angle;
    const float period = tau / omega;
    MotionTrack track;
    track.times = key_times(0, 64, period, 64);
    for (const float t : track.times) {
        const glm::vec3 xyz = axis * std::sin(omega * t / 2.0f);
        // The quaternion constructor takes w first. At the last key the half angle is pi, so w is
        // -1, the same rotation as the first key.
        track.rotations.emplace_back(std::cos(omega * t / 2.0f), xyz.x, xyz.y, xyz.z);
    }
    make_continuous(track.rotations);
    const std::size_t rotation = out.nodes.add(root, "rotation", zero, in.orientation, std::nullopt, std::nullopt);
    out.nodes.add(rotation, "tumble", zero, identity_matrix, in.main_mesh, std::move(track));
    out.message = fmt::format("tumbles, {:.1f} s per turn (60 fps)", period);
}

// Type 40, the sprinkler: its head turns back steadily and jerks forward a little.
void sprinkler(const KindInput& in, KindOutput& out) {
    // In radians per second. Over the 5 s track this makes 11 whole cycles while the steady part
    // makes exactly one turn back, so the loop closes. Another value needs another track length.
    constexpr float ratchet = 13.82300853729248f;
    out.extras.set(dravon_extras::ratchet, ratchet);
    const std::size_t rotation = out.nodes.add(root, "rotation", zero, in.orientation, in.main_mesh, std::nullopt);
    out.nodes.add(rotation, "head", glm::vec3(0.0f, -38.0f, 0.0f), identity_matrix, in.further_mesh(0, std::nullopt),
                  rotation_track(key_times(0, 150, 5.0f, 150), [&](float t) {
                      return rotation_about_y(-0.2f * t + 0.04f * std::sin(ratchet * t));
                  }));
    out.message = "head turns -0.2 turns/s with a ratchet";
}

// The slide is below the orientation node, so the object moves along its own X axis. Any flag
// other than 0 means the positive direction.
void slider(const KindInput& in, KindOutput& out) {
    const float distance = in.objects[in.index].flags[0] != 0 ? 400.0f : -400.0f;
    MotionTrack slide;
    slide.times = {0.0f, 1.5f, 3.0f};
    slide.translations = {zero, glm::vec3(distance, 0.0f, 0.0f), zero};
    const std::size_t rotation = out.nodes.add(root, "rotation", zero, in.orientation, std::nullopt, std::nullopt);
    out.nodes.add(rotation, "slide", zero, identity_matrix, in.main_mesh, std::move(slide));
    out.message = fmt::format("slides {} units along X and back in 3 s", static_cast<int>(distance));
}

}  // namespace

std::optional<Matrix3> object_orientation(const reader::ObjectRecord& object) {
    const glm::vec3& up = object.up();
    const glm::vec3& look = object.look();
    const glm::vec3 right = glm::cross(up, look);
    const float product = glm::length(right);
    // The cross product's length is the product of both lengths and the sine of the angle between
    // them, so the limit tests the angle alone, whatever the vectors' scale. Zero vectors fail
    // too, because 0 <= 0 holds.
    if (!std::isfinite(product) || product <= 1e-6f * glm::length(up) * glm::length(look)) {
        return std::nullopt;
    }
    // The rows are the object's axes and are not scaled to unit length; quat_from_matrix
    // normalises its result. Up (0, 1, 0) and look (0, 0, 1) give the identity.
    return Matrix3{right.x, right.y, right.z, up.x, up.y, up.z, look.x, look.y, look.z};
}

// input.index must be within input.objects, as it is not checked here. The cases match the values
// in motion_types, so a new kind has to be added to both.
std::optional<KindOutput> build_kind(const KindInput& input) {
    KindOutput out;
    // Set before the switch so that a kind can replace it, as planet does.
    out.position = input.objects[input.index].position;
    switch (input.objects[input.index].object_type) {
        case 0: barrel(input, out); break;
        case 2: planet(input, out); break;
        case 3: plane(input, out); break;
        case 4: copter(input, out); break;
        case 5: creature(input, out); break;
        case 8: boat(input, out); break;
        case 10: turner(input, out); break;
        case 11: balloon(input, out); break;
        case 12: rocker(input, out); break;
        case 13: train(input, out); break;
        case 17: space_man(input, out); break;
        case 40: sprinkler(input, out); break;
        case 56: slider(input, out); break;
        default: return std::nullopt;
    }
    return out;
}

}  // namespace dravon_converter::motion
