#pragma once
// glTF binary data is little-endian whatever the machine.

#include <cstdint>
#include <vector>

namespace dravon_converter::glb {

inline void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace dravon_converter::glb
