#pragma once
// The child nodes that some front-end objects get beside their own model: the
// name stand's letter wheel and the television's track screen.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "convert/mesh_builder.hpp"
#include "core/report.hpp"
#include "dravon/model.hpp"
#include "glb/glb_builder.hpp"

namespace dravon_converter::frontend {

inline constexpr std::int32_t name_entry_type = 39;
inline constexpr std::int32_t track_screen_type = 44;

// The nodes appended to `glb` that become the object node's children; none for
// objects of other types. `extra_models` are the object's further models.
std::vector<std::uint32_t> name_stand(std::int32_t object_type, glb::GlbBuilder& glb, glb::MeshBuilder& builder,
                                      std::span<const reader::MeshBlock* const> extra_models,
                                      const std::filesystem::path& game_dir, float scale, const Reporter& reporter);

}  // namespace dravon_converter::frontend
