#pragma once
// glTF binary data is little-endian whatever the machine.

#include <cstdint>
#include <vector>

namespace dravon_converter::glb {

inline void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// In place, into room already made.
inline void put_u32(std::uint8_t* out, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(value >> (8 * k));
}

}  // namespace dravon_converter::glb
