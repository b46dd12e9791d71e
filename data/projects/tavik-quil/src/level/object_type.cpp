/*
 * Turns a stored number into an ObjectType through a table built at compile time from the list of
 * gaps.
 */
#include "level/object_type.hpp"

#include <array>

namespace tavik_quil::object_type {

namespace {

constexpr std::uint64_t last_id = 73;

constexpr bool has_kind(std::uint64_t id) {
    if (id >= 18 && id <= 29) return false;
    return id != 31 && id != 34 && id != 35 && id != 51 && id != 62;
}

// from_id casts on this table's word alone, so last_id and has_kind must change together with the
// enum.
constexpr std::array<bool, last_id + 1> kinds = [] {
    std::array<bool, last_id + 1> table{};
    for (std::uint64_t id = 0; id <= last_id; ++id) table[id] = has_kind(id);
    return table;
}();

}  // namespace

std::optional<ObjectType> from_id(std::int64_t id) {
    // Negative numbers, taken unsigned, lie above the last kind too.
    const auto index = static_cast<std::uint64_t>(id);
    // The range test comes first because it guards the index: -1 becomes 2^64 - 1 and stops here.
    if (index > last_id || !kinds[index]) return std::nullopt;
    return static_cast<ObjectType>(index);
}

}  // namespace tavik_quil::object_type
