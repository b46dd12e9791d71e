#pragma once
// The level's collision model: "<level>_collision.glb" beside the level glb,
// one hidden mesh node per surface kind of its `.ncp` polygons.

#include <filesystem>
#include <string_view>

#include "core/report.hpp"
#include "core/settings.hpp"
#include "dravon/ncp.hpp"
#include "helper/result.hpp"

namespace dravon_converter::level {

tavik::Result<std::filesystem::path> write_collision_glb(const reader::CollisionFile& collision, std::string_view level_name,
                                                         const ConvertSettings& settings, const Reporter& reporter);

}  // namespace dravon_converter::level
