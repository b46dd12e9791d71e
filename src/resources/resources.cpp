/*
 * Turns a resource name into a full path and reads the file behind it. The name checks sit in
 * resolve_path, which exists and read_file call and read_text reaches through read_file;
 * relative_path works apart from them, against the build's folder. The registered folders are
 * shared by the whole process: adding and removing lock them exclusively, lookups share the lock.
 * The default folders are fixed after their first use and are read without a lock.
 */
#include "resources/resources.hpp"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "helper/fatal.hpp"
#include "helper/program_folder.hpp"
#include "helper/utf8.hpp"
#include "helper/whole_file.hpp"

namespace tavik::resources {
namespace fs = std::filesystem;
namespace {

struct RegisteredFolders {
    std::shared_mutex lock;
    std::vector<std::string> folders;  // newest first
};

// A local static is made on the first call, by one thread only, so folders can be registered even
// while other globals are still being initialised.
RegisteredFolders& registered() {
    static RegisteredFolders instance;
    return instance;
}

// Where the build keeps the engine's resources: the source tree's own folder.
fs::path build_resources_folder() { return fs::path(TAVIK_SOURCE_DIR) / "resources"; }

// Only a program that runs from the build folder looks in the source tree: an
// installed one finds its resources in its own tree, or misses them plainly.
bool runs_from_build_folder(const fs::path& program) {
    const fs::path build = fs::path(TAVIK_BUILD_DIR).lexically_normal();
    // With the build in /src/build, /src/build/bin/app gives bin/app and /usr/bin/app gives
    // ../../usr/bin/app. The result is empty when the two share no root, such as different drives.
    const fs::path relative = program.lexically_normal().lexically_relative(build);
    return !relative.empty() && *relative.begin() != "..";
}

// The error_code form does not throw: a path that cannot be examined counts as missing.
bool path_exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool is_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Absolute in either platform's sense: a leading separator or a drive letter.
bool looks_absolute(std::string_view name) {
    if (fs::path(name).is_absolute()) return true;
    if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return true;
    // Also catches "D:name" without a separator. On Windows, joining that to a folder on another
    // drive would drop the folder.
    const bool drive = name.size() >= 2 && name[1] == ':' &&
                       ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    return drive;
}

// Splits at both separators on every platform and compares whole components, so "a..b" passes. For
// "a/..", the first round sees "a" and the second, from index 2 to 4, sees "..".
bool has_parent_component(std::string_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

std::string generic_text(const fs::path& path) { return path.generic_string(); }

// True when `path` (absolute, without "..") names `folder` or something in it.
bool lies_within(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    // A folder may have been registered by a relative path, which is taken from the current
    // working folder here.
    const fs::path base = fs::absolute(folder, error).lexically_normal();
    if (error) return false;
    const fs::path normal = path.lexically_normal();
    auto it = normal.begin();
    // Compared part by part, because a plain text prefix would take /data/res2 to lie in
    // /data/res. A path that ends before the folder does is outside it.
    for (const fs::path& part : base) {
        if (part.empty()) continue;  // the trailing separator of "dir/"
        if (it == normal.end() || *it != part) return false;
        ++it;
    }
    return true;
}

bool within_resource_folders(const fs::path& path) {
    {
        RegisteredFolders& state = registered();
        std::shared_lock guard(state.lock);
        for (const std::string& folder : state.folders) {
            if (lies_within(path, folder)) return true;
        }
    }
    for (const fs::path& folder : default_folders()) {
        if (lies_within(path, folder)) return true;
    }
    return false;
}

}  // namespace

const std::vector<fs::path>& default_folders() {
    static const std::vector<fs::path> folders = [] {
        std::vector<fs::path> candidates;
        const auto program = program_folder::program_path();
        if (program) {
            const fs::path folder = program->parent_path();
            candidates.push_back(folder / "resources");
            // The layout of a macOS bundle, where the program's folder sits beside Resources.
            candidates.push_back(folder / ".." / "Resources" / "resources");
            // An installed tree: PREFIX/bin/PROGRAM beside PREFIX/share/tavik/resources.
            candidates.push_back((folder / ".." / "share" / "tavik" / "resources").lexically_normal());
        }
        // The source tree is also a candidate when the program's own path is unknown, as nothing
        // beside it can be found then.
        if (!program || runs_from_build_folder(*program)) candidates.push_back(build_resources_folder());
        std::vector<fs::path> existing;
        for (const fs::path& candidate : candidates) {
            if (is_folder(candidate)) existing.push_back(candidate);
        }
        return existing;
    }();
    return folders;
}

void add_folder(const std::string& folder) {
    RegisteredFolders& state = registered();
    std::unique_lock guard(state.lock);
    // A folder already registered keeps its place and is not moved to the front. The texts are
    // compared, so "data" and "data/" count as two folders.
    if (std::find(state.folders.begin(), state.folders.end(), folder) != state.folders.end()) return;
    state.folders.insert(state.folders.begin(), folder);
}

void remove_folder(const std::string& folder) {
    RegisteredFolders& state = registered();
    std::unique_lock guard(state.lock);
    // Registrations are not counted: one removal undoes any number of adds of the same text, and
    // an unknown folder changes nothing.
    std::erase(state.folders, folder);
}

namespace {

fs::path working_folder() {
    std::error_code error;
    const fs::path working = fs::current_path(error);
    if (error) fatal("resources: cannot read the working directory: " + error.message());
    return working;
}

// Every folder a relative name is looked up in, in order: the last is the working folder.
std::vector<std::string> search_folders() {
    std::vector<std::string> folders;
    {
        RegisteredFolders& state = registered();
        std::shared_lock guard(state.lock);
        folders = state.folders;
    }
    for (const fs::path& folder : default_folders()) folders.push_back(folder.string());
    folders.push_back(working_folder().string());
    return folders;
}

}  // namespace

Result<std::string> resolve_path(std::string_view name) {
    // Comes first because lies_within compares parts as written and relies on a path without "..".
    if (has_parent_component(name)) return Error(fmt::format("resources: name leaves its folder: {}", name));
    // Full paths the program builds from a resource folder (the converted
    // assets) pass unchanged; any other full path is refused.
    if (fs::path(name).is_absolute()) {
        if (within_resource_folders(fs::path(name))) return std::string(name);
        return Error(fmt::format("resources: path outside the resource folders rejected: {}", name));
    }
    // Reached by names that are absolute only on the other platform: "C:\x" on Linux, or "/x" on
    // Windows, where a path without a drive is not absolute.
    if (looks_absolute(name)) return Error(fmt::format("resources: absolute name rejected: {}", name));

    const fs::path relative(name);
    {
        RegisteredFolders& state = registered();
        std::shared_lock guard(state.lock);
        for (const std::string& folder : state.folders) {
            const fs::path joined = fs::path(folder) / relative;
            if (path_exists(joined)) return joined.string();
        }
    }
    for (const fs::path& folder : default_folders()) {
        const fs::path joined = folder / relative;
        if (path_exists(joined)) return joined.string();
    }
    // Nothing has been found at this point, so a successful result does not mean that the file
    // exists.
    return (working_folder() / relative).string();
}

bool exists(std::string_view name) {
    const Result<std::string> path = resolve_path(name);
    // The second check is needed because resolve_path also answers with a path for a name it found
    // nowhere. A folder counts as existing too.
    return path.ok() && path_exists(*path);
}

Result<std::vector<std::uint8_t>> read_file(std::string_view name) {
    Result<std::string> path = resolve_path(name);
    if (!path.ok()) return path.error();
    std::vector<std::uint8_t> bytes;
    // The read answers with a failure or nothing, and the bytes are then in the vector; the limit
    // caps the size of a resource.
    if (auto failed = whole_file::read(*path, bytes, whole_file::limits::resource)) {
        // A relative name found nowhere is named with the folders it was looked for in,
        // not as if the working folder were the only one.
        if (failed->error == ENOENT && !fs::path(name).is_absolute()) {
            return Error(fmt::format("resources: {}: in none of the folders {}", name, fmt::join(search_folders(), ", ")));
        }
        return Error(fmt::format("resources: {}", failed->message));
    }
    return bytes;
}

Result<std::string> read_text(std::string_view name) {
    Result<std::vector<std::uint8_t>> bytes = read_file(name);
    if (!bytes.ok()) return bytes.error();
    std::string text(bytes->begin(), bytes->end());
    if (!utf8::is_valid(text)) return Error(fmt::format("resources: {}: stream did not contain valid UTF-8", name));
    return text;
}

std::optional<std::string> relative_path(std::string_view path) {
    std::string input(path);
    // Lets a path written with backslashes match on every platform, and gives the returned text
    // its '/' separators.
    std::replace(input.begin(), input.end(), '\\', '/');
    const fs::path base = build_resources_folder();
    const fs::path input_path(input);

    if (!input_path.is_absolute()) {
        // The name as given is tried before the prefix is dropped, so "shader/a.glsl" comes back
        // as it is and "resources/shader/a.glsl" becomes "shader/a.glsl".
        if (path_exists(base / input_path)) return input;
        constexpr std::string_view prefix = "resources/";
        if (input.starts_with(prefix)) {
            const std::string rest = input.substr(prefix.size());
            if (path_exists(base / rest)) return rest;
        }
        return std::nullopt;
    }

    std::error_code error;
    // Resolves symbolic links and fails for a file that does not exist. The bases are resolved the
    // same way below, so a link in either path does not hide a match.
    const fs::path canonical_input = fs::canonical(input_path, error);
    if (error) return std::nullopt;
    std::vector<fs::path> bases = {base};
    const fs::path working = fs::current_path(error);
    if (!error) bases.push_back(working / "resources");
    for (const fs::path& candidate : bases) {
        const fs::path canonical_base = fs::canonical(candidate, error);
        if (error) continue;
        const fs::path remainder = canonical_input.lexically_relative(canonical_base);
        // Skips a base on another root, the base folder itself and files outside it. With the base
        // /src/resources, /src/resources/a/b.png leaves a/b.png.
        if (remainder.empty() || remainder == "." || *remainder.begin() == "..") continue;
        // Always checked against the build's folder, so a file under the working folder's
        // resources is answered only if the build's folder has one at the same relative path.
        if (path_exists(base / remainder)) return generic_text(remainder);
    }
    return std::nullopt;
}

}  // namespace tavik::resources
