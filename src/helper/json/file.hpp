#pragma once
// JSON files. Reading names the file in every error; writing is atomic: the
// bytes go to a temporary file in the same folder, are flushed and synced, and
// only then renamed over the target, so a reader (or a crash) sees the old file
// or the new one, never a torn one.
//
//   auto scene = json::read_file(path);                  // "levels/a.scene: duplicate field `name` at ..."
//   auto saved = json::write_file(path, value, {.sort_keys = true});

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "helper/json/parse.hpp"
#include "helper/json/value.hpp"
#include "helper/json/write.hpp"
#include "helper/result.hpp"

namespace tavik::json {

// The whole file as bytes; "json: cannot read <path>: <reason>" when it cannot be.
Result<std::string> read_text_file(const std::filesystem::path& path);
// Read and parsed; a parse error reads "<path>: <parse error>".
Result<Value> read_file(const std::filesystem::path& path, ParseOptions options = {});

// Where a producer streams the new file's bytes.
class FileSink {
public:
    FileSink(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    Status write(std::string_view bytes);

private:
    int fd_;
    std::filesystem::path path_;
};

// Replaces `path` with what `produce` writes. When it, or the file system, fails
// the temporary file is removed and the old file (if any) stays as it was.
Status write_file_atomic(const std::filesystem::path& path, const std::function<Status(FileSink&)>& produce);
Status write_file_atomic(const std::filesystem::path& path, std::string_view bytes);
// The value as text (to_text), written atomically.
Status write_file(const std::filesystem::path& path, const Value& value, WriteOptions options = {});

}  // namespace tavik::json
