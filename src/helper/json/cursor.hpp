#pragma once
// A Cursor is a value being read plus where it sits (its key path from the
// root), so every reading error names the path and the line and column:
//   "invalid type: string \"a\", expected f32 in `audio.volume` at line 3 column 15"
//
//   Result<double> read_duration(const json::Cursor& at) {
//       auto seconds = json::read<double>(at);
//       if (seconds && *seconds < 0) return json::invalid_value(at, "a duration of at least 0");
//       return seconds;
//   }
//
// A child (at.child("key", value) or at.child(index, value)) points at its
// parent: hand cursors down to readers, never keep one longer than the cursor
// it came from (child() of a temporary is refused).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace tavik::json {

class Cursor {
public:
    Cursor(const Value& value) : value_(&value) {}  // NOLINT: a root cursor, implicit by design

    const Value& value() const { return *value_; }
    const Value* operator->() const { return value_; }
    const Value& operator*() const { return *value_; }

    Cursor child(std::string_view key, const Value& value) const& { return Cursor(value, this, key, 0); }
    Cursor child(std::size_t index, const Value& value) const& { return Cursor(value, this, {}, index + 1); }
    Cursor child(std::string_view, const Value&) const&& = delete;
    Cursor child(std::size_t, const Value&) const&& = delete;

    // "objects[2].components[0].base", empty at the root.
    std::string path() const;

    // An error at this value: the message, then " in `path`" and " at line L column C" where known.
    Error error(std::string_view message) const;
    Error error_at(Position position, std::string_view message) const;

private:
    Cursor(const Value& value, const Cursor* parent, std::string_view key, std::size_t index_plus_one)
        : value_(&value), parent_(parent), key_(key), index_plus_one_(index_plus_one) {}

    const Value* value_;
    const Cursor* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_plus_one_ = 0;  // 0: a key (or the root)
};

// Appends " in `path` at line L column C" (each part only where known): the
// location suffix of every reading and writing error.
std::string with_location(std::string_view message, std::string_view path, Position position);

// How an error text names a value: "unit value", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"a\"", "sequence", "map".
std::string describe(const Value& value);

// The reading errors, worded as every record reader reports them.
Error invalid_type(const Cursor& at, std::string_view expected);   // "invalid type: <found>, expected <expected>"
Error invalid_value(const Cursor& at, std::string_view expected);  // "invalid value: <found>, expected <expected>"
Error invalid_length(const Cursor& at, std::size_t length, std::string_view expected);
Error missing_field(const Cursor& at, std::string_view key);
Error duplicate_field(const Cursor& at, Position key_position, std::string_view key);
// "unknown variant `x`, expected `A`", "... expected `A` or `B`", "... expected one of `A`, `B`, `C`".
// `position` defaults to the value's; a name given as an object key passes the key's.
Error unknown_variant(const Cursor& at, std::string_view given, std::span<const std::string_view> names,
                      std::optional<Position> position = std::nullopt);
std::string expected_names(std::span<const std::string_view> names);

}  // namespace tavik::json
