#pragma once
// Finding a live object by handle id in one of the device's tables (driver internal).

#include <cstdint>

#include <fmt/format.h>

#include "helper/fatal.hpp"

namespace tavik::gpu {

// A handle that names no live object is a broken caller: the program ends.
template <typename Map>
auto& lookup(Map& map, std::uint32_t id, const char* kind) {
    auto it = map.find(id);
    if (it == map.end()) fatal(fmt::format("gpu: {} handle {} is not a live object", kind, id));
    return it->second;
}

}  // namespace tavik::gpu
