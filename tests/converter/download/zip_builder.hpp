#pragma once
// Builds small zip archives with any entry names (also hostile ones) for the tests.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <zip.h>

#include "engine/helper/scratch_folder.hpp"

namespace dravon_converter::testing {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, content

// Writes the archive and returns its bytes. A name ending in "/" becomes a folder entry.
inline std::string build_zip(const std::filesystem::path& file, const ZipEntries& entries) {
    int error = 0;
    zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : entries) {
        if (!name.empty() && name.back() == '/') {
            zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    return tavik::testing_support::read_file(file);
}

}  // namespace dravon_converter::testing
