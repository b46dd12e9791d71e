#pragma once
// JSON files. Reading names the file in every error; writing goes through the
// atomic file writer, so a reader (or a crash) sees the old file or the new
// one, never a torn one.
//
//   auto scene = json::read_file(path);                  // "levels/a.scene: duplicate field `name` at ..."
//   auto saved = json::write_file(path, value, {.sort_keys = true});

#include <filesystem>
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

// The value as text (to_text), written atomically; a failure reads
// "json: cannot write <path>: <reason>" and leaves the old file as it was.
Status write_file(const std::filesystem::path& path, const Value& value, WriteOptions options = {});

}  // namespace tavik::json
