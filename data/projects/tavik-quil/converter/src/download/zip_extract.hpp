#pragma once
// Extracts the kept entries of a pack into the target folder. Entry names are
// outside input: a name that is absolute, names a drive or climbs out with ".."
// is refused, and every output path is checked to stay inside the target; an
// entry whose way leads through a link or a file, that a file of an earlier
// entry (letter case aside) holds already, or that would write into the
// downloads' own folder is skipped with a warning, and the next one extracted.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/report.hpp"
#include "download/packs.hpp"
#include "helper/result.hpp"

namespace dravon_converter::download {

// The entry's name as a relative path inside the folder: backslashes become "/",
// and absolute names, drive letters and ".." components give none.
std::optional<std::string> safe_entry_name(std::string_view stored_name);

// Extracts the entries the pack keeps (names lower-cased) and answers how many
// files were written. Refused entries cost one warning each.
tavik::Result<std::uint64_t> extract_pack(const std::filesystem::path& archive, const DownloadPack& pack,
                                          const std::filesystem::path& target_dir, const Reporter& reporter);

}  // namespace dravon_converter::download
