#pragma once
// Parameters.txt entries as glTF extras: "dravon_" keys whose values are
// booleans, integers, numbers or texts as the value reads, vectors flattened.

#include <span>
#include <string>
#include <string_view>

#include "convert/car_params.hpp"
#include "helper/json/value.hpp"

namespace dravon_converter::cars {

// "true"/"false" (ASCII case ignored): a boolean; a signed decimal integer that
// fits 64 bits: an integer; a decimal number: a number (null when not finite);
// anything else the text itself.
tavik::json::Value parse_param_value(std::string_view text);

// No value: nothing; one: `name`; three: `name_x`, `_y`, `_z`; two or four and
// more: `name_0`, `name_1`, ... A key already in `extras` keeps its first value.
void put_param_extras(tavik::json::Object& extras, const std::string& name, std::span<const std::string> values);

// put_param_extras for every entry, named `prefix` + the key lower-cased.
void put_section_extras(tavik::json::Object& extras, std::span<const ParamEntry> entries, std::string_view prefix);

}  // namespace dravon_converter::cars
