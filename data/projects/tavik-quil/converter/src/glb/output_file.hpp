#pragma once
// Converter outputs are written beside their final name and renamed into
// place, so a crash never leaves a half-written file that a later run would
// take as done.

#include <cstdint>
#include <filesystem>
#include <span>

#include "helper/result.hpp"

namespace dravon_converter::output {

// Creates the missing parent folders, writes `<path>.tmp` in one go, then
// renames it over `path`. On failure the temporary file is removed and an
// existing file at `path` is left as it was.
tavik::Status write_file_atomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace dravon_converter::output
