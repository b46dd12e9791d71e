#pragma once
// One loaded legacy texture page, as the texture loader hands it to the mesh
// builder in a list indexed by legacy page number (a page that failed to load
// is an empty slot).

#include <cstdint>
#include <string>
#include <vector>

namespace dravon_converter::texture {

struct TexturePage {
    std::string name;                // file name without extension; names images and materials
    std::vector<std::uint8_t> png;   // 8-bit RGBA
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool has_transparency = false;   // the black colour key made some pixels transparent
};

}  // namespace dravon_converter::texture
