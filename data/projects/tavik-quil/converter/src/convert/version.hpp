#pragma once
// convert.json in the assets folder: the asset version of every converted part
// and how the last run went. It is merged with the existing file, so each part
// keeps the version of the run that last produced it; only what a run really
// converted is recorded as converted (the shared files only when every shared
// step succeeded).

#include <chrono>
#include <cstdint>
#include <string>

#include "convert/converter.hpp"
#include "core/settings.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::version {

inline constexpr std::int64_t asset_version = 34;
inline constexpr std::string_view converter_version = "0.1.0";
inline constexpr std::int64_t file_format = 1;

// "2024-05-01T09:03:07Z"; a time before the epoch gives the epoch.
std::string utc_time_text(std::chrono::system_clock::time_point time);

// The record of this run merged into the old one (any value; a non-object counts as empty).
tavik::json::Value merged_record(const tavik::json::Value& old, const ConvertSettings& settings,
                                 const RunSummary& summary, const std::string& time);

// The smallest non-negative integer asset_version of shared, levels and cars; 34 when none.
std::int64_t oldest_asset_version(const tavik::json::Object& record);

// Whether the record holds a converted part of every kind: the shared files, a
// level and a car. Without one of them the assets are not usable, and the record
// leaves out oldest_asset_version so that the game converts again.
bool has_every_kind_of_part(const tavik::json::Object& record);

}  // namespace dravon_converter::version
