#pragma once
// What the car conversion hands back for one converted car; the converter job
// collects these in car order for the car showroom scene.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace dravon_converter {

struct ConvertedCar {
    std::optional<std::int64_t> car_class;
    std::string key;   // the lower-cased car folder name
    std::string name;  // display name from parameters.txt, may be empty
    std::filesystem::path glb_path;
    float ground_offset = 0.0f;  // metres from the car's origin down to the ground
};

}  // namespace dravon_converter
