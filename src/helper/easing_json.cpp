/*
 * Stores an easing as its variant name, taking the spelling from the curve table for both reading
 * and writing, so what is written can be read back.
 */
#include "helper/easing_json.hpp"

#include <array>

namespace tavik {

namespace {

// The curve table's own names, in variant order.
const std::array<std::string_view, easing::count>& easing_names() {
    static const std::array<std::string_view, easing::count> names = [] {
        std::array<std::string_view, easing::count> out{};
        for (std::size_t i = 0; i < easing::count; ++i) out[i] = easing::name(static_cast<Easing>(i));
        return out;
    }();
    return names;
}

}  // namespace

Result<Easing> json::Codec<Easing>::read(const Cursor& at) {
    auto variant = read_variant(at, "Easing", easing_names());
    if (!variant) return variant.error();
    // The cast holds because easing_names is filled in enum order, making the matched index the
    // variant's value.
    return static_cast<Easing>(variant->index);
}

json::Value json::Codec<Easing>::write(Easing easing) { return Value(easing::name(easing)); }

}  // namespace tavik
