#include "core/file_size.hpp"

#include <fmt/format.h>

#include "core/files.hpp"

namespace dravon_converter::report {

std::string size_text(std::uintmax_t bytes) {
    // fmt rounds the exact double value, an exact tie to the even digit.
    if (bytes > 999'999) return fmt::format("{:.1f} MB", static_cast<double>(bytes) / 1'000'000.0);
    return fmt::format("{:.1f} KB", static_cast<double>(bytes) / 1'000.0);
}

std::string file_size_text(const std::filesystem::path& path) { return size_text(files::size_or_zero(path)); }

}  // namespace dravon_converter::report
