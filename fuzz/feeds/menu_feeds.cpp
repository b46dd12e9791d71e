// Feeds of the menus' readers: a converted car glb read for the car list (the
// bounded glb probe and the model's extras).

#include <cmath>
#include <filesystem>

#include "feeds/feed_functions.hpp"
#include "menu/car_list.hpp"

namespace tavik::fuzz {

Status feed_car_info(std::span<const std::uint8_t> bytes) {
    const std::filesystem::path path = scratch_file("car_info.glb", bytes);
    const std::optional<tavik_quil::menu::CarInfo> car = tavik_quil::menu::read_car_info("fuzz", path);
    if (!car) return Error("car info: not read");
    if (!std::isfinite(car->top_speed) || !std::isfinite(car->acc) || !std::isfinite(car->weight))
        broken_promise("car info: a value that is no finite number");
    if (car->folder != "fuzz") broken_promise("car info: the car lost its folder");
    return {};
}

}  // namespace tavik::fuzz
