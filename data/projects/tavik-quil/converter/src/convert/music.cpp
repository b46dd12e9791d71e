/*
 * Fills the converted music folder with the soundtrack: for each track number it looks for the
 * legacy file in the game's music folder, then in redbook, and copies it under its converted name.
 * Tracks already copied are counted and skipped, and absent ones are gathered into one warning, so
 * neither ends the step. A failed copy does.
 */
#include "convert/music.hpp"

#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "convert/converter.hpp"
#include "core/files.hpp"
#include "convert/file_copy.hpp"
#include "core/text.hpp"

namespace dravon_converter::music {

std::filesystem::path music_file_path(const std::filesystem::path& assets_dir, int track_index) {
    return assets_dir / "music" / fmt::format("track{:02}.ogg", track_index + 2);
}

}  // namespace dravon_converter::music

namespace dravon_converter {

tavik::Status Converter::music(const ConvertSettings& settings, const Reporter& reporter) {
    using music::music_file_path;
    using music::track_count;
    using files::size_or_zero;
    int copied = 0;
    int present = 0;
    std::vector<std::string> missing;
    // The installer's letter case of the two folders varies like the tracks' own.
    const auto music_dir = files::find_ignoring_case(settings.game_dir, "music");
    const auto redbook_dir = files::find_ignoring_case(settings.game_dir, "redbook");
    for (int index = 0; index < track_count; ++index) {
        // Index 0 looks for Track02.ogg and is written as track02.ogg; index 13 gives number 15.
        const std::string legacy_name = fmt::format("Track{:02}.ogg", index + 2);
        auto source = music_dir ? files::find_ignoring_case(*music_dir, legacy_name) : std::nullopt;
        // Redbook is consulted for a track the music folder lacks, or when there is no music
        // folder.
        if (!source && redbook_dir) source = files::find_ignoring_case(*redbook_dir, legacy_name);
        if (!source) {
            missing.push_back(legacy_name);
            continue;
        }
        const auto destination = music_file_path(settings.assets_dir, index);
        std::error_code ec;
        // A destination shorter than its source counts as unfinished and is copied again. An error
        // from exists reads as not there, so the copy is tried.
        if (std::filesystem::exists(destination, ec) && size_or_zero(destination) >= size_or_zero(*source)) {
            ++present;
            continue;
        }
        // Later tracks are then not tried, and the summary below is not reported.
        if (auto status = copy_file_atomically(*source, destination); !status) return status;
        ++copied;
    }
    reporter.info(fmt::format("  {} tracks copied, {} already there -> {}", copied, present,
                              text::path_text(settings.assets_dir / "music")));
    if (!missing.empty()) reporter.warning(fmt::format("  missing: {}", fmt::join(missing, ", ")));
    return {};
}

}  // namespace dravon_converter
