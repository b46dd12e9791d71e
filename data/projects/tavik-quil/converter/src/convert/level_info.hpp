#pragma once
// A level's `.inf` key/value text and the extras of the level glb's root node
// made from it: name, music, environment map, fog, far clip, mirror settings,
// start positions, rotations and grids, colour percentages.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/report.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::level {

// (key, value) in file order; keys compare exactly.
using LevelInfo = std::vector<std::pair<std::string, std::string>>;

// The entries of an `.inf` text: comments from ";" dropped, each line trimmed
// and split at its first white space; lines without white space give none.
LevelInfo parse_info(std::string_view text);
// The file's entries, or why it cannot be read.
tavik::Result<LevelInfo> read_info_file(const std::filesystem::path& path);

// The value with apostrophes trimmed from both ends.
std::string info_text(std::string_view value);
// The value split at white space and commas; pieces that are no number are skipped.
std::vector<double> info_numbers(std::string_view value);
// The first NAME entry's text.
std::optional<std::string> info_name(const LevelInfo& info);
// The first entry of the key as a number list; none without one.
std::optional<std::vector<double>> info_values(const LevelInfo& info, std::string_view key);

// The root extras; `info` is none for a level without `.inf`. Every entry is
// reported; keys the conversion does not know are kept as "inf_<key>" texts
// with a warning.
tavik::json::Object level_info_extras(std::string_view level_name, float scale, const LevelInfo* info,
                                      const Reporter& reporter);

// The start values of a mirrored level: x positions and y rotations negated.
void mirror_start_values(tavik::json::Object& extras);

}  // namespace dravon_converter::level
