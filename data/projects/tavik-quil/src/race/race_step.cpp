// The race step's frame: the order of its parts, and applying each racer's
// request to its car. The rule groups live in the race_step_* files.
#include "race/race_step.hpp"

#include <cmath>
#include <variant>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"
#include "race/ai/bot_driver.hpp"
#include "race/damp_tilt.hpp"
#include "race/race_step_mode.hpp"
#include "race/race_step_rules.hpp"
#include "race/race_step_views.hpp"
#include "race/steer_assist.hpp"

namespace tavik_quil::race {

namespace {

// Keeps the whole seconds at 3, 2 and 1 and drops the earlier ones: passing 4 leaves 3.99, which
// is above the limit.
constexpr float countdown_beeps_below = 3.5f;
// Both sounds start in the same frame, when the countdown ends.
constexpr float go_rates[] = {1.4058957f, 1.6780045f};
constexpr tavik::VehicleDriveInput brake_value{0.0f, 1.0f, 0.0f, false, false};

// Runs every frame until each racer is marked placed. A racer without a usable slot or a vehicle
// controller is marked at once and stays where it is; one whose physics body does not exist yet is
// left unmarked and tried again in the next frame.
void place_on_grid(RaceSession& session, tavik::Scene& scene) {
    for (Racer& racer : session.racers) {
        if (racer.placed) continue;
        if (!racer.start_slot || *racer.start_slot >= session.grid.size() ||
            !find_car_controller(scene.controllers, racer)) {
            racer.placed = true;
            continue;
        }
        if (!scene.physics_world || !scene.physics_world->has_body(racer.node_id)) continue;
        const StartSlot& slot = session.grid[*racer.start_slot];
        place_car(scene, racer, slot.position, slot.heading);
        racer.placed = true;
    }
}

void run_countdown(RaceSession& session, float dt, std::vector<float>& rates) {
    if (session.countdown > 0.0) {
        const double before = session.countdown;
        session.countdown -= dt;
        // A beep falls in the frame that passes a whole second: from 3.01 to 2.99 the floor drops
        // from 3 to 2. Reaching zero is left to the go below.
        if (session.countdown > 0.0 && session.countdown < countdown_beeps_below &&
            std::floor(before) > std::floor(session.countdown)) {
            rates.push_back(1.0f);
        }
        if (session.countdown <= 0.0) {
            rates.insert(rates.end(), std::begin(go_rates), std::end(go_rates));
            // The race clock starts with the time by which the frame overshot zero. With 0.010 s
            // left and a frame of 0.016 s the countdown ends at -0.006, the clock is set to
            // -0.010, and the addition below brings it to 0.006.
            session.clock = -session.countdown - dt;
            session.countdown = 0.0;
            tavik::log_info(log_target, "race: go");
        }
    }
    if (session.countdown <= 0.0 && !session.over) session.clock += dt;
}

// Speed, gauge and, in a mode that follows the track, zones, laps and signs.
void car_frame(RaceSession& session, tavik::Scene& scene, const RaceMode& mode, Racer& racer, float dt) {
    const glm::mat4 world = racer.node.read()->world_transform();
    const tavik::VehicleController* vehicle = find_car_controller(scene.controllers, racer);
    // The vehicle reports km/h, signed; the racer keeps m/s without the sign, so 90 and -90 both
    // give 25.
    racer.speed = vehicle ? std::abs(vehicle->status().speed) / 3.6f : 0.0f;
    // The gauge reads 8 at the car's top speed and more above it. The floor of 0.1 keeps a top
    // speed of zero from dividing by zero.
    racer.gauge = racer.speed / std::max(racer.top_speed, 0.1f) * 8.0f;
    if (!mode.follows_track()) return;
    const glm::vec3 position(world[3]);
    const glm::vec3 local_forward = vehicle && vehicle->record.frame ? vehicle->record.frame->forward
                                                                     : glm::vec3(0.0f, 0.0f, -1.0f);
    glm::vec3 forward = glm::mat3(world) * local_forward;
    // A world matrix scaled to zero has no direction to normalize; the fallback keeps NaN out of
    // the lap rules.
    const float length = glm::length(forward);
    forward = length > 0.0f ? forward / length : glm::vec3(0.0f, 0.0f, -1.0f);
    // Only players are located here, starting from their last location; a bot's location is left
    // alone.
    if (racer.is_player()) racer.location = session.track.locate(position, racer.location);
    follow_signs(racer, session.track, position, dt);
    follow_laps(racer, session.track, session.settings, session.clock, session.countdown <= 0.0, position, forward,
                dt);
    follow_wrong_way(racer, dt);
}

// A request wins over `held`, so even a held car obeys a reset or a drive input. Without one, a
// held car brakes while faster than 1 m/s and then gets the hold value, and a free car gets no
// override, which leaves it to its own bindings.
void apply_request(RaceSession& session, tavik::Scene& scene, std::size_t index,
                   const std::optional<BotCommand>& request, bool held) {
    Racer& racer = session.racers[index];
    if (request) {
        if (const auto* reset = std::get_if<CarReset>(&*request)) {
            put_back(session.racers, scene, index, reset->position, reset->direction, reset->reason);
        } else {
            set_car_controls(scene.controllers, racer, std::get<tavik::VehicleDriveInput>(*request));
        }
        return;
    }
    if (held) {
        set_car_controls(scene.controllers, racer, racer.speed > 1.0f ? brake_value : hold_value);
    } else {
        set_car_controls(scene.controllers, racer, std::nullopt);
    }
}

void keep_simulation_chassis(RaceSession& session, tavik::Scene& scene, const Racer& racer) {
    // This runs every frame, but a car may be recorded only once: a second record would store the
    // zeroed values as the originals.
    for (const ControlChange& change : session.control_changes) {
        if (change.node_id == racer.node_id) return;
    }
    tavik::VehicleController* vehicle = find_car_controller(scene.controllers, racer);
    if (!vehicle) return;
    session.control_changes.push_back(
        {racer.node_id, vehicle->record.chassis.wall_slide, vehicle->record.chassis.center_hits});
    vehicle->record.chassis.wall_slide = 0.0f;
    vehicle->record.chassis.center_hits = false;
}

// The steering help, the tilt damping and the automatic put-back of a player's car.
void help_player(RaceSession& session, tavik::Scene& scene, std::size_t index, const std::optional<CarPose>& pose,
                 bool help_runs, float dt) {
    Racer& racer = session.racers[index];
    if (racer.mode == PhysicsMode::Simulation) keep_simulation_chassis(session, scene, racer);

    std::optional<SteerHelp> target;
    if (help_runs && racer.mode == PhysicsMode::JuniorRc && pose) {
        target = track::steer_assist(session.track, racer.location, *pose);
    }
    // Without a target the last steering stays while the strength is given 0 to approach, so the
    // help ends in the direction it had. Once the strength is 0 the vehicle is given no help at
    // all.
    racer.assist_steering = target ? target->steering : racer.assist_steering;
    racer.assist_strength = approach_strength(racer.assist_strength, target ? target->strength : 0.0f, dt);
    tavik::VehicleController* vehicle = find_car_controller(scene.controllers, racer);
    if (vehicle) {
        std::optional<tavik::SteeringHelp> help;
        if (racer.assist_strength > 0.0f) help = tavik::SteeringHelp{racer.assist_steering, racer.assist_strength};
        vehicle->set_steering_help(help);
    }

    if (help_runs) track::damp_tilt(scene, racer.node_id, racer.mode, dt);

    // Only Junior RC puts a player's car back by itself, and only while the car is free to drive.
    if (!help_runs || racer.mode != PhysicsMode::JuniorRc) {
        clear_put_back_watch(racer);
        return;
    }
    const glm::mat4 world = racer.node.read()->world_transform();
    // The car's position and its up axis, both read from the world matrix.
    CarState car{glm::vec3(world[3]), glm::vec3(world[1]), false};
    if (vehicle) {
        car.driver_active = vehicle->status().throttle > 0.3f || std::abs(vehicle->status().steer) > 0.3f;
    }
    const std::optional<std::string> reason = put_back_due(racer, session.track, car, dt);
    if (!reason) return;
    // The recovery point comes before the current location. With neither, or on a track without AI
    // nodes, there is nowhere to go and the car stays.
    const std::optional<AiLocation>& at = racer.recovery_point ? racer.recovery_point : racer.location;
    if (!at || session.track.ai_nodes.empty()) return;
    const CarReset reset = bot::reset_point(session.track, *at, 0, *reason);
    put_back(session.racers, scene, index, reset.position, reset.direction, reset.reason);
}

}  // namespace

std::vector<float> update_race(RaceSession& session, tavik::Scene& scene, const pad::MenuControls& first,
                               std::span<const pad::MenuControls> players, float dt) {
    // Until add_racers has set the session running, every car is held and the countdown stands
    // still.
    if (!session.running) {
        for (const Racer& racer : session.racers) set_car_controls(scene.controllers, racer, hold_value);
        return {};
    }
    place_on_grid(session, scene);
    add_filler_cells(session, scene);
    if (session.screen_cells.empty()) serve_view_keys(session, scene, first);

    std::vector<float> rates;
    run_countdown(session, dt, rates);

    const std::unique_ptr<RaceMode> mode = mode_for(session, scene);
    DriveFrame frame{session, scene, players, dt};
    // Read after run_countdown, so the frame in which the countdown ends is already raced.
    const bool racing = session.countdown <= 0.0 && !session.over;
    for (std::size_t i = 0; i < session.racers.size(); ++i) {
        // Before the drivers are asked, so they and the brake choice in apply_request see this
        // frame's speed.
        car_frame(session, scene, *mode, session.racers[i], dt);
        const std::optional<CarPose> pose = car_geometry(scene.controllers, session.racers[i]);
        std::optional<BotCommand> request = racing ? mode->drive(frame, i, pose) : std::nullopt;

        Racer& racer = session.racers[i];
        const bool resetting = request && std::holds_alternative<CarReset>(*request);
        // no_progress comes last in the chain, so it is not called during the countdown, for
        // finished bots or in a frame that already resets the car. The player test also guards the
        // std::get below, which throws for any driver that is not a bot's.
        if (racing && mode->watches_progress() && !racer.is_player() && !racer.finish_time && !resetting &&
            no_progress(racer, progress(racer, session.track.lap_length), dt)) {
            auto skip = bot::skip_ahead(std::get<BotDriver>(racer.driver), session.track, racer.reset_count);
            if (skip) request = *skip;
        }

        // A player who watches another car has their own car held meanwhile, unless a request came
        // for it.
        const bool held = !racing || racer.finish_time || (racer.is_player() && session.watched);
        apply_request(session, scene, i, request, held);
        if (session.racers[i].is_player()) help_player(session, scene, i, pose, !held, dt);
    }
    // The places are settled before the mode looks at the end of the race.
    mode->rank(session, dt);
    mode->end(session, dt);
    return rates;
}

std::vector<std::size_t> other_racers(const std::vector<Racer>& racers) {
    std::vector<std::size_t> others;
    for (std::size_t i = 0; i < racers.size(); ++i) {
        if (!racers[i].is_player()) others.push_back(i);
    }
    return others;
}

}  // namespace tavik_quil::race
