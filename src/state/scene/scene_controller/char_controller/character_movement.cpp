// The character's frame: keys to a wanted move (relative to the camera or to
// the character), turning, jumps, crouch and roll, gravity, the capsule's move
// through the physics world, the ground under the feet, and the write-back
// into the node's Transformation.

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "helper/console_log.hpp"
#include "helper/frame_seconds.hpp"
#include "helper/math.hpp"
#include "state/frame_context.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/char_controller/character_controller.hpp"

namespace tavik {
namespace {

// Tag passed to each log call below.
constexpr std::string_view log_target = "tavik::state::scene::scene_controller::char_controller::character_movement";
constexpr float pi = std::numbers::pi_v<float>;
constexpr glm::vec3 up{0.0f, 1.0f, 0.0f};
// The two limits keep a standing character from flickering between idle and turning. With the view
// 10° off, a resting character stays put, while one already turning carries on until it is within
// 5°.
constexpr float idle_turn_start = 0.2617994f;  // 15°
constexpr float idle_turn_stop = 0.08726647f;  // 5°

// Brings an angle difference into -pi to pi, so turns take the short way round: 350° becomes -10°.
float wrap(float angle) { return std::remainder(angle, 2.0f * pi); }

// Yaw 0 looks along -Z and a growing yaw turns left: pi/2 gives (-1, 0, 0). The atan2(-x, -z) in
// update is its inverse, so the two signs have to change together.
glm::vec3 facing(float yaw) { return {-std::sin(yaw), 0.0f, -std::cos(yaw)}; }

// Pressed and not repeating.
bool held(const input::PressState& state) { return state.pressed && !state.auto_release; }
// Polls the key's trigger, hence the mutable reference. Unlike held, it answers for a press and
// not for the time the key stays down.
bool tapped(input::PressState& state) { return state.poll_trigger(false, false) != input::PressTrigger::None; }

// One frame's input, read once so that every later step sees the same keys. The first row and
// space_held are held states, the second row and actions are single taps.
struct Keys {
    bool forward, back, left, right, fast_key, crouch, ctrl, space_held;
    bool caps, fly, space, escape;
    std::array<bool, 5> actions{};
};

// Space is read both ways: the tap starts a jump, the held state lifts the character in fly mode.
Keys read_keys(input::Keyboard& keyboard) {
    using input::Key;
    Keys k{};
    k.forward = held(keyboard.key(Key::W));
    k.back = held(keyboard.key(Key::S));
    k.left = held(keyboard.key(Key::A));
    k.right = held(keyboard.key(Key::D));
    k.crouch = held(keyboard.key(Key::C));
    k.space_held = held(keyboard.key(Key::Space));
    k.fast_key = held(keyboard.modifier(input::Modifier::LeftShift));
    k.ctrl = held(keyboard.modifier(input::Modifier::LeftCtrl));
    k.caps = tapped(keyboard.key(Key::CapsLock));
    k.fly = tapped(keyboard.key(Key::Y));
    k.space = tapped(keyboard.key(Key::Space));
    k.escape = tapped(keyboard.key(Key::Escape));
    const std::array<Key, 5> digits{Key::Key1, Key::Key2, Key::Key3, Key::Key4, Key::Key5};
    for (std::size_t i = 0; i < digits.size(); ++i) k.actions[i] = tapped(keyboard.key(digits[i]));
    return k;
}

// Null without a camera, without a controller on it, or with a controller of another type. update
// then takes the camera yaw as 0 and moves the character by its own heading.
TargetRotationController* orbit_of(Camera* camera) {
    return camera ? dynamic_cast<TargetRotationController*>(camera->controller.get()) : nullptr;
}

// The node's parent frame as a move takes it; none when it cannot be undone.
std::optional<glm::mat3> parent_inverse(const NodeItem& node) {
    const NodeItem parent = node.read()->parent_node();
    // A node without a parent already moves in world axes, so the identity leaves its move
    // unchanged.
    if (!parent) return glm::mat3(1.0f);
    const glm::mat4 world = parent.read()->world_transform();
    const float det = glm::determinant(glm::mat3(world));
    // Written as a negated comparison so that a NaN determinant is refused too. A uniform parent
    // scale of 0.01 gives 1e-6 and passes, a flattened parent gives 0 and does not.
    if (!(std::abs(det) > 1e-12f) || !math::is_finite(world)) return std::nullopt;
    // Just the 3x3 part, because a move is a difference between two points and the parent's own
    // position must not enter it.
    return glm::inverse(glm::mat3(world));
}

}  // namespace

void CharacterController::update(Scene& scene, FrameContext& frame, float frame_factor) {
    const NodeItem node = record.node.resolved();
    if (!node) return;
    const float dt = frame_seconds(frame_factor);
    // At 30 frames a second dt is 1/30 and f is 2, so a speed of 0.05 moves 0.1 per frame and
    // still comes to 3 m/s.
    const float f = dt * 60.0f;  // the per-frame speeds are given for 60 frames a second
    PhysicsWorld* world = scene.physics_world.get();

    // 1. A set-up that waited for the model.
    if (movement.pending_setup) {
        // Cleared first, so the set-up runs once per request.
        movement.pending_setup = false;
        if (record.collision.capsule_auto) fit_capsule(false);
        if (record.camera.eye_auto) auto_eye_height();
        // Has to follow auto_eye_height, as it copies the eye offset that is in force after that
        // call.
        if (record.camera.follow_auto) record.camera.follow_offset = record.camera.eye_offset;
        clips = character_clips::find(node);
        apply_in_place();
    }
    // The component is looked up once and kept. A node that has none yet ends the frame here and
    // is tried again in the next one.
    if (!transformation) {
        transformation = component::find_transformation(node.read()->components);
        if (!transformation) return;
    }
    // 2. The capsule in force.
    register_capsule(scene);

    // 3. What the clips are doing.
    const float margin = record.fade_speed;
    // These three are sampled before this frame starts any clip, so a jump or roll begun further
    // down does not show in them. That is why jumped and starts_roll exist. The margin is the
    // crossfade time.
    const bool jumping = clip_running_before_end(CharClipKind::Jump, margin);
    const bool landing = clip_running_before_end(CharClipKind::Land, margin);
    const bool rolling = clip_running_before_end(CharClipKind::Roll, margin);

    // 4. Toggles.
    Keys keys = read_keys(frame.input.keyboard);
    if (keys.caps) movement.run_toggle = !movement.run_toggle;
    // Shift inverts the Caps Lock state: with run_toggle on, holding Shift walks.
    const bool fast = keys.fast_key != movement.run_toggle;
    if (keys.fly) {
        record.fly_mode = !record.fly_mode;
        if (record.fly_mode) play_clip(CharClipKind::Fall, 0, ClipPlay{.looped = true});
    }
    const bool fly = record.fly_mode;
    const bool any_move_key = keys.forward || keys.back || keys.left || keys.right;
    // Ctrl crouches only while no move key is down, because Ctrl with a direction is the roll. In
    // flight nothing crouches, C sinks there instead.
    const bool crouching = !fly && (keys.crouch || (keys.ctrl && !any_move_key));
    const bool busy = jumping || landing || rolling || crouching;

    // 5. The camera.
    Camera* camera = scene.find_camera(record.cam_name);
    TargetRotationController* orbit = orbit_of(camera);
    // The pivot follows the eye or follow height as the camera zooms in or out, or the heights are measured.
    if (orbit) apply_perspective(*orbit);
    const float camera_yaw = orbit ? orbit->data.alpha : 0.0f;
    // An orbit zoomed in to radius 0 sits on the pivot itself, which counts as first person.
    const bool first_person = orbit && std::abs(orbit->data.radius) < 1e-6f;
    // Written every frame that gets this far, so visibility set on this node elsewhere does not
    // last while the controller runs.
    node.write()->settings.visible = !first_person;

    float yaw = 0.0f;
    {
        // The inner scope ends the read access here, well before the same component is opened for
        // writing in step 15.
        auto t = transformation.read();
        if (const auto* tr = component::as<Transformation>(*t)) yaw = tr->data().rotation.y;
    }
    // Kept to tell at the end whether the rotation has to be written at all.
    const float yaw_before = yaw;

    // 6. The wanted move.
    const float speed = fly ? (fast ? record.fly_speed_fast : record.fly_speed)
                            : (fast ? record.movement_speed_fast : record.movement_speed);
    // keys.crouch is named beside crouching because the latter is false in flight, and C stops
    // horizontal movement there as well.
    const bool no_move = keys.crouch || landing || crouching;
    // In these states the walk, idle and turn clips are held back, so the jump, roll or fall clip
    // stays.
    const bool quiet = jumping || rolling || fly || record.falling;
    // Opposite keys cancel out: A and D together give 0.
    const float x = float(keys.right) - float(keys.left);
    const float z = float(keys.forward) - float(keys.back);
    glm::vec3 move(0.0f);
    glm::vec3 world_direction(0.0f);
    bool moving = false, strafing = false, forward_back = false, turned = false;
    CharClipKind clip = CharClipKind::None;
    bool clip_reversed = false;
    // Without an orbit camera, or in first person, this mode falls back to the character-relative
    // branch.
    const bool camera_relative = record.control_mode == CharControlMode::CameraRelative && orbit && !first_person;
    if (camera_relative) {
        if (!no_move && (x != 0.0f || z != 0.0f)) {
            const glm::vec3 forward = facing(camera_yaw);
            // The forward vector turned a quarter to the right: (0, 0, -1) gives (1, 0, 0).
            const glm::vec3 right(-forward.z, 0.0f, forward.x);
            // Normalizing keeps diagonals at the same speed as straight moves: W and D give 0.707
            // on each axis instead of 1. The test above rules out a zero vector, which would yield
            // NaN.
            world_direction = glm::normalize(right * x + forward * z);
            move = world_direction * speed * f;
            moving = true;
            // Strafing needs exactly one axis. On a diagonal the character turns into its
            // direction and walks forward.
            const bool one_axis = (x != 0.0f) != (z != 0.0f);
            if (record.strafe && one_axis && x != 0.0f) {
                strafing = true;
                clip = x < 0.0f ? (fast ? CharClipKind::StrafeLeftRun : CharClipKind::StrafeLeftWalk)
                                : (fast ? CharClipKind::StrafeRightRun : CharClipKind::StrafeRightWalk);
            } else if (record.strafe && one_axis && z < 0.0f) {
                // Stepping back counts as strafing as well, so step 8 keeps the character facing
                // along the camera instead of turning it round.
                strafing = true;
                clip = CharClipKind::Walk;
                clip_reversed = true;
            } else {
                clip = fast ? CharClipKind::Run : CharClipKind::Walk;
            }
        }
    } else if (!no_move) {
        // Taken before A or D change yaw below, so a turn steers the move from the next frame on.
        const glm::vec3 direction = facing(yaw + record.rotation_offset);
        const glm::vec3 right(-direction.z, 0.0f, direction.x);
        if (keys.forward) {
            move += direction * speed * f;
            clip = fast ? CharClipKind::Run : CharClipKind::Walk;
            moving = forward_back = true;
        } else if (keys.back) {
            // Backwards there is no sprint, Shift or not.
            const float slow = fly ? record.fly_speed : record.movement_speed;
            move -= direction * slow * f;
            clip = CharClipKind::Walk;
            clip_reversed = true;
            moving = forward_back = true;
        }
        if (x != 0.0f) {
            // A and D step sideways in first person, or with strafe on while neither W nor S is
            // down. Otherwise they turn the character.
            if (first_person || (record.strafe && !keys.forward && !keys.back)) {
                move += right * x * speed * f;
                strafing = moving = true;
                clip = x < 0.0f ? (fast ? CharClipKind::StrafeLeftRun : CharClipKind::StrafeLeftWalk)
                                : (fast ? CharClipKind::StrafeRightRun : CharClipKind::StrafeRightWalk);
            } else {
                yaw -= x * record.rotation_speed * f;  // A turns to the left
                // Together with forward_back this lets the chase camera swing round in step 16.
                turned = true;
            }
        }
        if (moving) world_direction = glm::length(move) > 0.0f ? glm::normalize(move) : glm::vec3(0.0f);
    }
    if (fly) {
        const float rise = fast ? record.movement_speed_fast : record.movement_speed;
        // Goes straight into the move and leaves vertical_speed alone. Space and C together cancel
        // out.
        if (keys.space_held) move.y += rise * f;
        if (keys.crouch) move.y -= rise * f;
    }

    // 7. Jump, crouch, roll and actions.
    bool jumped = false;
    std::optional<std::size_t> action;
    if (!keys.crouch && !keys.ctrl && !busy && !record.falling && !fly) {
        // With max_jumps 2, the jump from the ground sets jumps to 1, a second one in the air
        // passes 1 < 2, and a third is refused until landing resets the count. Stepping off a
        // ledge leaves jumps at 0, so no air jump follows.
        if (keys.space && (record.grounded || (record.jumps > 0 && record.jumps < record.max_jumps))) {
            // The clip keeps pace with gravity: at 19.62 it plays twice as fast as at 9.81.
            play_clip(CharClipKind::Jump, 0,
                      ClipPlay{.looped = false, .restart = true, .speed = record.gravity / 9.81f});
            movement.vertical_speed = record.jump_force;
            ++record.jumps;
            // Lets gravity act in this same frame, since step 9 skips it for a grounded character.
            record.grounded = false;
            jumped = true;
        }
        // Actions start from standing only. If several digits are tapped in one frame, the highest
        // one wins.
        if (!moving)
            for (std::size_t i = 0; i < keys.actions.size(); ++i)
                if (keys.actions[i]) action = i;
    }
    const bool starts_roll = !fly && !record.falling && keys.ctrl && moving && !rolling && !jumping;
    // Without W the roll plays backwards, which includes sideways rolls.
    if (starts_roll) play_clip(CharClipKind::Roll, 0, ClipPlay{.looped = false, .reversed = !keys.forward, .restart = true});

    // 8. Turning, relative to the camera.
    bool idle_clip = false;
    std::optional<float> turn_clip_speed;  // the in-place turn clip keeps pace with the turn
    if (camera_relative) {
        // The offset is part of the heading but not of yaw. Adding the difference to yaw therefore
        // turns the model's front, not its raw rotation, to the target.
        const float heading = yaw + record.rotation_offset;
        if (moving) {
            const float target = strafing && !jumping && !rolling
                                     ? camera_yaw
                                     : std::atan2(-world_direction.x, -world_direction.z);
            const float delta = wrap(target - heading);
            // Covers a share of the remaining angle that does not depend on the frame rate. With
            // turn_speed 10 and dt 1/60 it is 1 - exp(-0.167), about 15 percent, and two half
            // steps end at the same angle. Tiny differences are left alone, which spares the write
            // of the rotation.
            if (std::abs(delta) > 0.001f) yaw += (1.0f - std::exp(-record.turn_speed * dt)) * delta;
            movement.idle_turning = false;
        } else if (record.idle_turn && !crouching && !rolling) {
            const float delta = wrap(camera_yaw - heading);
            movement.idle_turning = std::abs(delta) > (movement.idle_turning ? idle_turn_stop : idle_turn_start);
            if (movement.idle_turning) {
                // A positive difference means a growing yaw, which is a turn to the left.
                clip = delta > 0.0f ? CharClipKind::TurnLeft : CharClipKind::TurnRight;
                std::optional<float> clip_rate;
                if (const ComponentItem turn = clips.slot(clip)) {
                    auto c = turn.read();
                    if (const auto* animation = component::as<Animation>(*c)) clip_rate = animation->in_place_turn_rate();
                }
                if (!clip_rate) {
                    yaw += (1.0f - std::exp(-record.idle_turn_speed * dt)) * delta;
                } else {
                    // The clip turns the model itself: it plays as fast as the turn goes.
                    const float rate = std::abs(delta) * record.idle_turn_speed;
                    // The step is capped at the remaining angle, so a long frame cannot overshoot.
                    yaw += std::copysign(std::min(rate * dt, std::abs(delta)), delta);
                    // With 0.5 rad left and idle_turn_speed 2 the turn goes at 1 rad/s. A clip
                    // that turns 0.8 rad/s then plays at 1.25. A rate of zero is left out, as it
                    // would divide by zero.
                    if (std::abs(*clip_rate) > 0.0f) turn_clip_speed = rate / std::abs(*clip_rate);
                }
            } else {
                idle_clip = true;
            }
        } else {
            idle_clip = !busy;
        }
    } else if (!moving && !busy) {
        idle_clip = true;
    }
    if (idle_clip) clip = CharClipKind::Idle;
    if (action) clip = CharClipKind::Action;

    // The chosen clip, unless a jump, roll, flight or fall holds the character.
    if (keys.escape && (moving || busy) && !fly) {
        play_clip(CharClipKind::None, 0, ClipPlay{});
        // Forgetting the choice makes the next walk or idle clip count as a change, so it is
        // started again.
        movement.chosen_clip = CharClipKind::None;
    } else if (action) {
        play_clip(CharClipKind::Action, *action, ClipPlay{.looped = false, .restart = true});
        movement.chosen_clip = CharClipKind::Action;
        movement.chosen_action = *action;
    } else if (crouching && !jumping && !rolling) {
        // Started on the change only, otherwise the crouch clip would be requested anew each
        // frame.
        if (movement.chosen_clip != CharClipKind::Crouch) play_clip(CharClipKind::Crouch, 0, ClipPlay{});
        movement.chosen_clip = CharClipKind::Crouch;
    } else if (clip != CharClipKind::None && !quiet && !jumped && !starts_roll && !landing &&
               !(movement.chosen_clip == CharClipKind::Action && action_running())) {
        const float clip_speed = turn_clip_speed.value_or(1.0f);
        if (clip != movement.chosen_clip) {
            play_clip(clip, 0, ClipPlay{.looped = true, .reversed = clip_reversed, .speed = clip_speed});
        } else if (turn_clip_speed) {
            // The turn clip is already playing and its rate shrinks with the remaining angle, so
            // just its speed is adjusted and it is not restarted.
            auto c = clips.slot(clip).write();
            if (auto* animation = component::as<Animation>(*c)) character_clips::set_speed(*animation, clip_speed);
        }
        movement.chosen_clip = clip;
    }

    // 9. Gravity.
    const bool walking = glm::length(move) > 0.0f;
    // With update_only_on_move set, a character that stands still gets no gravity, not even in the
    // air.
    if (record.physics && !fly && (walking || !record.update_only_on_move)) {
        if (!record.grounded) {
            movement.vertical_speed -= record.gravity * dt;
            // A negative limit switches the clamp off; it would also give std::clamp a lower bound
            // above the upper one. The limit holds upwards too: with 5, a jump_force of 10 is cut
            // to 5.
            if (record.max_fall_speed >= 0.0f)
                movement.vertical_speed = std::clamp(movement.vertical_speed, -record.max_fall_speed, record.max_fall_speed);
        }
        if (landing) movement.vertical_speed = 0.0f;
    }

    // 10. Carried by what it stands on.
    if (movement.ground_body && world) {
        // The distance the collider underfoot has moved since it was last seen is added to the
        // character's move. It comes after walking was decided, so being carried does not count as
        // walking.
        if (const auto now = world->collider_position(movement.ground_body->collider)) {
            const glm::vec3 carried = *now - movement.ground_body->position;
            move += carried;
            // Seen again: the next frame adds only that frame's move, also when no ground test renews it.
            movement.ground_body->position = *now;
            if (record.grounded && std::abs(carried.y) > 0.002f && !movement.warned_carried) {
                movement.warned_carried = true;
                log_warning(log_target,
                            "character: carried {:.3f} up or down by the collider under its feet while grounded - "
                            "whatever it stands on is moving",
                            carried.y);
            }
        }
    }

    // The node's origin is the point between the feet, and capsule centers are measured upwards
    // from it.
    const glm::vec3 feet(node.read()->world_transform()[3]);
    auto shape_at = [&](const CapsuleDimensions& c, const glm::vec3& origin) {
        return CharacterShape{origin + up * c.center, c.half_height, c.radius, &own_node_ids};
    };

    // 11. Standing up again, when there is room.
    const float wanted_factor = rolling ? record.collision.roll_height_factor
                                        : (crouching ? record.collision.crouch_height_factor : 1.0f);
    // An empty crouch_scale stands for full height.
    const float factor_now = crouch_scale.value_or(1.0f);
    bool keep_factor = false;
    // Only growing is tested, as a shorter capsule fits where the taller one stood. Going from a
    // roll to a higher crouch counts as growing too.
    if (wanted_factor > factor_now && world && record.physics) {
        CapsuleDimensions taller = capsule_at(record.collision, wanted_factor < 1.0f ? std::optional(wanted_factor) : std::nullopt);
        // Raising the center by 0.05 and cutting the half height by 0.05 lifts the bottom by 0.1
        // and leaves the top where it was. The floor underfoot is then not taken for an obstacle,
        // while the headroom is tested in full.
        taller.center += 0.05f;
        taller.half_height = std::max(taller.half_height - 0.05f, 0.0f);
        keep_factor = world->character_overlaps(shape_at(taller, feet));
    }
    if (!keep_factor) {
        const std::optional<float> next = wanted_factor < 1.0f ? std::optional(wanted_factor) : std::nullopt;
        // The capsule is registered again just when the factor changes. This has to come before
        // capsule() is read for the move, or the move would use the old height.
        if (next != crouch_scale) {
            crouch_scale = next;
            register_capsule(scene);
        }
    }

    // 12. The move through the world.
    const CapsuleDimensions c = capsule();
    // move is already a distance for this frame, while vertical_speed is in m/s and still needs
    // dt.
    glm::vec3 translation = move + up * (movement.vertical_speed * dt);
    if (record.physics && world) {
        CharacterMoveRequest request;
        request.shape = shape_at(c, feet);
        request.translation = translation;
        request.seconds = dt;
        request.offset = record.collision.offset;
        request.slide = record.collision.slide;
        request.max_slope_climb_angle = record.collision.max_slope_climb_angle;
        request.min_slope_slide_angle = record.collision.min_slope_slide_angle;
        // Not while rising, where snapping would pull a jump back to the floor.
        if (movement.vertical_speed <= 0.0f && record.collision.snap_to_ground > 0.0f)
            request.snap_to_ground = record.collision.snap_to_ground;
        if (record.collision.autostep_height > 0.0f)
            request.autostep = CharacterStepRule{record.collision.autostep_height, record.collision.autostep_min_width};
        request.grounded = record.grounded;
        // Keeps the mass above zero even if the setting is 0.
        if (record.collision.push_bodies) request.push_mass = std::max(record.collision.push_mass, 0.001f);
        // From here on translation is what the world allowed. Without physics the wanted move is
        // applied unchanged.
        translation = world->move_character(request).translation;

        // 13, 14. What it touches, and the ground under it.
        const std::uint32_t id = node.read()->id;
        const CharacterShape moved = shape_at(c, feet + translation);
        // Distance over time gives the velocity. The lower bound on dt avoids a division by zero
        // in a frame of no length.
        world->find_character_contacts(id, moved, translation / std::max(dt, 1e-4f));
        // The capsule keeps a gap of collision.offset to the floor, so the cast must reach a
        // little past it: 0.02 for an offset of 0.01.
        const bool on_ground =
            world->cast_character_shape(moved, record.collision.offset + 0.01f, record.collision.max_slope_climb_angle);
        if (on_ground && movement.vertical_speed <= 0.0f) {
            // With fall_velocity 4, touching down at -5 m/s plays the landing clip and at -3 does
            // not. The test needs the impact speed, so it comes before the speed is cleared.
            if (!jumping && !landing && movement.vertical_speed < -record.fall_velocity) {
                play_clip(CharClipKind::Land, 0, ClipPlay{.looped = false, .restart = true});
                movement.chosen_clip = CharClipKind::Land;
            }
            movement.vertical_speed = 0.0f;
            record.falling = false;
            record.grounded = true;
            record.jumps = 0;
            movement.ground_body.reset();
            // The ray starts at the capsule's center and ends radius + 0.2 below the feet. If it
            // hits nothing, ground_body stays empty and the character is not carried.
            if (const auto below = world->character_ground_ray(moved.center, c.center + c.radius + 0.2f, &own_node_ids))
                if (const auto position = world->collider_position(below->collider))
                    movement.ground_body = CharacterMovementState::GroundBody{below->collider, *position};
        } else {
            // record.grounded still holds the last frame's state here, so this has to run before
            // it is cleared below.
            if (!jumping && !jumped && record.grounded && !movement.warned_lost_ground) {
                movement.warned_lost_ground = true;
                log_warning(log_target,
                            "character: lost the ground for a frame while standing, y velocity {:.4f} - "
                            "snap_to_ground is not reaching far enough",
                            movement.vertical_speed);
            }
            movement.ground_body.reset();
            const bool was_falling = record.falling;
            // Once set, falling holds until the ground is touched or a jump clip runs, even if the
            // speed drops below the limit again.
            record.falling = !jumping && (movement.vertical_speed < -record.fall_velocity || record.falling);
            if (record.falling && !was_falling && !rolling) {
                play_clip(CharClipKind::Fall, 0, ClipPlay{.looped = true});
                movement.chosen_clip = CharClipKind::Fall;
            }
            record.grounded = false;
        }
    }

    // 15. Into the node's Transformation, through its parent.
    const bool translated = std::abs(translation.x) > 1e-6f || std::abs(translation.y) > 1e-6f ||
                            std::abs(translation.z) > 1e-6f;
    // 16. The chase camera swings in behind a character that walks and turns.
    if (record.control_mode == CharControlMode::CharacterRelativeChaseCam && forward_back && turned && orbit) {
        const glm::vec3 d = facing(yaw + record.rotation_offset);
        // Gives the camera yaw that looks the same way as the character: heading 0.5 yields 0.5 -
        // pi from atan2, and adding pi returns 0.5.
        const float target = std::atan2(d.x, d.z) + pi;
        const float delta = wrap(target - orbit->data.alpha);
        float step = record.rotation_follow_angle_speed * f * delta;
        const float own_turn = record.rotation_speed * f;
        // The camera turns at least as fast as the character, or it would fall behind. With 0.4
        // rad left, a share of 0.05 gives 0.02, which is raised to an own turn of 0.05. Closer
        // than one such step the share applies again, so it does not overshoot.
        if (std::abs(delta) > own_turn && own_turn > std::abs(step)) step = std::copysign(own_turn, delta);
        orbit->data.alpha += step;
        // A step that is a share of the rest never quite arrives, so the last 0.05 rad are closed
        // at once.
        if (std::abs(wrap(target - orbit->data.alpha)) < 0.05f) orbit->data.alpha = target;
        orbit->data.dirty = true;
        movement.camera_yaw_target = target;
    } else {
        movement.camera_yaw_target = 0.0f;
    }
    // 17. First person looks where the camera looks.
    if (first_person) yaw = orbit->data.alpha + record.rotation_offset;

    // An exact comparison is enough, because yaw is an untouched copy unless a step above changed
    // it.
    const bool turned_node = yaw != yaw_before;
    std::optional<glm::vec3> local_move;
    if (translated) {
        if (const auto inverse = parent_inverse(node)) {
            // Under a parent scaled by 0.01, a world move of 0.05 becomes 5 in the node's own
            // units.
            local_move = *inverse * translation;
        } else {
            log_error(log_target, "character: the parent of node {} cannot be inverted - the move is skipped",
                      node.read()->name);
        }
    }
    if (turned_node || local_move) {
        // Opened for writing only when something changed. If the parent cannot be inverted, a turn
        // is still written and just the move is dropped.
        auto t = transformation.write();
        if (auto* tr = component::as<Transformation>(*t)) {
            if (turned_node) {
                tr->data_mut().rotation.y = yaw;
                tr->update_matrix();
            }
            if (local_move) tr->translate(*local_move);
        }
    }
    // Taken from the final yaw, after camera turns and first person have had their say.
    record.direction = facing(yaw + record.rotation_offset);
}

}  // namespace tavik
