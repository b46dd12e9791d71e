/*
 * Turns parameter texts into typed JSON values and stores them under flattened keys. A section is
 * walked entry by entry, each entry's value count decides its key names, and each value is typed
 * on its own, so one vector can mix integers and texts.
 */
#include "convert/car_extras.hpp"

#include <charconv>
#include <cmath>

#include "core/extras_keys.hpp"
#include "helper/ascii.hpp"

namespace dravon_converter::cars {

namespace json = tavik::json;

namespace {

bool is_whole_number(std::string_view text) {
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    // Empty text and a lone sign hold no digit and are refused, so the caller may read text[0]
    // once this has returned true.
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

void put_first(json::Object& extras, const std::string& key, json::Value value) {
    if (!extras.contains(key)) extras.set(key, std::move(value));
}

}  // namespace

json::Value parse_param_value(std::string_view text) {
    if (tavik::ascii::equals_ignoring_case(text, "true")) return true;
    if (tavik::ascii::equals_ignoring_case(text, "false")) return false;
    if (is_whole_number(text)) {
        // from_chars takes a minus but no plus, so the plus is cut off: "+5" becomes 5. Digits
        // that overflow 64 bits fail here and go on to the decimal parse below.
        std::string_view digits = text[0] == '+' ? text.substr(1) : text;
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec == std::errc() && end == digits.data() + digits.size()) return value;
    }
    if (const auto number = parse_decimal(text)) {
        // JSON can write neither infinity nor NaN.
        if (!std::isfinite(*number)) return nullptr;
        return *number;
    }
    return std::string(text);
}

void put_param_extras(json::Object& extras, const std::string& name, std::span<const std::string> values) {
    if (values.size() == 1) {
        put_first(extras, name, parse_param_value(values[0]));
    } else if (values.size() == 3) {
        static constexpr const char* axes[] = {"_x", "_y", "_z"};
        for (std::size_t i = 0; i < 3; ++i) put_first(extras, name + axes[i], parse_param_value(values[i]));
    } else {
        for (std::size_t i = 0; i < values.size(); ++i) {
            put_first(extras, name + "_" + std::to_string(i), parse_param_value(values[i]));
        }
    }
}

void put_section_extras(json::Object& extras, std::span<const ParamEntry> entries, std::string_view prefix) {
    for (const ParamEntry& entry : entries) {
        put_param_extras(extras, dravon_extras::car_entry_key(prefix, entry.key), entry.values);
    }
}

}  // namespace dravon_converter::cars
