#pragma once
// Small named JSON documents (the save file, settings) in a per-user folder:
// APPDATA on Windows, $XDG_DATA_HOME (else ~/.local/share) elsewhere, joined
// with the sanitised application name. $TAVIK_USER_DATA_DIR overrides the base
// folder (tests, portable set-ups).
//
// A save never leaves a torn document: the text goes to "<name>.json.tmp",
// is flushed to disk and then renamed over "<name>.json".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "helper/result.hpp"

namespace tavik::user_storage {

// The application's folder; neither created nor checked.
std::optional<std::filesystem::path> user_data_folder(std::string_view application);

// A safe file name: trimmed; letters and digits (any script), blank, '-', '.'
// and '_' kept, everything else '_'; runs of dots become '_' so that no name
// is "." or ".." or leaves its folder; empty gives "game".
std::string sanitize_name(std::string_view name);

// The file's whole content; nothing when it does not exist; an error naming
// the path when it exists but cannot be read.
Result<std::optional<std::string>> read_existing_file(const std::filesystem::path& path);

// Writes `bytes` to `path` through "<path>.tmp": write, flush, sync, rename.
// On any failure the file at `path` is left as it was.
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// Moves a file that cannot be used out of the way ("<path>.broken", then
// "<path>.broken-2", ...) and returns where it went.
Result<std::filesystem::path> set_aside(const std::filesystem::path& path);

}  // namespace tavik::user_storage
