#pragma once
// Fetches one pack over HTTPS into its partial file, resuming a partial file
// left by an interrupted run with a range request. The server is trusted only
// after certificate checks; redirects may only lead to HTTPS again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "download/packs.hpp"
#include "helper/result.hpp"

namespace dravon_converter::download {

// Called after every block written, with the bytes now in the partial file.
using BlockCallback = std::function<void(std::uint64_t bytes_on_disk)>;

// On success the partial file holds exactly `expected_size` bytes. A body that
// would exceed that size, or a server that declares another size, fails and
// deletes the partial file; an interrupted or cancelled transfer keeps it for
// the next run.
tavik::Status fetch_to_partial_file(const std::string& address, const std::filesystem::path& partial,
                                    std::uint64_t expected_size, const DownloadSettings& settings,
                                    const BlockCallback& on_block);

}  // namespace dravon_converter::download
