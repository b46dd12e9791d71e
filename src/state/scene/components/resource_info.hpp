#pragma once
// The read-only lines that the Sound and Mesh panels show about the resource
// behind the component.

#include <string>
#include <vector>

#include "state/resources/mesh_resource.hpp"
#include "state/resources/sound_source.hpp"
#include "state/scene/components/inspector_ui.hpp"

namespace tavik::inspector {

// "Path: …", "Hash: …", "Format: …" (from the file's signature, "unknown"
// when it has none known) and "Size … MB".
std::vector<std::string> sound_info_lines(const SoundSource& sound);

// " ⚫ hash: …", the count of every geometry list, the bounding box and sphere.
std::vector<std::string> mesh_info_lines(const MeshResource& mesh);

void draw_lines(InspectorUi& ui, const std::vector<std::string>& lines);

}  // namespace tavik::inspector
