// The opponents' cars and the field's cars leaving the scene.
#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "content/car_table.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "level/node_extras.hpp"
#include "race/field.hpp"
#include "race/random.hpp"
#include "race/track_data.hpp"
#include "resources/resources.hpp"

namespace tavik_quil::field {

namespace {

constexpr std::string_view log_target = "tavik_quil::field";
// The highest class opponents are drawn from; a player's rating of 9 is treated like 4.
constexpr std::uint32_t top_class = 4;

}  // namespace

std::uint32_t car_rating(const tavik::NodeItem& car) {
    if (!car) return 0;
    const std::vector<tavik::NodeItem> children = car.read()->children;
    double rating = 0.0;
    track::find_node(children, [&](const tavik::Node& node) {
        if (node.name != "model") return false;
        // An integer is looked up first and a floating-point number only without one. The first
        // "model" node ends the search even when it has neither, which leaves the rating at 0.
        if (const std::int64_t* whole = app::get_i64(node.extras, dravon_extras::rating)) rating = static_cast<double>(*whole);
        else if (const double* number = app::get_f64(node.extras, dravon_extras::rating)) rating = *number;
        return true;
    });
    // A negative, huge or NaN rating stands for no class at all.
    if (!(rating >= 0.0) || !std::isfinite(rating)) return 0;
    // Capped before the cast, since converting a double outside the target's range is undefined.
    // The fraction is cut off: 2.9 gives class 2.
    return static_cast<std::uint32_t>(std::min(rating, 1.0e6));
}

std::vector<std::string> choose_opponent_cars(const std::string& player_folder, std::uint32_t rating,
                                              const std::set<std::string>& converted, std::uint32_t& rng) {
    std::vector<std::string> cars;
    // The test comes before the decrement takes effect, so the unsigned counter reaches 0 without
    // wrapping: rating 2 runs through 2, 1 and 0.
    for (std::uint32_t level = std::min(rating, top_class) + 1; level-- > 0;) {
        std::vector<std::string> row;
        bool any_converted = false;
        for (const content::CarRow& car : content::car_table) {
            if (car.rating != level || !converted.contains(std::string(car.folder))) continue;
            // Set before the player's own folder is left out, so a class whose only converted car
            // is the player's is not logged as empty.
            any_converted = true;
            if (car.folder != player_folder) row.emplace_back(car.folder);
        }
        if (!any_converted) tavik::log_info(log_target, "field: no converted car of class {}", level);
        // A Fisher-Yates shuffle from the back, within one class only, so higher classes stay in
        // front. With i = 3 and r = 0.6, 4 * 0.6 = 2.4 gives j = 2; the min keeps j within the row
        // should the product round up to i + 1.
        for (std::size_t i = row.size(); i-- > 1;) {
            const float r = random::next_unit(rng);
            const std::size_t j = std::min(static_cast<std::size_t>(static_cast<float>(i + 1) * r), i);
            std::swap(row[i], row[j]);
        }
        cars.insert(cars.end(), row.begin(), row.end());
    }
    return cars;
}

// The path has to match car_path in field.cpp, or a folder listed here could not be spawned.
std::set<std::string> converted_car_folders(const std::string& assets_folder) {
    std::set<std::string> folders;
    for (const content::CarRow& car : content::car_table) {
        const std::string folder(car.folder);
        if (tavik::resources::exists(fmt::format("{}/cars/{}/{}.glb", assets_folder, folder, folder))) {
            folders.insert(folder);
        }
    }
    return folders;
}

void remove_cars(tavik::Scene& scene, std::string_view controller_name, const std::vector<tavik::NodeItem>& cars) {
    // A set, so a car given twice is deleted once.
    std::set<std::uint32_t> ids;
    for (const tavik::NodeItem& car : cars)
        if (car) ids.insert(car.read()->id);  // released before the scene's nodes are locked
    // Only the given cars' controllers: another racer of the scene (the front end's
    // clockwork car beside the podium's cars) keeps its own.
    const auto drives_one = [&](const tavik::SceneController& controller) {
        const auto* vehicle = dynamic_cast<const tavik::VehicleController*>(&controller);
        // A controller of the wanted name that is no vehicle controller is taken out too,
        // whichever cars were given.
        if (!vehicle) return true;
        const tavik::NodeItem node = vehicle->record.node.resolved();
        return !node || ids.contains(node.read()->id);
    };
    // The controllers are moved out of the scene's list first and detached afterwards, so detach
    // never runs while that list is being walked.
    std::vector<std::unique_ptr<tavik::SceneController>> taken;
    std::erase_if(scene.controllers, [&](std::unique_ptr<tavik::SceneController>& controller) {
        if (controller->base().name != controller_name || !drives_one(*controller)) return false;
        taken.push_back(std::move(controller));
        return true;
    });
    for (auto& controller : taken) controller->detach(scene);
    // The cars go last, after the controllers that refer to them are detached.
    for (const std::uint32_t id : ids) scene.delete_node(id, false, false, false, false);
}

void remove_player_cars(tavik::Scene& scene, const std::vector<tavik::NodeItem>& cars) {
    remove_cars(scene, player_controller_name, cars);
}

void remove_racers(tavik::Scene& scene, const std::vector<tavik::NodeItem>& cars) {
    remove_cars(scene, bot_controller_name, cars);
}

// Only takes the controller out of the list: detach is not called on it, and the car's node stays
// in the scene.
std::optional<DetachedController> detach_car_controller(tavik::Scene& scene, const tavik::NodeItem& car) {
    if (!car) return std::nullopt;
    const std::uint32_t car_id = car.read()->id;
    for (auto it = scene.controllers.begin(); it != scene.controllers.end(); ++it) {
        auto* vehicle = dynamic_cast<tavik::VehicleController*>(it->get());
        if (!vehicle) continue;
        const tavik::NodeItem node = vehicle->record.node.resolved();
        if (!node || node.read()->id != car_id) continue;
        // The new owner takes the pointer before the list's entry releases it; without the
        // release, erasing the entry would delete the controller.
        std::unique_ptr<tavik::VehicleController> owned(vehicle);
        it->release();
        scene.controllers.erase(it);
        // Copied out before the controller is moved into the result.
        std::string camera_name = owned->record.cam_name;
        return DetachedController{std::move(owned), std::move(camera_name)};
    }
    return std::nullopt;
}

// The caller is not told of a failed setup; the warning is its only trace.
void setup_start_car_camera(tavik::Scene& scene, tavik::VehicleController& start_car, const std::string& camera_name) {
    if (const auto status = start_car.setup_node(scene, camera_name); !status.ok()) {
        tavik::log_warning(log_target, "field: start car camera - {}", status.error().message());
    }
}

}  // namespace tavik_quil::field
