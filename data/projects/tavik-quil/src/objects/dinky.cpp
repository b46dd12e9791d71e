/*
 * Spawns one toy car on the front-end scene and drives it there with a roaming driver, outside any
 * race. `setup` fills the struct, `update` asks the driver for one command a frame and applies it,
 * and `remove` takes the car out again. `car` tells whether there is anything to do: once it is
 * empty, `update` and `remove` return at once.
 */
#include "objects/dinky.hpp"

#include <variant>

#include "content/special_cars.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "race/ai/roam_bot.hpp"
#include "race/field.hpp"
#include "race/racer.hpp"
#include "race/random.hpp"

namespace tavik_quil::objects {

namespace {

constexpr std::string_view log_target = "tavik_quil::dinky";

}  // namespace

std::optional<Dinky> Dinky::setup(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets_folder) {
    const std::string folder(content::clockwork_car_folder);
    const StartSlot slot{content::clockwork_frontend_start, content::clockwork_frontend_heading};
    auto spawned = field::spawn_racer(engine, scene_id, assets_folder, folder, folder + "_frontend", slot, std::nullopt,
                                      std::string(content::clockwork_engine_sound));
    if (!spawned) {
        tavik::log_info(log_target, "the front end has no clockwork toy car - {}", spawned.error().to_string());
        return std::nullopt;
    }
    Dinky dinky;
    dinky.scene_id = scene_id;
    dinky.car.emplace(spawned->node, BotDriver{}, std::nullopt, 0);
    dinky.rng = random::fresh_seed();
    // The place to go back to is the very slot the car was spawned in.
    dinky.home = CarReset{"", slot.position, slot.heading};
    tavik::log_info(log_target, "the clockwork toy car '{}' wanders the front end", spawned->folder);
    return dinky;
}

void Dinky::update(tavik::Engine& engine, float dt) {
    if (!(dt > 0.0f) || !car) return;
    auto access = engine.scene(scene_id);
    if (!access || !(*access)->active) return;
    tavik::Scene& scene = **access;
    const std::optional<CarPose> pose = race::car_geometry(scene.controllers, *car);
    // The driver object lives for this one frame; what it works from between frames is kept in
    // `roam`, `rng` and `home`.
    RoamBot driver(roam, rng, home);
    // Without a pose the driver is not asked, and the car's controls are left as they were.
    const std::optional<BotCommand> command = pose ? driver.drive(*pose, dt) : std::nullopt;
    if (!command) return;
    // A command is either a reset, which moves the car, or drive input. `std::get` below throws on
    // any other alternative, so a new kind of command needs its own branch here.
    if (const auto* reset = std::get_if<CarReset>(&*command)) {
        tavik::log_info(log_target, "the clockwork toy car goes back to its start - {}", reset->reason);
        race::place_car(scene, *car, reset->position, reset->direction);
    } else {
        race::set_car_controls(scene.controllers, *car, std::get<tavik::VehicleDriveInput>(*command));
    }
}

void Dinky::remove(tavik::Engine& engine) {
    if (!car) return;
    if (auto access = engine.scene(scene_id)) {
        tavik::Scene& scene = **access;
        // The controller is detached while its node still exists; the node is deleted only
        // afterwards.
        if (auto detached = field::detach_car_controller(scene, car->node)) detached->controller->detach(scene);
        scene.delete_node(car->node_id, false, false, false, false);
    }
    // The car is forgotten even when its scene is already gone.
    car.reset();
}

}  // namespace tavik_quil::objects
