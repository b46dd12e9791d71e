#pragma once
// Writes a GlbBuilder as a glTF 2.0 binary container.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "core/report.hpp"
#include "glb/glb_builder.hpp"
#include "helper/result.hpp"

namespace dravon_converter::glb {

inline constexpr std::string_view emissive_strength_extension = "KHR_materials_emissive_strength";

enum class EmissiveRepair { None, Clamped, Strength };

// glTF limits emissiveFactor to [0, 1]; a brighter emission keeps its colour
// there and moves its strength into the extension made for it (which the
// document must then list as used).
EmissiveRepair bound_emissive(json::Object& material);

// What making the document valid glTF changed.
struct DocumentRepairs {
    std::uint64_t non_finite = 0;  // numbers that were not finite, written as 0
    std::uint64_t emissive = 0;    // emissive factors brought into [0, 1]
};

// Makes the document valid glTF: no non-finite numbers, emissive factors
// within [0, 1] with any excess as KHR_materials_emissive_strength.
DocumentRepairs repair_document(json::Value& document);

// The container around a JSON text and a binary chunk (left out when empty).
std::vector<std::uint8_t> glb_container(std::string_view json_text, std::span<const std::uint8_t> bin);

// The whole file; repairs are reported as warnings naming `file_label`.
// Fails only when a text is not valid UTF-8.
tavik::Result<std::vector<std::uint8_t>> glb_file_bytes(const GlbBuilder& builder,
                                                        std::span<const std::uint32_t> roots,
                                                        std::string_view file_label, const Reporter& reporter);

// Creates the folders and replaces the file through a temporary one; on any
// failure an existing file stays as it was.
tavik::Status write_glb(const GlbBuilder& builder, const std::filesystem::path& path,
                        std::span<const std::uint32_t> roots, const Reporter& reporter);

}  // namespace dravon_converter::glb
