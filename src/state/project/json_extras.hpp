#pragma once
// Typed extras from JSON values, as scene files give them.

#include <string>

#include "helper/json/value.hpp"
#include "state/common/extras.hpp"

namespace tavik::extras {

// Converts the value and inserts it under the key with the origin, replacing
// an existing entry: a flag is Bool, an integer Int64 (UInt64 beyond i64), any
// other number Float64, a string String, an array of exactly 2, 3 or 4 numbers
// Vec2/3/4. Anything else (null, an object, an array of another length or
// holding a non-number) has no extra form: false, nothing inserted.
bool insert_json_value(Extras& extras, const std::string& key, const json::Value& value, Origin origin);

// "null", "bool", "number", "string", "array" or "object", for messages.
const char* json_kind(const json::Value& value);

}  // namespace tavik::extras
