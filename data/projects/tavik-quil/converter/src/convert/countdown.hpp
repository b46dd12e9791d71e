#pragma once
// The race countdown's four legacy models ("3", "2", "1", "go") as the coloured
// triangles of models/countdown.json, which the game draws directly.

#include "core/report.hpp"
#include "core/settings.hpp"
#include "dravon/model.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::countdown {

// x, y, z of the corner's vertex in legacy units, then its red, green and blue.
tavik::json::Value corner_json(const std::vector<reader::LegacyVertex>& vertices, const reader::LegacyPolygon& polygon,
                               std::size_t corner);

// A missing or damaged model, or a failed write, fails the step; nothing is written then.
tavik::Status convert_countdown(const ConvertSettings& settings, const Reporter& reporter);

}  // namespace dravon_converter::countdown
