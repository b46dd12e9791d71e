/*
 * Gathers page numbers, model entries and hull spheres from a car's models and parameters into
 * plain containers. The page functions return ordered sets, so duplicates fall away and
 * pages_from_ten can start at a lower bound.
 */
#include "convert/car_lists.hpp"

#include "convert/mesh_builder.hpp"

namespace dravon_converter::cars {

std::set<std::uint64_t> model_pages(const CarModels& models) {
    std::set<std::uint64_t> pages;
    for (const auto& [number, model] : models) {
        for (const auto& polygon : model.polygons) {
            // The sign has to be tested before the cast below, which would turn page -1 into a
            // huge unsigned number.
            if ((polygon.flags & glb::polygon_flags::texture_animated) != 0 || polygon.texture < 0) continue;
            pages.insert(static_cast<std::uint64_t>(polygon.texture));
        }
    }
    return pages;
}

std::set<std::int16_t> foreign_pages(const CarModels& models) {
    std::set<std::int16_t> pages;
    for (const auto& [number, model] : models) {
        for (const auto& polygon : model.polygons) {
            // Page 0 is left out here although model_pages keeps it.
            if (polygon.texture > 0) pages.insert(polygon.texture);
        }
    }
    return pages;
}

std::vector<std::int32_t> pages_from_ten(const std::set<std::uint64_t>& pages) {
    std::vector<std::int32_t> out;
    for (auto it = pages.lower_bound(10); it != pages.end(); ++it) out.push_back(static_cast<std::int32_t>(*it));
    return out;
}

std::vector<std::pair<std::int32_t, std::string>> model_entries_in(const CarParams& params, std::int32_t first,
                                                                   std::int32_t last) {
    std::vector<std::pair<std::int32_t, std::string>> out;
    // Both ends count, numbers without an entry leave no gap in the result, and first above last
    // gives an empty list.
    for (std::int32_t n = first; n <= last; ++n) {
        if (auto path = params.model_files(n)) out.emplace_back(n, std::move(*path));
    }
    return out;
}

std::vector<std::array<double, 4>> hull_spheres(std::span<const reader::HullSphere> spheres, float position_scale,
                                                float radius_scale) {
    std::vector<std::array<double, 4>> out;
    for (const auto& sphere : spheres) {
        // The y and z signs flip with the axes while the radius keeps its own: centre (1, 2, 3)
        // and radius 4 with both scales 0.5 give (0.5, -1, -1.5, 2).
        out.push_back({sphere.centre.x * position_scale, -(sphere.centre.y * position_scale),
                       -(sphere.centre.z * position_scale), sphere.radius * radius_scale});
    }
    return out;
}

}  // namespace dravon_converter::cars
