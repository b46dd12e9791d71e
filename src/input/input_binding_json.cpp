/*
 * Converts binding sources and gamepad selections to and from their JSON variants. Reading first
 * resolves the variant name to an index and then reads the payload that index calls for; the first
 * error is returned as it stands. Writing goes the other way, from the stored alternative or kind
 * to its name, so the order of the name arrays ties both directions together.
 */
#include "input/input_binding_json.hpp"

#include <array>

namespace tavik {

namespace {

// The order must match the alternatives of InputSource: write picks the name by source.index(),
// and read switches on the position found here. Swapping two names would make files load as the
// wrong kind of source.
constexpr std::array<std::string_view, 5> source_variants = {"Key", "Modifier", "Mouse", "GamepadButton",
                                                             "GamepadAxis"};
// The positions equal the values of GamepadSelect::Kind, which read and write cast to and from
// directly.
constexpr std::array<std::string_view, 3> select_variants = {"None", "Any", "Player"};
constexpr std::string_view axis_tuple = "tuple variant InputSource::GamepadAxis";

// Reads one enum name through the codec for E. The type of the value then selects the alternative
// of InputSource, so E must be one of its enum alternatives.
template <typename E>
Result<input::InputSource> source_of(const json::Cursor& payload) {
    auto value = json::read<E>(payload);
    if (!value) return value.error();
    return input::InputSource(*value);
}

Result<input::InputSource> read_axis(const json::Cursor& payload) {
    const json::Array* array = payload->as_array();
    if (array == nullptr) return json::invalid_type(payload, axis_tuple);
    // The array must hold exactly an axis and a direction. One element is refused here and three
    // by the check below, each with its own message, so the two element accesses that follow are
    // in range.
    if (array->size() < 2) {
        return json::invalid_length(payload, array->size(), std::string(axis_tuple) + " with 2 elements");
    }
    if (array->size() > 2) return json::invalid_length(payload, array->size(), "fewer elements in array");
    auto axis = json::read<input::GamepadAxis>(payload.child(std::size_t{0}, (*array)[0]));
    if (!axis) return axis.error();
    auto direction = json::read<input::AxisDirection>(payload.child(std::size_t{1}, (*array)[1]));
    if (!direction) return direction.error();
    return input::InputSource(input::GamepadAxisSource{*axis, *direction});
}

}  // namespace

// "enum Key" becomes "Key", and text without the prefix is returned whole. The view points into
// the table's own text, so it is valid only as long as that text is.
std::string_view input::table_type(const InputNameTable& table) {
    std::string_view type = table.enum_name;
    constexpr std::string_view prefix = "enum ";
    if (type.starts_with(prefix)) type.remove_prefix(prefix.size());
    return type;
}

Result<input::InputSource> json::Codec<input::InputSource>::read(const Cursor& at) {
    auto variant = read_variant(at, "InputSource", source_variants);
    if (!variant) return variant.error();
    // No kind of source can stand as a bare name. Index 4 is the axis, whose payload is a pair,
    // hence the different wording of the error.
    if (variant->payload == nullptr) {
        return expected_payload(at, variant->index == 4 ? "tuple variant" : "newtype variant");
    }
    Cursor payload = at.child(source_variants[variant->index], *variant->payload);
    switch (variant->index) {
        case 0: return source_of<input::Key>(payload);
        case 1: return source_of<input::Modifier>(payload);
        case 2: return source_of<input::MouseButton>(payload);
        case 3: return source_of<input::GamepadButton>(payload);
        default: return read_axis(payload);
    }
}

json::Value json::Codec<input::InputSource>::write(const input::InputSource& source) {
    Value payload = std::visit(
        [](const auto& s) -> Value {
            using T = std::decay_t<decltype(s)>;
            // Only the axis source has two parts and becomes an array; the other alternatives
            // write their single name.
            if constexpr (std::is_same_v<T, input::GamepadAxisSource>) {
                return Value(Array{to_value(s.axis), to_value(s.direction)});
            } else {
                return to_value(s);
            }
        },
        source);
    return variant_value(source_variants[source.index()], std::move(payload));
}

Result<input::GamepadSelect> json::Codec<input::GamepadSelect>::read(const Cursor& at) {
    auto variant = read_variant(at, "GamepadSelect", select_variants);
    if (!variant) return variant.error();
    using Kind = input::GamepadSelect::Kind;
    // None and Any carry no data, so a missing payload and an explicit null are both accepted and
    // anything else is an error. The player is set to 0, as none() and any() do, so that a loaded
    // selection compares equal to theirs.
    if (variant->index != 2) {
        if (variant->payload != nullptr && !variant->payload->is_null()) {
            return invalid_type(at.child(select_variants[variant->index], *variant->payload), "unit");
        }
        return input::GamepadSelect{static_cast<Kind>(variant->index), 0};
    }
    if (variant->payload == nullptr) return expected_payload(at, "newtype variant");
    auto number = json::read<std::uint64_t>(at.child("Player", *variant->payload));
    if (!number) return number.error();
    return input::GamepadSelect::for_player(*number);
}

json::Value json::Codec<input::GamepadSelect>::write(const input::GamepadSelect& select) {
    // The number is written only for this kind: player 3 gives {"Player": 3}, while Any is written
    // as a plain string.
    if (select.kind == input::GamepadSelect::Kind::Player) return variant_value("Player", Value(select.player));
    return Value(select_variants[static_cast<std::size_t>(select.kind)]);
}

}  // namespace tavik
