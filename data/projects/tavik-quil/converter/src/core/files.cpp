/*
 * Finds legacy files whatever their letter case, checks legacy paths and clears leftover
 * temporaries. A path is resolved by one folder listing per piece, each match becoming the folder
 * for the next piece. File system errors go into error codes and end as none, 0 or a skipped
 * entry.
 */
#include "core/files.hpp"

#include <algorithm>
#include <system_error>

#include "core/text.hpp"
#include "helper/atomic_file.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter::files {

std::optional<std::filesystem::path> find_ignoring_case(const std::filesystem::path& folder,
                                                        std::string_view wanted) {
    const std::string wanted_lower = tavik::utf8::to_lower(wanted);
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return std::nullopt;
        const std::string name = it->path().filename().string();
        // Names that are not valid UTF-8 are passed over before lower-casing and so can never
        // match.
        if (!text::is_valid_utf8(name)) continue;
        if (tavik::utf8::to_lower(name) == wanted_lower) return it->path();
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> resolve_ignoring_case(const std::filesystem::path& base,
                                                           std::string_view relative) {
    std::filesystem::path current = base;
    std::size_t start = 0;
    // The last piece ends at size(), which sets start to size() + 1 and ends the loop: "a/b" gives
    // the pieces 0 to 1 and 2 to 3, then start is 4.
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find_first_of("/\\", start), relative.size());
        const std::string_view piece = relative.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        auto found = find_ignoring_case(current, piece);
        if (!found) return std::nullopt;
        current = std::move(*found);
    }
    return current;
}

bool stays_in_game_folder(std::string_view path) {
    // A colon in second place marks a drive, as in "c:".
    if (path.empty() || path.front() == '/' || (path.size() > 1 && path[1] == ':')) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        // Whole pieces are compared, so "a..b" passes while "gfx/../x" fails at its second piece.
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::uintmax_t size_or_zero(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // On failure file_size returns the largest uintmax_t value, which must not reach a size text.
    return ec ? 0 : size;
}

std::size_t remove_abandoned_temporaries(const std::filesystem::path& folder, bool recursive) {
    std::size_t removed = 0;
    std::error_code ec;
    const auto remove_if_abandoned = [&](const std::filesystem::directory_entry& entry) {
        // Each entry has error codes of its own, because an error in ec would end the whole
        // listing.
        std::error_code kind_error;
        if (!entry.is_regular_file(kind_error) || !tavik::atomic_file::is_abandoned_temporary(entry.path())) return;
        std::error_code remove_error;
        // False without an error means the file was already gone, so it is not counted.
        if (std::filesystem::remove(entry.path(), remove_error)) ++removed;
    };
    if (recursive) {
        std::filesystem::recursive_directory_iterator it(folder, ec);
        for (const std::filesystem::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) remove_if_abandoned(*it);
    } else {
        std::filesystem::directory_iterator it(folder, ec);
        for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) remove_if_abandoned(*it);
    }
    return removed;
}

}  // namespace dravon_converter::files
