#pragma once
// Strict JSON text to Value (RFC 8259, UTF-8; no comments, no trailing commas).
// Beyond what a plain DOM parser does, it fails on a repeated key, on nesting
// deeper than 127 levels and on anything but whitespace after the root value,
// and each error names the key path and the line and column:
//
//   auto value = json::parse(R"({"a": 1, "a": 2})");
//   // value.error().message() == "duplicate field `a` at line 1 column 12"

#include <cstddef>
#include <optional>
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

// What a damaged text still holds: the elements read whole before the fault,
// in the containers that were open there, closed at that point. A number that
// ends the text is left out (more digits may have been cut off), and so is a
// key whose value never came. `open` counts the containers the fault left
// open: the root (when a container), its last element, that one's last, and
// so on; they hold only part of what they held. `error` is parse's error;
// none (and `open` 0) when the text is whole.
struct Prefix {
    Value value;
    std::size_t open = 0;
    std::optional<Error> error;
};
Prefix parse_prefix(std::string_view text, ParseOptions options = {});

}  // namespace tavik::json
