/*
 * Converts the game's WAV files, including those in subfolders, into 16-bit PCM WAVs in one flat
 * sounds folder. convert_sounds collects and sorts the sources, derives a flat name for each, and
 * converts those whose target is missing or older. wav_of_sound goes the opposite way, from a name
 * back to its source, and must keep the same sorting and naming to arrive at the same file. An
 * unreadable source folder fails the step, whereas a single bad file costs a warning.
 */
#include "convert/sound_conversion.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "convert/scene_sounds.hpp"
#include "convert/wav_pcm.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "dravon/reader.hpp"
#include "helper/ascii.hpp"
#include "helper/atomic_file.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter::sounds {

namespace fs = std::filesystem;
using tavik::Error;

namespace {

// Expects the extension without its dot, so "wav" matches "A.WAV". The size test comes first and
// also guards substr, which would throw on an empty extension.
bool has_extension(const fs::path& path, std::string_view wanted) {
    const std::string extension = path.extension().string();
    return extension.size() == wanted.size() + 1 && tavik::ascii::equals_ignoring_case(extension.substr(1), wanted);
}

// Earlier conversions wrote Ogg files; the scenes now name the WAVs.
void remove_old_oggs(const fs::path& target_dir, const Reporter& reporter) {
    std::error_code ec;
    fs::directory_iterator entries(target_dir, ec);
    // The folder may not exist before the first conversion, so failing to open it simply means
    // there is nothing to remove.
    if (ec) return;
    int removed = 0;
    for (const auto& entry : entries) {
        if (!has_extension(entry.path(), "ogg")) continue;
        std::error_code ignored;
        fs::remove(entry.path(), ignored);
        ++removed;
    }
    if (removed > 0) reporter.info(fmt::format("  {} old ogg files removed", removed));
}

// Compares times, not contents, and equal times count as up to date. If either time cannot be read
// the answer is false, so the file is converted and a real problem surfaces there.
bool is_up_to_date(const fs::path& target, const fs::path& source) {
    std::error_code ec;
    const auto target_time = fs::last_write_time(target, ec);
    if (ec) return false;
    const auto source_time = fs::last_write_time(source, ec);
    return !ec && target_time >= source_time;
}

// Converts one file, written whole through a temporary so an interrupted run
// never leaves a truncated WAV that the next run would take as done.
tavik::Status convert_file(const fs::path& source, const fs::path& target) {
    std::vector<std::uint8_t> contents;
    DRAVON_READ(contents, reader::read_whole_file(source, reader::file_formats::sound));
    // Decoding and encoding finish before the disk is touched, so a source that cannot be
    // converted leaves an existing target as it was.
    auto sound = wav::read_pcm(contents);
    if (!sound) return sound.error();
    auto file = wav::pcm16_file(*sound);
    if (!file) return file.error();
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return Error(ec.message()).context(fmt::format("cannot create {}", text::path_text(target.parent_path())));
    return tavik::atomic_file::write(target, *file);
}

// Falls back to the plain path when the folder is not found, so that the later error can name the
// place that was searched.
fs::path wavs_folder(const ConvertSettings& settings) {
    return files::find_ignoring_case(settings.game_dir, "wavs").value_or(settings.game_dir / "wavs");
}

}  // namespace

// Appends to the list without clearing it, which is what lets the recursion share one list. The
// order is whatever the file system gives, so callers sort. On an error the files found so far
// stay in the list.
tavik::Status collect_wav_files(const fs::path& folder, std::vector<fs::path>& list) {
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec) return Error(ec.message()).context(fmt::format("{} missing", text::path_text(folder)));
    for (auto it = entries; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return Error(ec.message()).context(fmt::format("{} missing", text::path_text(folder)));
        std::error_code kind_error;
        if (it->is_directory(kind_error)) {
            if (auto status = collect_wav_files(it->path(), list); !status) return status;
        } else if (has_extension(it->path(), "wav")) {
            list.push_back(it->path());
        }
    }
    // A failed increment turns the iterator into the end iterator and so leaves the loop like a
    // normal finish; without this check a partial list would pass as complete.
    if (ec) return Error(ec.message()).context(fmt::format("{} missing", text::path_text(folder)));
    return {};
}

// Flattens the path below the wavs folder into one name: "Cars/Horn.wav" becomes "cars_horn". A
// file outside that folder has no usable relative path, so its path is used as given.
std::string sound_name(const fs::path& wavs_dir, const fs::path& file) {
    fs::path relative = file.lexically_relative(wavs_dir);
    if (relative.empty() || *relative.begin() == "..") relative = file;
    std::string name = text::path_text(relative.replace_extension());
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\\', '_');
    return tavik::utf8::to_lower(name);
}

// The name must already be in the flattened, lower-cased form that sound_name returns. Every call
// walks the whole folder again, and an unreadable folder gives none, just like an unknown name.
std::optional<fs::path> wav_of_sound(const ConvertSettings& settings, const std::string& name) {
    const fs::path wavs_dir = wavs_folder(settings);
    std::vector<fs::path> wav_files;
    if (!collect_wav_files(wavs_dir, wav_files)) return std::nullopt;
    std::sort(wav_files.begin(), wav_files.end());  // the first in path order has the name, as in the step
    for (const fs::path& file : wav_files)
        if (sound_name(wavs_dir, file) == name) return file;
    return std::nullopt;
}

tavik::Status convert_sounds(const ConvertSettings& settings, const Reporter& reporter) {
    const fs::path wavs_dir = wavs_folder(settings);
    const fs::path target_dir = settings.assets_dir / "sounds";
    std::vector<fs::path> wav_files;
    // Comes before the old files are removed, so a missing source folder ends the step with the
    // target folder untouched.
    if (auto status = collect_wav_files(wavs_dir, wav_files); !status) return status;
    std::sort(wav_files.begin(), wav_files.end());
    remove_old_oggs(target_dir, reporter);

    int converted = 0;
    int present = 0;
    std::uint64_t source_bytes = 0;
    std::uint64_t target_bytes = 0;
    // Names are flattened and lower-cased, so "A/B.wav" and "a_b.WAV" meet: the
    // first in path order keeps the name and the others are warned about, never
    // silently written over it.
    std::map<std::string, fs::path> taken;
    for (const fs::path& source : wav_files) {
        const std::string relative = text::path_text(source.lexically_relative(wavs_dir));
        const std::string name = sound_name(wavs_dir, source);
        // The name is claimed before conversion, so a file that then fails still blocks later ones
        // with the same name. The check also has to precede the time comparison, or a second
        // source would be measured against a target that belongs to the first.
        if (const auto [first, inserted] = taken.emplace(name, source); !inserted) {
            reporter.warning(fmt::format("  {}: sound name {} is taken by {}, skipped", relative, name,
                                         text::path_text(first->second.lexically_relative(wavs_dir))));
            continue;
        }
        const fs::path target = sound_file_path(settings.assets_dir, name);
        if (is_up_to_date(target, source)) {
            ++present;
            continue;
        }
        if (auto status = convert_file(source, target); !status) {
            reporter.warning(fmt::format("  {}: {}", relative, status.error().to_string()));
            continue;
        }
        ++converted;
        source_bytes += files::size_or_zero(source);
        target_bytes += files::size_or_zero(target);
    }
    // The total includes skipped and failed files, so it can exceed the other two counts: 10 files
    // with one name clash and one failure might show 5 converted and 3 already there. The sizes
    // cover just the files converted in this run.
    reporter.info(fmt::format("  {} wav files: {} converted ({:.1f} MB -> {:.1f} MB), {} already there",
                              wav_files.size(), converted, static_cast<double>(source_bytes) / 1e6,
                              static_cast<double>(target_bytes) / 1e6, present));
    reporter.info(fmt::format("  -> {}", text::path_text(target_dir)));
    return {};
}

}  // namespace dravon_converter::sounds
