/*
 * Holds the codecs that need no template parameter, and the helpers behind enums stored by name.
 * Each reader asks the cursor's value for the type it wants and returns either the converted value
 * or an error made from that cursor. Quaternions and matrices go through detail::read_fixed, which
 * checks the length and every element first.
 */
#include "helper/json/codec.hpp"

#include <cfloat>

#include <fmt/format.h>

namespace tavik::json {

Result<Variant> read_variant(const Cursor& at, std::string_view type, std::span<const std::string_view> names) {
    auto lookup = [&](std::string_view given) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == given) return i;
        }
        return std::nullopt;
    };
    if (const std::string* name = at->as_string()) {
        auto index = lookup(*name);
        if (!index) return unknown_variant(at, *name, names);
        // The null payload marks a bare name. {"Name": null} instead yields a pointer to a null
        // value, so callers can tell the two apart.
        return Variant{*index, nullptr};
    }
    if (const Object* object = at->as_object()) {
        // Rejects an empty object as well, which is what makes dereferencing begin() below valid.
        if (object->size() != 1) return at.error("invalid value: map, expected map with a single key");
        const Member& only = *object->begin();
        auto index = lookup(only.key);
        if (!index) return unknown_variant(at, only.key, names, only.key_position);
        // The payload points into the document being read, so that value must outlive the Variant.
        return Variant{*index, &only.value};
    }
    return invalid_type(at, fmt::format("enum {}", type));
}

Error expected_payload(const Cursor& at, std::string_view kind) {
    return at.error(fmt::format("invalid type: unit variant, expected {}", kind));
}

// Writes exactly one key, the object form read_variant accepts.
Value variant_value(std::string_view name, Value payload) {
    Object object;
    object.append(std::string(name), std::move(payload));
    return Value(std::move(object));
}

Result<bool> Codec<bool>::read(const Cursor& at) {
    // Tests whether a boolean is present, not whether it is true, so a false reads successfully.
    if (auto b = at->as_bool()) return *b;
    return invalid_type(at, "a boolean");
}

Result<float> Codec<float>::read(const Cursor& at) {
    auto d = at->as_f64();
    if (!d) return invalid_type(at, "f32");
    // Above FLT_MAX a double still rounds to FLT_MAX up to half an ulp beyond it
    // (the text 3.4028235e38 is FLT_MAX); past that it would become infinite.
    constexpr double limit = static_cast<double>(FLT_MAX) + 0x1p103;
    // FLT_MAX is 2^128 - 2^104, so the limit is 2^128 - 2^103. A value exactly there is a tie that
    // would round to even, up to infinity, hence >= and not >.
    if (std::fabs(*d) >= limit) return invalid_value(at, "f32");
    // Answers the narrow band above FLT_MAX directly, keeping the sign, so the cast below gets no
    // finite value outside float's range.
    if (std::fabs(*d) > static_cast<double>(FLT_MAX)) return *d < 0 ? -FLT_MAX : FLT_MAX;
    return static_cast<float>(*d);
}

Result<double> Codec<double>::read(const Cursor& at) {
    if (auto d = at->as_f64()) return *d;
    return invalid_type(at, "f64");
}

Result<std::string> Codec<std::string>::read(const Cursor& at) {
    if (const std::string* s = at->as_string()) return *s;
    return invalid_type(at, "a string");
}

Result<Object> Codec<Object>::read(const Cursor& at) {
    if (const Object* object = at->as_object()) return *object;
    return invalid_type(at, "a map");
}

Result<Array> Codec<Array>::read(const Cursor& at) {
    if (const Array* array = at->as_array()) return *array;
    return invalid_type(at, "a sequence");
}

Result<glm::quat> Codec<glm::quat>::read(const Cursor& at) {
    auto xyzw = detail::read_fixed<float, 4>(at, "an array of length 4");
    if (!xyzw) return xyzw.error();
    auto [x, y, z, w] = *xyzw;
    // [0, 0, 0, 1] becomes the identity. The numbers are taken as given, without normalising.
    return glm::quat(w, x, y, z);
}

Value Codec<glm::quat>::write(const glm::quat& q) { return Value(Array{q.x, q.y, q.z, q.w}); }

Result<glm::mat4> Codec<glm::mat4>::read(const Cursor& at) {
    auto numbers = detail::read_fixed<float, 16>(at, "an array of length 16");
    if (!numbers) return numbers.error();
    glm::mat4 m;
    for (int column = 0; column < 4; ++column) {
        // Index 13 lands in column 3, row 1, the y translation. The write below must walk in the
        // same order for a matrix to survive a round trip.
        for (int row = 0; row < 4; ++row) m[column][row] = (*numbers)[column * 4 + row];
    }
    return m;
}

Value Codec<glm::mat4>::write(const glm::mat4& m) {
    Array array;
    array.reserve(16);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) array.emplace_back(m[column][row]);
    }
    return Value(std::move(array));
}

}  // namespace tavik::json
