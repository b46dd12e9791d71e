#pragma once
// Value to JSON text. Numbers are the shortest text that reads back the same,
// integral floats keep ".0" (2.0), a widened f32 keeps all its digits
// (1.6f -> 1.600000023841858). What a reader would refuse is refused here
// instead of written: a non-finite number, a string that is not UTF-8, nesting
// deeper than 127 levels; the error names the key path.
//
//   auto text = json::to_text(value);                                     // pretty, keys as held
//   auto glb = json::to_text(value, {.pretty = false, .sort_keys = true}); // converter output

#include <string>
#include <string_view>

#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace tavik::json {

struct WriteOptions {
    bool pretty = true;      // one member or element per line, two-space indentation
    bool sort_keys = false;  // members in ascending byte order of the key instead of their order
};

Result<std::string> to_text(const Value& value, WriteOptions options = {});

// A number as written: the shortest text that reads back the same, integral floats with ".0"
// ("NaN", "inf" and "-inf" for error texts, never written).
std::string number_text(double value);
// `s` as a JSON string: quote, backslash and control characters escaped, other bytes as they are.
void append_quoted(std::string& out, std::string_view s);

}  // namespace tavik::json
