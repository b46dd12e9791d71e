#pragma once
// Reads a file of a folder the setup chose itself (the project folder, the
// output folder): a full path as it stands, a relative one through the
// resource folders, which refuse full paths outside their own folders.

#include <cstdint>
#include <string_view>
#include <vector>

#include "helper/result.hpp"

namespace tavik_quil::setup {

tavik::Result<std::vector<std::uint8_t>> read_trusted_file(std::string_view path);

}  // namespace tavik_quil::setup
