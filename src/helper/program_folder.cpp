/*
 * Builds the list of candidate folders from an override variable or the running program's path,
 * then takes the first candidate holding the marker as a regular file.
 */
#include "helper/program_folder.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tavik::program_folder {
namespace fs = std::filesystem;

std::optional<fs::path> program_path() {
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    // A path that does not fit fills the buffer, so a length equal to its size means truncation,
    // and the loop retries with double the room.
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        if (length < buffer.size()) return fs::path(buffer.substr(0, length));
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return path;
#endif
}

std::vector<fs::path> data_folder_candidates(std::string_view package, const char* override_variable) {
    if (const char* chosen = std::getenv(override_variable); chosen != nullptr && *chosen != '\0')
        return {fs::path(chosen)};
    std::vector<fs::path> candidates;
    if (const auto program = program_path()) {
        const fs::path folder = program->parent_path();
        // Normalizing works on the text alone: /opt/app/bin gives /opt/app/share/PACKAGE without
        // touching the disk.
        candidates.push_back((folder / ".." / "share" / package).lexically_normal());
        candidates.push_back(folder / "share" / package);
    }
    return candidates;
}

std::optional<fs::path> find_data_folder(std::string_view package, const char* override_variable,
                                         const fs::path& marker) {
    for (const fs::path& candidate : data_folder_candidates(package, override_variable)) {
        // With an error code, an unreadable candidate counts as lacking the marker instead of
        // throwing.
        std::error_code error;
        if (fs::is_regular_file(candidate / marker, error)) return candidate;
    }
    return std::nullopt;
}

}  // namespace tavik::program_folder
