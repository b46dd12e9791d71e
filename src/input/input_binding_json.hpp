#pragma once
// JSON form of input bindings and the names they carry:
//   {"Key": "Space"}, {"Mouse": "Left"}, {"GamepadAxis": ["LeftStickX", "Negative"]},
//   "Any", {"Player": 1}; a binding list is an array of sources.
// Names come from the input name tables, matched exactly.

#include <string_view>
#include <type_traits>

#include "helper/json/codec.hpp"
#include "input/input_binding.hpp"
#include "input/input_names.hpp"

namespace tavik {

namespace input {
template <typename E>
concept NamedInput = std::is_same_v<E, Key> || std::is_same_v<E, Modifier> || std::is_same_v<E, MouseButton> ||
                     std::is_same_v<E, GamepadButton> || std::is_same_v<E, GamepadAxis> ||
                     std::is_same_v<E, AxisDirection>;

// The table's type text without its "enum " prefix: "Key".
std::string_view table_type(const InputNameTable& table);
}  // namespace input

namespace json {
template <input::NamedInput E>
struct Codec<E> {
    static Result<E> read(const Cursor& at) {
        const input::InputNameTable& table = input::name_table<E>();
        auto variant = read_variant(at, input::table_type(table), table.names);
        if (!variant) return variant.error();
        if (variant->payload != nullptr && !variant->payload->is_null()) {
            return invalid_type(at.child(table.names[variant->index], *variant->payload), "unit");
        }
        return static_cast<E>(variant->index);
    }
    static Value write(E value) { return Value(input::input_name(value)); }
};
}  // namespace json

template <>
struct json::Codec<input::InputSource> {
    static Result<input::InputSource> read(const Cursor& at);
    static Value write(const input::InputSource& source);
};

template <>
struct json::Codec<input::GamepadSelect> {
    static Result<input::GamepadSelect> read(const Cursor& at);
    static Value write(const input::GamepadSelect& select);
};

}  // namespace tavik
