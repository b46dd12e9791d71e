/*
 * Reads a level's instance list and resolves each instance's model name to a loaded `.prm`, with
 * its `.ncp` where one exists. The level folder is listed once, names are matched against that
 * sorted list, and the outcome per name is remembered, so a model is loaded when its name first
 * appears. Instances refer to models by index, with an empty index for a name that led to nothing.
 */
#include "convert/instance_files.hpp"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "core/files.hpp"
#include "core/text.hpp"
#include "helper/ascii.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter::instances {

using tavik::Result;

namespace {

// A folder that can not be listed gives an empty list, and an error midway ends the list with what
// was found so far; neither is reported here.
std::vector<std::filesystem::path> listed_models(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> models;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (tavik::ascii::to_lower(text::path_text(it->path().extension())) == ".prm") models.push_back(it->path());
    }
    // The order of a directory listing is unspecified; sorting makes the pick among several
    // matching names the same on each run.
    std::sort(models.begin(), models.end());
    return models;
}

// Lower-cased as UTF-8, like the wanted name, so that letter case does not matter on either side
// of the comparison.
std::string lower_stem(const std::filesystem::path& path) { return tavik::utf8::to_lower(text::path_text(path.stem())); }

// The `.prm` a `.fin` name stands for: the exact stem, else the one stem that
// begins with it (the `.fin` keeps 8 characters of longer names), else the
// first of several with a warning.
std::optional<std::filesystem::path> find_model_file(const std::string& fin_name,
                                                     const std::vector<std::filesystem::path>& models,
                                                     const Reporter& reporter) {
    // An empty name would begin every stem.
    if (fin_name.empty()) {
        reporter.warning("  instance without a model name: no .prm found");
        return std::nullopt;
    }
    const std::string wanted = tavik::utf8::to_lower(fin_name);
    // The exact match has a pass of its own before the prefixes: with `tree.prm` and `tree2.prm`
    // in the folder, the name "tree" means the first and is not ambiguous.
    for (const auto& model : models) {
        if (lower_stem(model) == wanted) return model;
    }
    std::vector<std::filesystem::path> prefixed;
    for (const auto& model : models) {
        if (lower_stem(model).starts_with(wanted)) prefixed.push_back(model);
    }
    if (prefixed.empty()) {
        reporter.warning(fmt::format("  {}: no .prm found", fin_name));
        return std::nullopt;
    }
    if (prefixed.size() == 1) {
        reporter.info(fmt::format("  {} --> {} (name cut to 8 characters in the .fin)", fin_name,
                                  text::path_text(prefixed.front().filename())));
        return prefixed.front();
    }
    std::string names;
    for (const auto& model : prefixed) {
        if (!names.empty()) names += ", ";
        names += text::path_text(model.filename());
    }
    reporter.warning(fmt::format("  {} is ambiguous ({}) - taking {}", fin_name, names,
                                 text::path_text(prefixed.front().filename())));
    return prefixed.front();
}

std::optional<InstanceModel> load_model(const std::filesystem::path& prm, const std::filesystem::path& level_folder,
                                        const Reporter& reporter) {
    reporter.file_read(prm);
    auto read = reader::read_model_first_lod(prm);
    if (!read) {
        reporter.warning(fmt::format("  {}: {}", text::path_text(prm), read.error().to_string()));
        return std::nullopt;
    }
    if (read->lod_count > 1) {
        reporter.info(fmt::format("  {}: {} levels of detail - the first one is used", text::path_text(prm), read->lod_count));
    }
    InstanceModel model;
    model.name = text::path_text(prm.stem());
    model.mesh = std::move(read->mesh);
    // The collision file goes by the stem of the `.prm` that was found, not by the possibly
    // shortened name in the `.fin`. Having none is normal and leaves `collision` empty without a
    // message.
    if (auto ncp = files::find_ignoring_case(level_folder, model.name + ".ncp")) {
        reporter.file_read(*ncp);
        auto collision = reader::read_collision_file(*ncp);
        if (collision) {
            model.collision = std::move(*collision);
        } else {
            reporter.warning(fmt::format("  {}: {} - no collision", text::path_text(*ncp), collision.error().to_string()));
        }
    }
    return model;
}

}  // namespace

Result<InstanceFiles> read_instance_files(const std::filesystem::path& level_folder,
                                          const std::filesystem::path& variant_folder, std::string_view level_name,
                                          const Reporter& reporter) {
    InstanceFiles files;
    const auto fin = files::find_ignoring_case(variant_folder, fmt::format("{}.fin", level_name));
    // A variant without a `.fin` is a success with three empty lists, not an error.
    if (!fin) {
        reporter.info("  no .fin file - no instances");
        return files;
    }
    reporter.file_read(*fin);
    DRAVON_READ(files.instances, reader::read_instances(*fin).context(text::path_text(*fin)));

    const auto listed = listed_models(level_folder);
    // Failed lookups are kept too, as an empty index, so a missing model used by fifty instances
    // is searched for and warned about once.
    std::map<std::string, std::optional<std::size_t>> resolved;
    for (const auto& instance : files.instances) {
        auto known = resolved.find(instance.name);
        if (known == resolved.end()) {
            std::optional<std::size_t> index;
            if (auto prm = find_model_file(instance.name, listed, reporter)) {
                if (auto model = load_model(*prm, level_folder, reporter)) {
                    // The index is taken before the push, when the size is still the position the
                    // new model will get.
                    index = files.models.size();
                    files.models.push_back(std::move(*model));
                }
            }
            known = resolved.emplace(instance.name, index).first;
        }
        // Pushed for failures as well: `model_of` must stay as long as `instances`, since both are
        // read with the same index.
        files.model_of.push_back(known->second);
    }
    return files;
}

}  // namespace dravon_converter::instances
