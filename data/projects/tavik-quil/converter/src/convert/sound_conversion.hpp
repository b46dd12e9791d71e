#pragma once
// The sounds step: every WAV under the legacy game's wavs/ folder becomes a
// 16-bit PCM WAV in assets/sounds under a flat sound name (the path below wavs/
// without its extension, '/' and '\' as '_', lower-cased), the name scenes and
// the game use for it. Files not older than their source are kept.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/report.hpp"
#include "core/settings.hpp"
#include "helper/result.hpp"

namespace dravon_converter::sounds {

// Appends every file below the folder, at any depth, whose extension is "wav" in
// any letter case. A folder that cannot be listed fails with "<folder> missing".
tavik::Status collect_wav_files(const std::filesystem::path& folder, std::vector<std::filesystem::path>& list);

// The sound name of a WAV file found below `wavs_dir`.
std::string sound_name(const std::filesystem::path& wavs_dir, const std::filesystem::path& file);

// The game's WAV file the sounds step makes the sound `name` of, if it has one.
std::optional<std::filesystem::path> wav_of_sound(const ConvertSettings& settings, const std::string& name);

// Only a wavs/ folder that cannot be listed fails the step; each file that cannot
// be converted is one warning and leaves no output.
tavik::Status convert_sounds(const ConvertSettings& settings, const Reporter& reporter);

}  // namespace dravon_converter::sounds
