#pragma once
// The short size text the converter shows behind every file it reads or writes.

#include <cstdint>
#include <filesystem>
#include <string>

namespace dravon_converter::report {

// Decimal units: "57.4 MB" above 999,999 bytes, else "1.2 KB".
std::string size_text(std::uintmax_t bytes);

// The size text of a file; a file whose size cannot be read counts as 0 bytes.
std::string file_size_text(const std::filesystem::path& path);

}  // namespace dravon_converter::report
