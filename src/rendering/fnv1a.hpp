#pragma once
// 64-bit FNV-1a: a cheap running hash over small values, for telling whether a
// list of scene objects changed since the last frame.

#include <cstdint>
#include <span>
#include <string_view>

namespace tavik {

class Fnv1a64 {
public:
    static constexpr std::uint64_t offset_basis = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t prime = 0x100000001b3ull;

    void add(std::span<const std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) value_ = (value_ ^ b) * prime;
    }
    void add(std::string_view text) {
        for (char c : text) value_ = (value_ ^ static_cast<std::uint8_t>(c)) * prime;
    }
    // The value's four bytes, lowest first.
    void add_u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) value_ = (value_ ^ ((v >> (8 * i)) & 0xFF)) * prime;
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = offset_basis;
};

}  // namespace tavik
