/*
 * Walks from the Steam client's folder to the game's install folder and stops at the first hit.
 * The outer search tries the candidate Steam folders in order; within one, a library counts only
 * when its manifest names a plain folder that exists. On Windows the candidate comes from the
 * output of a reg.exe child process, elsewhere from environment variables. An unreadable file or a
 * failed query turns into empty text, so callers see just a path or none.
 */
#include "steam/steam_lookup.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

#include "core/legacy_content.hpp"
#include "core/text.hpp"
#include "helper/whole_file.hpp"
#include "steam/vdf.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace dravon_converter {

namespace steam {

namespace {

// Empty text yields no values from vdf_values, so a library without a manifest is passed over like
// one without the game.
std::string read_text_or_empty(const std::filesystem::path& file) {
    std::string text;
    if (tavik::whole_file::read(file, text) != 0) return {};
    return text;
}

bool is_folder(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload makes an unreachable path count as no folder instead of throwing.
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// A manifest names its install folder below steamapps/common: anything that is
// not one plain name (separators, "..", a drive) could point elsewhere.
bool is_single_component(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string_view::npos;
}

#ifdef _WIN32
// Runs reg.exe by its full system path, without a console window, and returns its output.
std::string query_registry_steam_path() {
    wchar_t system_dir[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system_dir, MAX_PATH);
    // On success the length leaves out the terminator; a buffer that is too small returns the size
    // needed, so MAX_PATH or more means nothing usable was written.
    if (length == 0 || length >= MAX_PATH) return {};
    std::wstring program = std::wstring(system_dir, length) + L"\\reg.exe";
    std::wstring command = L"\"" + program + L"\" query \"HKCU\\Software\\Valve\\Steam\" /v SteamPath";

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return {};
    // Both ends were created inheritable; the child needs the write end only.
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write_end;
    startup.hStdError = write_end;
    startup.hStdInput = nullptr;
    PROCESS_INFORMATION process{};
    // CreateProcessW may modify the command line in place, so it gets the string's own writable
    // buffer.
    const BOOL started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    // This copy must close before the read loop: the pipe reports its end only when no write
    // handle is left, and ReadFile would otherwise wait forever.
    CloseHandle(write_end);
    std::string output;
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(read_end, buffer, sizeof(buffer), &got, nullptr) && got > 0) output.append(buffer, got);
        // Waiting comes after the pipe is drained, since a child blocked on a full pipe would
        // never exit.
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(read_end);
    return output;
}
#endif

}  // namespace

std::optional<std::filesystem::path> steam_path_from_reg_output(std::string_view output) {
    // The lines below are views into this string, so it has to outlive the loop.
    const std::string decoded = text::to_valid_utf8(output);
    for (std::string_view line : split_lines(decoded)) {
        if (line.find("SteamPath") == std::string_view::npos) continue;
        const auto first = line.find("REG_SZ");
        if (first == std::string_view::npos) return std::nullopt;
        // Six is the length of "REG_SZ": "SteamPath    REG_SZ    c:/steam" leaves "c:/steam" once
        // trimmed.
        std::string_view value = line.substr(first + 6);
        if (const auto second = value.find("REG_SZ"); second != std::string_view::npos) {
            value = value.substr(0, second);
        }
        return std::filesystem::path(std::string(text::trim(value)));
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> find_game_in_steam_folder(const std::filesystem::path& steam_dir,
                                                               unsigned app_id) {
    if (!is_folder(steam_dir)) return std::nullopt;
    const std::string libraries_text = read_text_or_empty(steam_dir / "steamapps" / "libraryfolders.vdf");
    // The Steam folder is itself a library and goes first, so a game there is found even when
    // libraryfolders.vdf cannot be read.
    std::vector<std::filesystem::path> libraries{steam_dir};
    for (const std::string& path : vdf_values(libraries_text, "path")) libraries.emplace_back(path);

    const std::string manifest_name = "appmanifest_" + std::to_string(app_id) + ".acf";
    for (const auto& library : libraries) {
        const std::filesystem::path manifest = library / "steamapps" / manifest_name;
        const auto install_dirs = vdf_values(read_text_or_empty(manifest), "installdir");
        if (install_dirs.empty() || !is_single_component(install_dirs.front())) continue;
        const std::filesystem::path candidate = library / "steamapps" / "common" / install_dirs.front();
        // A manifest can name a folder that is no longer there; the search then goes on to the
        // next library.
        if (is_folder(candidate)) return candidate;
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> steam_folder_candidates() {
#ifdef _WIN32
    if (auto from_registry = steam_path_from_reg_output(query_registry_steam_path())) {
        // A registry value naming a missing folder does not fall back.
        return {*from_registry};
    }
    return {std::filesystem::path("C:\\Program Files (x86)\\Steam")};
#else
    std::vector<std::filesystem::path> candidates;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return candidates;
    candidates.push_back(std::filesystem::path(home) / ".steam" / "steam");
    const char* data_home = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset, like HOME above.
    if (data_home != nullptr && *data_home != '\0') {
        candidates.push_back(std::filesystem::path(data_home) / "Steam");
    } else {
        candidates.push_back(std::filesystem::path(home) / ".local" / "share" / "Steam");
    }
    return candidates;
#endif
}

}  // namespace steam

std::optional<std::filesystem::path> find_steam_game() {
    for (const auto& steam_dir : steam::steam_folder_candidates()) {
        if (auto game = steam::find_game_in_steam_folder(steam_dir, legacy_content::steam_app_id)) return game;
    }
    return std::nullopt;
}

}  // namespace dravon_converter
