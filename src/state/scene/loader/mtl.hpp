#pragma once
// A Wavefront material library read with its "when present" rules intact:
// every value the file does not state stays absent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace tavik::wavefront {

struct MtlMaterial {
    std::string name;
    std::optional<glm::vec3> ambient;   // Ka
    std::optional<glm::vec3> diffuse;   // Kd
    std::optional<glm::vec3> specular;  // Ks
    std::optional<glm::vec3> emissive;  // Ke
    std::optional<float> shininess;        // Ns
    std::optional<float> dissolve;         // d
    std::optional<float> optical_density;  // Ni
    std::optional<std::uint8_t> illumination;  // illum
    std::optional<std::string> ambient_texture;    // map_Ka
    std::optional<std::string> diffuse_texture;    // map_Kd
    std::optional<std::string> specular_texture;   // map_Ks
    std::optional<std::string> normal_texture;     // bump, map_bump, norm
    std::optional<std::string> shininess_texture;  // map_Ns
    std::optional<std::string> dissolve_texture;   // map_d
};

// Statements before the first "newmtl" and unknown statements are skipped; a
// value that does not read as a number leaves its field absent.
std::vector<MtlMaterial> parse_mtl(std::string_view text);

}  // namespace tavik::wavefront
