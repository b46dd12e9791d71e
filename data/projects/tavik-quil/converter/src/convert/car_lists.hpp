#pragma once
// Small list operations of the car conversion: the texture pages a car's models
// use, its numbered model entries, its hull spheres in the engine's axes.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "convert/car_params.hpp"
#include "dravon/hul_file.hpp"
#include "dravon/model.hpp"

namespace dravon_converter::cars {

// Model number -> the model's first level of detail.
using CarModels = std::map<std::int32_t, reader::MeshBlock>;

// Pages of the textured polygons (page 0 or more, not texture-animated).
std::set<std::uint64_t> model_pages(const CarModels& models);
// Pages above 0 of any polygon, texture animation or not.
std::set<std::int16_t> foreign_pages(const CarModels& models);
// The pages of 10 and above, ascending.
std::vector<std::int32_t> pages_from_ten(const std::set<std::uint64_t>& pages);
// (number, legacy path) of each number in [first, last] with a MODEL entry.
std::vector<std::pair<std::int32_t, std::string>> model_entries_in(const CarParams& params, std::int32_t first,
                                                                   std::int32_t last);
// (x s, -y s, -z s, r t) per sphere.
std::vector<std::array<double, 4>> hull_spheres(std::span<const reader::HullSphere> spheres, float position_scale,
                                                float radius_scale);

}  // namespace dravon_converter::cars
