#pragma once
// A copy goes to a temporary file beside the destination and is renamed into
// place, so an interrupted run never leaves a half-copied file that a later
// run takes as done.

#include <filesystem>
#include <string_view>

#include "helper/result.hpp"

namespace dravon_converter {

// Creates the destination's folders, copies the source to a temporary file beside
// the destination and renames it over the destination.
tavik::Status copy_file_atomically(const std::filesystem::path& source, const std::filesystem::path& destination);

}  // namespace dravon_converter
