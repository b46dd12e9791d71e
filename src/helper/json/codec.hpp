#pragma once
// Typed reading and writing of values: json::read<T>(cursor) and json::to_value(x)
// for bool, range-checked integers, f32/f64, strings, json::Value itself,
// optionals (null is none), vectors, sets, fixed arrays, pairs, string-keyed
// maps, glm vectors, quaternions ([x, y, z, w]) and 4x4 matrices (16 numbers,
// column by column), and enums stored by variant name.
//
//   auto volume = json::read<float>(cursor);              // "invalid type: string \"a\", expected f32 ..."
//   auto sizes = json::parse_as<std::vector<std::uint32_t>>("[1, 2]");
//   json::Value v = json::to_value(std::vector<int>{1, 2});
//
// A record type plugs in by listing its fields (record.hpp) or by specialising
// json::Codec, a unit-only enum by naming its variants:
//
//   template <> struct tavik::json::EnumNames<MouseCaptureMode> {
//       static constexpr std::string_view type = "MouseCaptureMode";
//       static constexpr std::array<std::string_view, 3> names{"Always", "Fullscreen", "Never"};
//   };  // variants in declaration order, values 0, 1, 2

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <fmt/format.h>

#include "helper/fatal.hpp"
#include "helper/json/cursor.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace tavik::json {

// Specialise with `static Result<T> read(const Cursor&)` and `static Value write(const T&)`.
template <typename T>
struct Codec;

template <typename T>
Result<T> read(const Cursor& at) {
    return Codec<T>::read(at);
}

template <typename T>
Value to_value(const T& value) {
    return Codec<T>::write(value);
}

// A whole document read as T: json::parse_as<ProjectFile>(text).
template <typename T>
Result<T> parse_as(std::string_view text, ParseOptions options = {}) {
    auto value = parse(text, options);
    if (!value) return value.error();
    return Codec<T>::read(*value);
}

// ---- enums stored by name ----

// Specialise for a unit-only enum whose variants are 0, 1, 2, ... in declaration order.
template <typename E>
struct EnumNames;

// An externally tagged enum value: "Name", or {"Name": payload}.
struct Variant {
    std::size_t index;
    const Value* payload = nullptr;  // nullptr for the bare name
};

// Reads a variant name of the enum `type` ("enum <type>" in errors); unknown
// names fail listing `names` in their order.
Result<Variant> read_variant(const Cursor& at, std::string_view type, std::span<const std::string_view> names);
// The failure of a data variant given as a bare name: "invalid type: unit variant, expected <kind>"
// with kind "newtype variant", "tuple variant" or "struct variant".
Error expected_payload(const Cursor& at, std::string_view kind);
// A data variant as written: {"Name": payload}.
Value variant_value(std::string_view name, Value payload);

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::type;
    EnumNames<E>::names;
};

template <NamedEnum E>
struct Codec<E> {
    static Result<E> read(const Cursor& at) {
        auto variant = read_variant(at, EnumNames<E>::type, EnumNames<E>::names);
        if (!variant) return variant.error();
        if (variant->payload != nullptr && !variant->payload->is_null()) {
            Cursor payload = at.child(EnumNames<E>::names[variant->index], *variant->payload);
            return invalid_type(payload, "unit");
        }
        return static_cast<E>(variant->index);
    }
    static Value write(E value) {
        auto index = static_cast<std::size_t>(value);
        if (index >= EnumNames<E>::names.size()) {
            fatal(fmt::format("json: enum {} has no variant {}", EnumNames<E>::type, index));
        }
        return Value(EnumNames<E>::names[index]);
    }
};

// ---- scalars ----

template <>
struct Codec<bool> {
    static Result<bool> read(const Cursor& at);
    static Value write(bool b) { return Value(b); }
};

template <typename I>
concept JsonInteger = std::integral<I> && !std::same_as<I, bool> && !std::same_as<I, char>;

// "i32", "u64", ...: the expectation text of an integer type.
template <JsonInteger I>
constexpr std::string_view integer_name() {
    constexpr bool s = std::is_signed_v<I>;
    switch (sizeof(I)) {
        case 1: return s ? "i8" : "u8";
        case 2: return s ? "i16" : "u16";
        case 4: return s ? "i32" : "u32";
        default: return s ? "i64" : "u64";
    }
}

// An integer outside the type's range is an invalid value, a float an invalid type: never a wrap.
template <JsonInteger I>
struct Codec<I> {
    static Result<I> read(const Cursor& at) {
        const Value& v = *at;
        if (auto u = v.as_u64()) {
            if (*u <= static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(*u);
            return invalid_value(at, integer_name<I>());
        }
        if (v.type() == Type::Int) {
            std::int64_t i = *v.as_i64();
            if constexpr (std::is_signed_v<I>) {
                if (i >= static_cast<std::int64_t>(std::numeric_limits<I>::min())) return static_cast<I>(i);
            }
            return invalid_value(at, integer_name<I>());
        }
        return invalid_type(at, integer_name<I>());
    }
    static Value write(I i) { return Value(i); }
};

// Any number. A finite number beyond f32's range is an invalid value rather than an infinity.
template <>
struct Codec<float> {
    static Result<float> read(const Cursor& at);
    static Value write(float f) { return Value(f); }
};

template <>
struct Codec<double> {
    static Result<double> read(const Cursor& at);
    static Value write(double d) { return Value(d); }
};

template <>
struct Codec<std::string> {
    static Result<std::string> read(const Cursor& at);
    static Value write(const std::string& s) { return Value(s); }
};

// Any value, kept as it is (a "JSON value" field).
template <>
struct Codec<Value> {
    static Result<Value> read(const Cursor& at) { return *at; }
    static Value write(const Value& v) { return v; }
};

// An object or array kept as it is.
template <>
struct Codec<Object> {
    static Result<Object> read(const Cursor& at);
    static Value write(const Object& o) { return Value(o); }
};

template <>
struct Codec<Array> {
    static Result<Array> read(const Cursor& at);
    static Value write(const Array& a) { return Value(a); }
};

// ---- containers ----

template <typename T>
struct Codec<std::optional<T>> {
    static Result<std::optional<T>> read(const Cursor& at) {
        std::optional<T> out;
        if (!at->is_null()) {
            auto value = Codec<T>::read(at);
            if (!value) return value.error();
            out.emplace(std::move(*value));
        }
        return out;
    }
    static Value write(const std::optional<T>& v) { return v ? Codec<T>::write(*v) : Value(); }
};

namespace detail {

// Reads each element of an array with `add(Result<T>)`; `expected` names the container in type errors.
template <typename T, typename Add>
Status read_elements(const Cursor& at, std::string_view expected, Add add) {
    const Array* array = at->as_array();
    if (array == nullptr) return invalid_type(at, expected);
    for (std::size_t i = 0; i < array->size(); ++i) {
        auto element = Codec<T>::read(at.child(i, (*array)[i]));
        if (!element) return element.error();
        add(std::move(*element));
    }
    return {};
}

template <typename Range>
Value write_elements(const Range& range) {
    Array array;
    for (const auto& element : range) array.push_back(to_value(element));
    return Value(std::move(array));
}

// Exactly N elements: fewer fail with `expected`, more with "fewer elements in array".
template <typename T, std::size_t N>
Result<std::array<T, N>> read_fixed(const Cursor& at, std::string_view expected) {
    const Array* array = at->as_array();
    if (array == nullptr) return invalid_type(at, expected);
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        if (i >= array->size()) return invalid_length(at, array->size(), expected);
        auto element = Codec<T>::read(at.child(i, (*array)[i]));
        if (!element) return element.error();
        out[i] = std::move(*element);
    }
    if (array->size() > N) return invalid_length(at, array->size(), "fewer elements in array");
    return out;
}

template <std::size_t N>
std::string array_of_length() {
    return "an array of length " + std::to_string(N);
}

template <typename Map>
Result<Map> read_map(const Cursor& at) {
    const Object* object = at->as_object();
    if (object == nullptr) return invalid_type(at, "a map");
    Map map;
    for (const Member& m : *object) {
        auto value = Codec<typename Map::mapped_type>::read(at.child(m.key, m.value));
        if (!value) return value.error();
        map.insert_or_assign(m.key, std::move(*value));  // a kept repeated key: the last wins
    }
    return map;
}

}  // namespace detail

template <typename T>
struct Codec<std::vector<T>> {
    static Result<std::vector<T>> read(const Cursor& at) {
        std::vector<T> out;
        if (auto s = detail::read_elements<T>(at, "a sequence", [&](T&& e) { out.push_back(std::move(e)); }); !s) {
            return s.error();
        }
        return out;
    }
    static Value write(const std::vector<T>& v) { return detail::write_elements(v); }
};

// Any order on reading, repeats collapse; written ascending.
template <typename T>
struct Codec<std::set<T>> {
    static Result<std::set<T>> read(const Cursor& at) {
        std::set<T> out;
        if (auto s = detail::read_elements<T>(at, "a sequence", [&](T&& e) { out.insert(std::move(e)); }); !s) {
            return s.error();
        }
        return out;
    }
    static Value write(const std::set<T>& v) { return detail::write_elements(v); }
};

template <typename T, std::size_t N>
struct Codec<std::array<T, N>> {
    static Result<std::array<T, N>> read(const Cursor& at) {
        return detail::read_fixed<T, N>(at, detail::array_of_length<N>());
    }
    static Value write(const std::array<T, N>& v) { return detail::write_elements(v); }
};

template <typename A, typename B>
struct Codec<std::pair<A, B>> {
    static Result<std::pair<A, B>> read(const Cursor& at) {
        const Array* array = at->as_array();
        if (array == nullptr) return invalid_type(at, "a tuple of size 2");
        if (array->size() < 2) return invalid_length(at, array->size(), "a tuple of size 2");
        if (array->size() > 2) return invalid_length(at, array->size(), "fewer elements in array");
        auto first = Codec<A>::read(at.child(std::size_t{0}, (*array)[0]));
        if (!first) return first.error();
        auto second = Codec<B>::read(at.child(std::size_t{1}, (*array)[1]));
        if (!second) return second.error();
        return std::pair<A, B>(std::move(*first), std::move(*second));
    }
    static Value write(const std::pair<A, B>& v) { return Value(Array{to_value(v.first), to_value(v.second)}); }
};

template <typename T>
struct Codec<std::map<std::string, T>> {
    static Result<std::map<std::string, T>> read(const Cursor& at) {
        return detail::read_map<std::map<std::string, T>>(at);
    }
    static Value write(const std::map<std::string, T>& map) {
        Object object;
        for (const auto& [key, value] : map) object.append(key, to_value(value));
        return Value(std::move(object));
    }
};

// Written in ascending key order, so the same map always gives the same text.
template <typename T>
struct Codec<std::unordered_map<std::string, T>> {
    static Result<std::unordered_map<std::string, T>> read(const Cursor& at) {
        return detail::read_map<std::unordered_map<std::string, T>>(at);
    }
    static Value write(const std::unordered_map<std::string, T>& map) {
        std::vector<const std::pair<const std::string, T>*> entries;
        for (const auto& entry : map) entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
        Object object;
        for (const auto* entry : entries) object.append(entry->first, to_value(entry->second));
        return Value(std::move(object));
    }
};

// ---- glm ----

template <glm::length_t L>
struct Codec<glm::vec<L, float, glm::defaultp>> {
    using Vec = glm::vec<L, float, glm::defaultp>;
    static Result<Vec> read(const Cursor& at) {
        auto parts = detail::read_fixed<float, L>(at, detail::array_of_length<L>());
        if (!parts) return parts.error();
        Vec v;
        for (glm::length_t i = 0; i < L; ++i) v[i] = (*parts)[i];
        return v;
    }
    static Value write(const Vec& v) {
        Array array;
        for (glm::length_t i = 0; i < L; ++i) array.emplace_back(v[i]);
        return Value(std::move(array));
    }
};

// [x, y, z, w] (glm's constructor takes w first).
template <>
struct Codec<glm::quat> {
    static Result<glm::quat> read(const Cursor& at);
    static Value write(const glm::quat& q);
};

// 16 numbers, column by column.
template <>
struct Codec<glm::mat4> {
    static Result<glm::mat4> read(const Cursor& at);
    static Value write(const glm::mat4& m);
};

// A glm vector, quaternion or matrix in the components' wording, where every
// wrong length reads "a matrix array" and a longer array names the length
// wanted: "invalid length 3, expected a matrix array" for [1, 2, 3, 4] as a vec3.
// Written as the plain value: json::read<MatrixArray<glm::vec3>>(at)->value.
template <typename T>
struct MatrixArray {
    T value{};
};

namespace detail {
template <std::size_t N>
Result<std::array<float, N>> read_matrix_numbers(const Cursor& at) {
    constexpr std::string_view expected = "a matrix array";
    const Array* array = at->as_array();
    if (array == nullptr) return invalid_type(at, expected);
    if (array->size() < N) return invalid_length(at, array->size(), expected);
    if (array->size() > N) return invalid_length(at, N, expected);
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        auto element = Codec<float>::read(at.child(i, (*array)[i]));
        if (!element) return element.error();
        out[i] = *element;
    }
    return out;
}
}  // namespace detail

template <glm::length_t L>
struct Codec<MatrixArray<glm::vec<L, float, glm::defaultp>>> {
    using Vec = glm::vec<L, float, glm::defaultp>;
    static Result<MatrixArray<Vec>> read(const Cursor& at) {
        auto parts = detail::read_matrix_numbers<L>(at);
        if (!parts) return parts.error();
        MatrixArray<Vec> out;
        for (glm::length_t i = 0; i < L; ++i) out.value[i] = (*parts)[i];
        return out;
    }
    static Value write(const MatrixArray<Vec>& v) { return to_value(v.value); }
};

template <>
struct Codec<MatrixArray<glm::quat>> {
    static Result<MatrixArray<glm::quat>> read(const Cursor& at) {
        auto xyzw = detail::read_matrix_numbers<4>(at);
        if (!xyzw) return xyzw.error();
        auto [x, y, z, w] = *xyzw;
        return MatrixArray<glm::quat>{glm::quat(w, x, y, z)};
    }
    static Value write(const MatrixArray<glm::quat>& q) { return to_value(q.value); }
};

template <>
struct Codec<MatrixArray<glm::mat4>> {
    static Result<MatrixArray<glm::mat4>> read(const Cursor& at) {
        auto numbers = detail::read_matrix_numbers<16>(at);
        if (!numbers) return numbers.error();
        MatrixArray<glm::mat4> out;
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) out.value[column][row] = (*numbers)[column * 4 + row];
        }
        return out;
    }
    static Value write(const MatrixArray<glm::mat4>& m) { return to_value(m.value); }
};

// A plain value read in its "a matrix array" form (see MatrixArray),
// written plainly; an optional one is null when it holds none.
template <typename T>
struct MatrixArrayCodec {
    static Result<T> read(const Cursor& at) {
        auto value = json::read<MatrixArray<T>>(at);
        if (!value) return value.error();
        return value->value;
    }
    static Value write(const T& value) { return to_value(value); }
};

template <typename T>
struct MatrixArrayCodec<std::optional<T>> {
    static Result<std::optional<T>> read(const Cursor& at) {
        auto value = json::read<std::optional<MatrixArray<T>>>(at);
        if (!value) return value.error();
        if (!value->has_value()) return std::optional<T>();
        return std::optional<T>((*value)->value);
    }
    static Value write(const std::optional<T>& value) { return to_value(value); }
};

}  // namespace tavik::json
