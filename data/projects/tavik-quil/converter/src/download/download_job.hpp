#pragma once
// The download job: fetches the packs that are not finished yet, extracts them
// into the target folder and reports over the reporter's channel. It stops
// after the first failed pack and always ends with "Done" and Finished. An
// archive that does not extract is deleted: one left over by an earlier run is
// fetched again, a fresh one fails its pack.

#include <filesystem>
#include <vector>

#include "core/report.hpp"
#include "download/packs.hpp"

namespace dravon_converter {

void download_packs(std::filesystem::path target_dir, bool include_optional, DownloadSettings settings,
                    Reporter reporter);

namespace download {

// The job over a given pack table (the fixed one, or a test table).
void run_download(const std::vector<DownloadPack>& table, const std::filesystem::path& target_dir,
                  bool include_optional, const DownloadSettings& settings, const Reporter& reporter);

}  // namespace download

}  // namespace dravon_converter
