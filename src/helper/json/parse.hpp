#pragma once
// Strict JSON text to Value (RFC 8259, UTF-8; no comments, no trailing commas).
// Beyond what a plain DOM parser does, it fails on a repeated key, on nesting
// deeper than 127 levels and on anything but whitespace after the root value,
// and each error names the key path and the line and column:
//
//   auto value = json::parse(R"({"a": 1, "a": 2})");
//   // value.error().message() == "duplicate field `a` at line 1 column 12"

#include <cstddef>
#include <string_view>

#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace tavik::json {

// Open arrays and objects allowed at once; opening one more fails.
inline constexpr std::size_t max_depth = 127;

enum class DuplicateKeys {
    Reject,  // a repeated key fails the parse
    Keep,    // kept in the value: records still reject a repeated field, maps keep the last
};

struct ParseOptions {
    DuplicateKeys duplicate_keys = DuplicateKeys::Reject;
};

Result<Value> parse(std::string_view text, ParseOptions options = {});

}  // namespace tavik::json
