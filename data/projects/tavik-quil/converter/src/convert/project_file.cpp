/*
 * Adds a converted scene to the project's list by loading the whole project document, appending
 * one entry and writing the document back. The project file is looked up in the folder on each
 * update, and paths are compared in a normalised form, so another spelling of a listed scene does
 * not add it twice. Lookup, change and write happen under one lock. The same lookup decides in the
 * output settings whether scenes are to be added to a project at all.
 */
#include "convert/project_file.hpp"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "core/json_out.hpp"
#include "core/text.hpp"
#include "helper/ascii.hpp"
#include "helper/json/file.hpp"
#include "helper/json/parse.hpp"
#include "helper/utf8.hpp"
#include "state/project/project_file.hpp"

namespace dravon_converter {

namespace json = tavik::json;

namespace project {

// Used for comparing only; the list keeps the spelling it was given. The slashes come first, so
// that a leading ".\" is removed as well: ".\Levels\A.scene" becomes "./Levels/A.scene" and then
// "levels/a.scene". A leading "../" stays.
std::string normalised_scene_path(std::string_view path) {
    std::string slashed(path);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::string_view rest = slashed;
    while (rest.starts_with("./")) rest.remove_prefix(2);
    return tavik::utf8::to_lower(rest);
}

tavik::Result<std::filesystem::path> find_project_file(const std::filesystem::path& project_dir) {
    std::error_code ec;
    std::filesystem::directory_iterator it(project_dir, ec);
    if (ec) return tavik::Error(ec.message()).context("can not list " + text::path_text(project_dir));
    std::vector<std::filesystem::path> found;
    // Stepping with an error code does not throw. An error ends the listing, and project files
    // found up to then still count.
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string extension = it->path().extension().string();
        // The extension matches in any case. A file named just ".project" does not count, because
        // the standard library treats such a name as having no extension.
        if (tavik::ascii::equals_ignoring_case(extension, ".project")) found.push_back(it->path());
    }
    if (found.empty()) return tavik::Error("no .project file in the project folder");
    // The listing order depends on the file system; the name order does not.
    return *std::min_element(found.begin(), found.end(),
                             [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
}

ConvertSettings output_settings(const std::filesystem::path& game_dir, const std::filesystem::path& out,
                                const Reporter& reporter) {
    ConvertSettings settings = ConvertSettings::from_game(game_dir, out);
    // Any failure of the lookup leads here, also a folder that does not exist yet or can not be
    // listed.
    if (!find_project_file(out)) {
        settings.add_to_project = false;
        reporter.info(fmt::format("no .project file in {} - the scenes are written without one (the game links those that convert.json names)",
                                  text::path_text(out)));
    }
    return settings;
}

}  // namespace project

tavik::Status update_project_scenes(const std::filesystem::path& project_dir, const std::string& scene_path,
                                    const Reporter& reporter) {
    // Level folders convert in parallel and each adds its scenes: one read-modify-write at a time.
    static std::mutex project_update;
    // Held until the function returns. If two threads both read a list of five scenes, each would
    // write six, and the later write would lose the other's entry.
    const std::lock_guard lock(project_update);
    auto file = project::find_project_file(project_dir);
    if (!file) return file.error();
    const std::string shown = text::path_text(*file);
    reporter.file_read(*file);
    auto content = json::read_text_file(*file);
    if (!content) return content.error();
    auto document = json::parse(*content);
    if (!document) return document.error().context(fmt::format("{} is no valid project - not touched", shown));

    json::Object* root = document->as_object();
    json::Value* scenes = root != nullptr ? root->find(tavik::project_file_keys::scenes) : nullptr;
    json::Array* list = scenes != nullptr ? scenes->as_array() : nullptr;
    if (list == nullptr) return tavik::Error(fmt::format("{} has no scenes list - not touched", shown));

    const std::string wanted = project::normalised_scene_path(scene_path);
    for (const json::Value& entry : *list) {
        const std::string* path = json_out::string_member(entry, tavik::project_scene_ref_keys::path);
        // A scene that is already listed counts as success: nothing is written, and its entry
        // keeps its active flag. Entries without a path string are passed over.
        if (path != nullptr && project::normalised_scene_path(*path) == wanted) {
            reporter.info(fmt::format("  {} is already in {} - not changed", scene_path,
                                      text::path_text(file->filename())));
            return {};
        }
    }
    list->push_back(json::Object{{tavik::project_scene_ref_keys::active, false},
                                 {tavik::project_scene_ref_keys::path, scene_path}});
    // The document is moved away here, so `root`, `scenes` and `list` must not be used afterwards.
    if (auto written = json_out::write_file(*file, std::move(*document), reporter); !written) return written;
    reporter.info(fmt::format("  {} added to the scenes (not active)", scene_path));
    reporter.file_written(*file);
    return {};
}

}  // namespace dravon_converter
