/*
 * Turns a parsed JSON value into a typed extra by switching on its JSON type, and stores it when
 * that type has an extra form. Arrays first become a list of floats, whose length then picks the
 * vector type.
 */
#include "state/project/json_extras.hpp"

#include <optional>
#include <vector>

namespace tavik::extras {

namespace {

// Every element as f32, or none when one is no number: a partly numeric
// array is refused whole rather than shrunk.
std::optional<std::vector<float>> all_numbers(const json::Array& array) {
    std::vector<float> out;
    for (const json::Value& element : array) {
        auto number = element.as_f64();
        if (!number) return std::nullopt;
        // Vector extras hold 32-bit floats, so an element can lose precision that a lone number,
        // kept as Float64, does not.
        out.push_back(static_cast<float>(*number));
    }
    return out;
}

std::optional<ExtraValue> to_extra(const json::Value& value) {
    switch (value.type()) {
        case json::Type::Bool: return ExtraValue(*value.as_bool());
        case json::Type::Int: return ExtraValue(*value.as_i64());
        case json::Type::UInt: {
            std::uint64_t u = *value.as_u64();
            // Example: an unsigned 7 becomes Int64 7, while 9223372036854775808, one past
            // INT64_MAX, stays UInt64.
            if (u <= static_cast<std::uint64_t>(INT64_MAX)) return ExtraValue(static_cast<std::int64_t>(u));
            return ExtraValue(u);
        }
        case json::Type::Float: return ExtraValue(*value.as_f64());
        case json::Type::String: return ExtraValue(*value.as_string());
        case json::Type::Array: {
            auto numbers = all_numbers(*value.as_array());
            if (!numbers) return std::nullopt;
            const auto& n = *numbers;
            if (n.size() == 2) return ExtraValue(glm::vec2(n[0], n[1]));
            if (n.size() == 3) return ExtraValue(glm::vec3(n[0], n[1], n[2]));
            if (n.size() == 4) return ExtraValue(glm::vec4(n[0], n[1], n[2], n[3]));
            // An empty array ends here too: it passes all_numbers with no elements and is refused
            // for its length.
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

}  // namespace

bool insert_json_value(Extras& extras, const std::string& key, const json::Value& value, Origin origin) {
    auto extra = to_extra(value);
    // Returning before the insert leaves an entry already stored under the key as it was.
    if (!extra) return false;
    extras.insert(key, ExtraEntry{std::move(*extra), origin});
    return true;
}

const char* json_kind(const json::Value& value) {
    switch (value.type()) {
        case json::Type::Null: return "null";
        case json::Type::Bool: return "bool";
        case json::Type::Int:
        case json::Type::UInt:
        case json::Type::Float: return "number";
        case json::Type::String: return "string";
        case json::Type::Array: return "array";
        case json::Type::Object: return "object";
    }
    return "value";
}

}  // namespace tavik::extras
