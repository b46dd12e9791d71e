#pragma once
// Reads a whole file in one call. The answer is the system error number, so
// each caller words its own message (and may treat a missing file apart).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavik::whole_file {

// 0 with the file's bytes in `out`, else the errno of the open or read that
// failed (ENOENT for a missing file; a folder fails on reading).
[[nodiscard]] int read(const std::filesystem::path& path, std::string& out);
[[nodiscard]] int read(const std::filesystem::path& path, std::vector<std::uint8_t>& out);

}  // namespace tavik::whole_file
