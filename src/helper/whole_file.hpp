#pragma once
// Reads a whole file in one call. Only a regular file is read (a FIFO would
// block the reader, a device such as /dev/zero never ends), and never more
// than the limit of its kind, so a hostile or damaged file cannot exhaust
// memory or stall the program.
//
//   std::string text;
//   if (auto failed = whole_file::read(path, text, whole_file::limits::input_script)) {
//       if (failed->error == ENOENT) ...;      // a missing file, told apart
//       return Error(failed->message);         // "<path>: not a regular file"
//   }

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::whole_file {

// The most bytes a file of one kind may hold; the kind names it in errors.
struct Limit {
    std::string_view kind;
    std::uint64_t max_bytes;
};

namespace limits {
inline constexpr std::uint64_t mebibyte = 1024 * 1024;
// A small per-user document (the save, settings): a full save is a few hundred KiB.
inline constexpr Limit user_document{"user document", 4 * mebibyte};
// A file of the project or the engine's resources (a level's model, music).
inline constexpr Limit resource{"resource", 1024 * mebibyte};
// A JSON file of a project (a scene, the project file, a conversion record).
inline constexpr Limit json_document{"JSON document", 256 * mebibyte};
// A scripted input run.
inline constexpr Limit input_script{"input script", 16 * mebibyte};
// A file the set-up reads from a folder it chose (pictures, a conversion record).
inline constexpr Limit setup_file{"set-up file", 256 * mebibyte};
// What a read without a kind of its own may take.
inline constexpr Limit any_file{"file", 2047 * mebibyte};
}  // namespace limits

struct Failure {
    int error;            // the errno: ENOENT missing, EFBIG past the limit, EINVAL not a regular file
    std::string message;  // "<path>: <reason>"
};

// Nothing with the file's bytes in `out`, else why it was not read.
[[nodiscard]] std::optional<Failure> read(const std::filesystem::path& path, std::string& out, const Limit& limit);
[[nodiscard]] std::optional<Failure> read(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                                          const Limit& limit);

// 0 with the file's bytes in `out`, else the errno of the read that failed, as
// read above with `limits::any_file` (ENOENT for a missing file, EISDIR for a
// folder).
[[nodiscard]] int read(const std::filesystem::path& path, std::string& out);
[[nodiscard]] int read(const std::filesystem::path& path, std::vector<std::uint8_t>& out);

}  // namespace tavik::whole_file
