/*
 * Turns a place in a JSON value into error text. A cursor rebuilds its key path by following
 * parent links, error_at() joins message, path and position into one string, and the free error
 * functions choose the wording before handing it on. Since the path is built on demand, each
 * parent cursor must still be alive at that moment.
 */
#include "helper/json/cursor.hpp"

#include "helper/json/write.hpp"

#include <vector>

#include <fmt/format.h>

namespace tavik::json {

// Parent links lead from the value up to the root, so the steps are collected first and then read
// backwards. The root has no parent and adds no step, which leaves its own path empty.
std::string Cursor::path() const {
    std::vector<const Cursor*> chain;
    for (const Cursor* c = this; c->parent_ != nullptr; c = c->parent_) chain.push_back(c);
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Cursor& c = **it;
        // The stored index is one too high so that 0 can mean a key: child(2, value) holds 3 and
        // prints `[2]`.
        if (c.index_plus_one_ != 0) {
            text += fmt::format("[{}]", c.index_plus_one_ - 1);
        } else {
            // A dot goes only before a key that follows something, giving `a[2].b`.
            if (!text.empty()) text += '.';
            text += c.key_;
        }
    }
    return text;
}

Error Cursor::error(std::string_view message) const { return error_at(value_->position(), message); }

Error Cursor::error_at(Position position, std::string_view message) const {
    return Error(with_location(message, path(), position));
}

std::string with_location(std::string_view message, std::string_view path, Position position) {
    std::string text(message);
    if (!path.empty()) text += fmt::format(" in `{}`", path);
    if (position.known()) text += fmt::format(" at line {} column {}", position.line, position.column);
    return text;
}

std::string describe(const Value& value) {
    switch (value.type()) {
        case Type::Null: return "unit value";
        // The accessors are dereferenced unchecked, which relies on each case matching the type
        // the value reports.
        case Type::Bool: return fmt::format("boolean `{}`", *value.as_bool());
        case Type::Int: return fmt::format("integer `{}`", *value.as_i64());
        case Type::UInt: return fmt::format("integer `{}`", *value.as_u64());
        case Type::Float: return fmt::format("floating point `{}`", number_text(*value.as_f64()));
        case Type::String: {
            std::string text = "string ";
            append_quoted(text, *value.as_string());
            return text;
        }
        case Type::Array: return "sequence";
        case Type::Object: return "map";
    }
    return "value";
}

Error invalid_type(const Cursor& at, std::string_view expected) {
    return at.error(fmt::format("invalid type: {}, expected {}", describe(*at), expected));
}

Error invalid_value(const Cursor& at, std::string_view expected) {
    return at.error(fmt::format("invalid value: {}, expected {}", describe(*at), expected));
}

Error invalid_length(const Cursor& at, std::size_t length, std::string_view expected) {
    return at.error(fmt::format("invalid length {}, expected {}", length, expected));
}

Error missing_field(const Cursor& at, std::string_view key) {
    return at.error(fmt::format("missing field `{}`", key));
}

// `at` is the object holding the key, so the path names that object while the position is the
// repeated key's own.
Error duplicate_field(const Cursor& at, Position key_position, std::string_view key) {
    return at.error_at(key_position, fmt::format("duplicate field `{}`", key));
}

std::string expected_names(std::span<const std::string_view> names) {
    if (names.empty()) return "there are no variants";
    if (names.size() == 1) return fmt::format("`{}`", names[0]);
    if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
    std::string text = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0) text += ", ";
        text += fmt::format("`{}`", names[i]);
    }
    return text;
}

Error unknown_variant(const Cursor& at, std::string_view given, std::span<const std::string_view> names,
                      std::optional<Position> position) {
    std::string list = expected_names(names);
    // With no names the list is already a full clause, so "expected" is dropped: "unknown variant
    // `x`, there are no variants".
    std::string message = names.empty() ? fmt::format("unknown variant `{}`, {}", given, list)
                                        : fmt::format("unknown variant `{}`, expected {}", given, list);
    return at.error_at(position.value_or(at->position()), message);
}

}  // namespace tavik::json
