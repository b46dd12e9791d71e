/*
 * Turns a sound or mesh resource into lines of text and draws such lines as labels. The line
 * builders only read the resource and need no user interface, while draw_lines knows nothing of
 * where its text came from.
 */
#include "state/scene/components/resource_info.hpp"

#include <cstring>
#include <string_view>

#include <fmt/format.h>

namespace tavik::inspector {
namespace {

// Looks at the leading bytes, not at the path. Null or too short data matches no signature and
// gives "unknown". The returned views refer to string literals, so they stay valid after the data
// is gone.
std::string_view format_name(const std::vector<std::uint8_t>* data) {
    const auto starts_with = [&](std::string_view magic, std::size_t at = 0) {
        return data != nullptr && data->size() >= at + magic.size() &&
               std::memcmp(data->data() + at, magic.data(), magic.size()) == 0;
    };
    if (starts_with("OggS")) return "ogg";
    // RIFF is a container for several formats, so the form type at byte 8 has to match as well;
    // this takes at least 12 bytes.
    if (starts_with("RIFF") && starts_with("WAVE", 8)) return "wav";
    if (starts_with("fLaC")) return "flac";
    if (starts_with("ID3")) return "mp3";
    return "unknown";
}

}  // namespace

std::vector<std::string> sound_info_lines(const SoundSource& sound) {
    // A sound without data is shown with 0.00 MB. A megabyte is 1024 * 1024 bytes here, so 1572864
    // bytes give 1.50 MB.
    const std::size_t size = sound.data ? sound.data->size() : 0;
    return {
        "Path: " + (sound.path.empty() ? std::string("(not from a file)") : sound.path),
        "Hash: " + sound.hash,
        "Format: " + std::string(format_name(sound.data.get())),
        fmt::format("Size {:.2f} MB", static_cast<double>(size) / 1024.0 / 1024.0),
    };
}

std::vector<std::string> mesh_info_lines(const MeshResource& mesh) {
    constexpr std::string_view dot = " \u26AB ";
    std::vector<std::string> lines;
    lines.push_back(fmt::format("{}hash: {}", dot, mesh.hash));
    // Appends straight to `lines`, so the order of the calls below is the order on screen. The
    // number is the list's length: 36 entries in `indices` show as 36, not as 12 triangles.
    const auto count = [&](std::string_view name, std::size_t size) {
        lines.push_back(fmt::format("{}{}: {}", dot, name, size));
    };
    count("vertices", mesh.vertices.size());
    count("indices", mesh.indices.size());
    count("uvs_0", mesh.uvs_0.size());
    count("uvs_1", mesh.uvs_1.size());
    count("uvs_2", mesh.uvs_2.size());
    count("uvs_3", mesh.uvs_3.size());
    count("uv_indices", mesh.uv_indices.size());
    count("normals", mesh.normals.size());
    count("normals_indices", mesh.normals_indices.size());
    count("colors", mesh.colors.size());
    count("joints", mesh.joints.size());
    count("weights", mesh.weights.size());
    count("morph target positions", mesh.morph_target_positions.size());
    count("morph target normals", mesh.morph_target_normals.size());
    count("morph target tangents", mesh.morph_target_tangents.size());
    const auto& box = mesh.bbox;
    // Three decimals are for display only; an extent of 0.0004 appears as 0.000.
    lines.push_back(fmt::format("{}bbox min: [{:.3f}, {:.3f}, {:.3f}]", dot, box.min.x, box.min.y, box.min.z));
    lines.push_back(fmt::format("{}bbox max: [{:.3f}, {:.3f}, {:.3f}]", dot, box.max.x, box.max.y, box.max.z));
    const auto& sphere = mesh.bounding_sphere;
    lines.push_back(fmt::format("{}b sphere: [{:.3f}, {:.3f}, {:.3f}] r={:.3f}", dot, sphere.center.x,
                                sphere.center.y, sphere.center.z, sphere.radius));
    return lines;
}

void draw_lines(InspectorUi& ui, const std::vector<std::string>& lines) {
    for (const auto& line : lines) ui.label(line);
}

}  // namespace tavik::inspector
