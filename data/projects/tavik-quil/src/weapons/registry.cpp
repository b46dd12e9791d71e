#include "weapons/registry.hpp"

#include <array>
#include <optional>
#include <string>

#include "helper/fatal.hpp"

namespace tavik_quil::weapons {

namespace {

std::array<std::optional<WeaponEntry>, weapon_kind_count>& entries() {
    static std::array<std::optional<WeaponEntry>, weapon_kind_count> table;
    return table;
}

}  // namespace

bool register_weapon(WeaponEntry entry) {
    const std::size_t index = index_of(entry.kind);
    if (index >= weapon_kind_count) tavik::fatal("weapons: kind " + std::to_string(index) + " is past the table");
    auto& slot = entries()[index];
    if (slot) tavik::fatal("weapons: kind " + std::to_string(index) + " registered twice");
    slot = std::move(entry);
    return true;
}

const WeaponEntry& weapon_entry(WeaponKind kind) {
    const std::size_t index = index_of(kind);
    if (index >= weapon_kind_count)
        tavik::fatal("weapons: kind " + std::to_string(index) + " out of bounds (11 kinds)");
    const auto& slot = entries()[index];
    if (!slot) tavik::fatal("weapons: kind " + std::to_string(index) + " has no registered weapon");
    return *slot;
}

const WeaponInfo& weapon_info(WeaponKind kind) { return weapon_entry(kind).info; }

std::optional<WeaponKind> kind_from_index(std::size_t index) {
    if (index >= weapon_kind_count) return std::nullopt;
    return static_cast<WeaponKind>(index);
}

}  // namespace tavik_quil::weapons
