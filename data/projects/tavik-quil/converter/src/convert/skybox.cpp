/*
 * Finds a folder with sky bitmaps and builds a textured box from them, stored as a GLB file
 * together with the scene entry that refers to it. The two finders pick the folder and look just
 * for the front picture, so the remaining faces may still turn out to be missing during
 * conversion. convert_skybox then gives every face it finds its own texture, material and four
 * corners, joins them as primitives of one mesh, and ends by building the entry with
 * sky_scene_entry. Mirroring is applied to the vertices, and the index order is switched to match.
 */
#include "convert/skybox.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "convert/scene_blocks.hpp"
#include "convert/texture.hpp"
#include "core/extras_keys.hpp"
#include "core/files.hpp"
#include "core/legacy_content.hpp"
#include "core/text.hpp"
#include "glb/glb_builder.hpp"
#include "glb/write_glb.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter::skybox {

namespace json = tavik::json;

namespace {

// The level object that borrows another level's sky.
constexpr std::int32_t skybox_object_type = 55;

// The direction points from the box centre to the face, and up is where the top edge of its
// picture lies. Their cross product gives the picture's right side: for sky_ft, (0, 0, -1) × (0,
// 1, 0) = (1, 0, 0).
struct Face {
    std::string_view name;
    glm::vec3 direction;
    glm::vec3 up;
};

// The up vectors of top and bottom are chosen so that both pictures adjoin the front one: the
// lower edge of sky_tp and the upper edge of sky_bt lie at the front, at negative z.
constexpr Face faces[] = {
    {"sky_ft", {0, 0, -1}, {0, 1, 0}}, {"sky_bk", {0, 0, 1}, {0, 1, 0}},  {"sky_lt", {-1, 0, 0}, {0, 1, 0}},
    {"sky_rt", {1, 0, 0}, {0, 1, 0}},  {"sky_tp", {0, 1, 0}, {0, 0, 1}}, {"sky_bt", {0, -1, 0}, {0, 0, -1}},
};

// Both wind the face towards the centre; mirroring flips x and so the winding.
constexpr std::uint32_t plain_indices[] = {0, 3, 2, 0, 2, 1};
// Corners are numbered top left, top right, bottom right, bottom left as seen from the centre.
// This order must change along with the corner loop in convert_skybox, or the faces turn their
// backs to the viewer.
constexpr std::uint32_t mirrored_indices[] = {0, 2, 3, 0, 1, 2};

}  // namespace

// The level's own sky wins over a borrowed one. Just the first sky box object counts: if its
// choice is out of range or that level has no sky, later objects are not tried.
std::optional<std::filesystem::path> find_sky_bitmaps(const std::filesystem::path& game_dir,
                                                      const std::filesystem::path& level_folder,
                                                      std::span<const reader::ObjectRecord> objects) {
    if (files::find_ignoring_case(level_folder, "sky_ft.bmp")) return level_folder;
    const auto object = std::find_if(objects.begin(), objects.end(),
                                     [](const reader::ObjectRecord& o) { return o.object_type == skybox_object_type; });
    if (object == objects.end()) return std::nullopt;
    // The unsigned cast lets one comparison cover both ends of the range, since a negative value
    // would become a huge number.
    const auto choice = static_cast<std::uint32_t>(object->flags[0]);
    if (choice >= std::size(legacy_content::borrowed_sky_levels)) return std::nullopt;
    const auto folder = files::resolve_ignoring_case(game_dir, fmt::format("levels/{}", legacy_content::borrowed_sky_levels[choice]));
    if (!folder || !files::find_ignoring_case(*folder, "sky_ft.bmp")) return std::nullopt;
    return folder;
}

// Tries the borrowed levels in table order before scanning the levels folder. An unreadable folder
// yields no entries and so ends in no sky rather than an error.
std::optional<std::filesystem::path> find_any_sky_bitmaps(const std::filesystem::path& game_dir) {
    const auto levels = files::resolve_ignoring_case(game_dir, "levels");
    if (!levels) return std::nullopt;
    for (const std::string_view borrowed : legacy_content::borrowed_sky_levels) {
        const auto folder = files::resolve_ignoring_case(*levels, borrowed);
        if (folder && files::find_ignoring_case(*folder, "sky_ft.bmp")) return folder;
    }
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*levels, error))
        if (entry.is_directory(error)) folders.push_back(entry.path());
    // Directory iteration has no defined order, so sorting makes the choice the same on every run.
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders)
        if (files::find_ignoring_case(folder, "sky_ft.bmp")) return folder;
    return std::nullopt;
}

tavik::Result<json::Value> convert_skybox(const std::filesystem::path& sky_folder, const std::filesystem::path& path,
                                          std::string_view level_name, const glm::vec3& centre, float half_size,
                                          const ConvertSettings& settings, const Reporter& reporter) {
    // Flips x for the offsets from the centre and for the normals. The centre itself is added
    // unflipped, so the caller must pass it in the coordinates of the finished scene.
    const glm::vec3 mirror = settings.mirrored ? glm::vec3(-1, 1, 1) : glm::vec3(1, 1, 1);
    const std::span<const std::uint32_t> indices = settings.mirrored ? std::span(mirrored_indices) : std::span(plain_indices);
    glb::GlbBuilder glb;
    constexpr std::string_view unlit = "KHR_materials_unlit";
    json::Array primitives;
    for (const Face& face : faces) {
        const auto file = files::find_ignoring_case(sky_folder, fmt::format("{}.bmp", face.name));
        if (!file) {
            reporter.warning(fmt::format("  {}.bmp missing in {}", face.name, text::path_text(sky_folder)));
            continue;
        }
        reporter.file_read(*file);
        auto bitmap = texture::load_bitmap_rgb(*file);
        if (!bitmap) return bitmap.error();
        // Clamping keeps texture filtering from blending in the opposite edge of the picture,
        // which would show as seams along the box edges.
        const std::uint32_t texture = glb.add_png_texture(bitmap->png, fmt::format("{}.png", face.name), glb::sampler_clamp);
        const glm::vec3 right = glm::cross(face.direction, face.up);
        std::vector<float> positions, normals;
        // Points back towards the centre, because the box is seen from inside.
        const glm::vec3 normal = -(face.direction * mirror);
        for (const auto& [s, t] : {std::pair{-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}}) {
            // For sky_ft with centre 0 and half size 100, the first corner (s = -1, t = 1) is
            // (-100, 100, -100); mirrored it is (100, 100, -100).
            const glm::vec3 corner = centre + mirror * (face.direction + s * right + t * face.up) * half_size;
            positions.insert(positions.end(), {corner.x, corner.y, corner.z});
            normals.insert(normals.end(), {normal.x, normal.y, normal.z});
        }
        // Matches the corner order above; glTF places (0, 0) at the top left of the image.
        const std::vector<float> uvs = {0, 0, 1, 0, 1, 1, 0, 1};
        glb.use_extension(unlit);
        // The unlit extension shows the picture without scene lighting. The non-metallic, fully
        // rough values are the fallback for readers that do not support it.
        glb.materials().push_back(json::Object{
            {"name", face.name},
            {"pbrMetallicRoughness",
             json::Object{{"baseColorTexture", json::Object{{"index", texture}}}, {"metallicFactor", 0.0}, {"roughnessFactor", 1.0}}},
            {"extensions", json::Object{{unlit, json::Object{}}}},
        });
        // Valid because the material was appended just before. A counter over the faces would go
        // wrong as soon as a missing face is skipped.
        const auto material = static_cast<std::uint32_t>(glb.materials().size() - 1);
        primitives.push_back(json::Object{
            {"attributes", json::Object{{"POSITION", glb.add_float_accessor(positions, "VEC3", true)},
                                        {"NORMAL", glb.add_float_accessor(normals, "VEC3", false)},
                                        {"TEXCOORD_0", glb.add_float_accessor(uvs, "VEC2", false)}}},
            {"indices", glb.add_index_accessor(indices)},
            {"material", material},
        });
        reporter.info(fmt::format("  {:<7} {}×{}  seen along ({}, {}, {})", face.name, bitmap->width, bitmap->height,
                                  face.direction.x, face.direction.y, face.direction.z));
    }
    const std::uint32_t mesh = glb.add_mesh("skybox", std::move(primitives));
    const std::uint32_t roots[] = {glb.add_node(json::Object{{"name", "skybox"}, {"mesh", mesh}})};
    if (auto written = glb::write_glb(glb, path, roots, reporter); !written) return written.error();
    reporter.info(fmt::format("  sky set {} · box {:.0f} m around the level center ({:.1f}, {:.1f}, {:.1f})",
                              text::path_text(sky_folder.filename()), 2.0f * half_size, centre.x, centre.y, centre.z));
    reporter.file_written(path);
    return sky_scene_entry(path, level_name, settings);
}

// Builds the entry from the path and name without checking that the GLB exists. The uuid depends
// on the lower-cased name alone, so "Harbor" gives "dravon-harbor-skybox" on every run, and names
// differing just in case share it.
json::Value sky_scene_entry(const std::filesystem::path& glb_path, std::string_view level_name,
                            const ConvertSettings& settings) {
    return json::Value(json::Object{
        {"source", scene::project_relative_path(settings.project_dir, glb_path)},
        {"uuid", fmt::format("dravon-{}-skybox", tavik::utf8::to_lower(level_name))},
        {"name", "skybox"},
        {"tags", json::Array{dravon_extras::skybox}},
        {"options", json::Object{{"settings", json::Object{{"collision", false},
                                                           {"camera_collision", false},
                                                           {"frustum_culling", false},
                                                           {"occlusion_culling", false}}}}},
        {"position", json::Array{0.0, 0.0, 0.0}},
        {"rotation", json::Array{0.0, 0.0, 0.0}},
        {"scale", json::Array{1.0, 1.0, 1.0}},
    });
}

}  // namespace dravon_converter::skybox
