/*
 * Takes the settings that from_game derives from the two folders, then switches off add_to_project
 * when no project file is found in the output folder; every other setting stays as from_game gave
 * it.
 */
#include "sample/sample_settings.hpp"

#include <fmt/format.h>

#include "convert/project_file.hpp"
#include "core/text.hpp"

namespace dravon_converter::sample {

ConvertSettings sample_settings(const std::filesystem::path& installation, const std::filesystem::path& out,
                                const Reporter& reporter) {
    ConvertSettings settings = ConvertSettings::from_game(installation, out);
    if (!project::find_project_file(out)) {
        settings.add_to_project = false;
        reporter.info(fmt::format("no .project file in {} - the scenes are written without one (the game's own project lists them)",
                                  text::path_text(out)));
    }
    return settings;
}

}  // namespace dravon_converter::sample
