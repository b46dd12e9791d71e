#pragma once
// The instance models step: one glb per instance model (its visible mesh and,
// from its `.ncp`, hidden collision nodes) in the level's models folder, and
// one scene entry per placed instance carrying its `.fin` values as extras.

#include <string_view>

#include "convert/converter.hpp"
#include "convert/instance_files.hpp"
#include "convert/mesh_builder.hpp"
#include "core/report.hpp"
#include "core/settings.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::instances {

// The names of the set `.fin` flag bits, joined by ", ".
std::string flag_names(std::uint8_t flags);

// Instances of a model that got no glb (no polygons, or only hidden
// instances) get no entry either, so no entry points at a file not written.
// A glb that cannot be written fails the step.
tavik::Result<tavik::json::Array> convert_instances(const InstanceFiles& files, std::string_view level_name,
                                                    glb::TexturePages pages,
                                                    std::span<const reader::TextureAnimation> animations,
                                                    const ConvertSettings& settings, const Reporter& reporter,
                                                    const LevelProgress& progress);

}  // namespace dravon_converter::instances
