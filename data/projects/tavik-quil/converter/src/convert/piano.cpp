/*
 * Builds a floor of piano keys as one glb, and a scene entry whose extras describe the keys and
 * their triggers. convert_piano reads the level's trigger file, keeps the triggers with id 0, lays
 * out white and black keys from fixed legacy measures, and lets add_piano_key add a material, mesh
 * and node for each. It then packs the measures and the triggers as compact JSON text into the
 * extras. Geometry and JSON use the same variables, so a changed measure stays in step in both.
 */
#include "convert/piano.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

#include "convert/effects.hpp"
#include "convert/mesh_builder.hpp"
#include "convert/scene_blocks.hpp"
#include "core/extras_keys.hpp"
#include "core/files.hpp"
#include "core/json_out.hpp"
#include "dravon/triggers.hpp"
#include "glb/json_text.hpp"
#include "glb/write_glb.hpp"
#include "state/project/scene_file.hpp"
#include "state/scene/loader/node_extras_keys.hpp"

namespace dravon_converter {

namespace json = tavik::json;
using effects::KeyRectangle;

namespace effects {

// Adds one key as flat quads with an unlit, see-through material and gives its node index.
// Vertices lie around the centre of the key's bounding box and the node's translation carries that
// centre, so each key has its origin in its own middle. The rectangles must not be empty, as the
// bounds start from the first one.
std::uint32_t add_piano_key(glb::GlbBuilder& glb, std::string_view name, std::span<const KeyRectangle> rectangles,
                            std::uint32_t rgb, bool mirrored) {
    // The casts keep the low eight bits: 0xFF4700 splits into 255, 71 and 0 before the change to
    // the linear values that glTF colour factors need.
    const float r = glb::srgb_to_linear(static_cast<std::uint8_t>(rgb >> 16));
    const float g = glb::srgb_to_linear(static_cast<std::uint8_t>(rgb >> 8));
    const float b = glb::srgb_to_linear(static_cast<std::uint8_t>(rgb));
    constexpr std::string_view unlit = "KHR_materials_unlit";
    glb.use_extension(unlit);
    glb.materials().emplace_back(json::Object{
        {"name", name},
        {"alphaMode", "BLEND"},
        {"emissiveFactor", json::Array{r, g, b}},
        {"pbrMetallicRoughness", json::Object{{"baseColorFactor", json::Array{r, g, b, 0.75f}},
                                              {"metallicFactor", 0.0},
                                              {"roughnessFactor", 1.0}}},
        {"extensions", json::Object{{unlit, json::Object{}}}},
    });
    const auto material = static_cast<std::uint32_t>(glb.materials().size() - 1);

    float x_lo = rectangles.front().x_min;
    float x_hi = rectangles.front().x_max;
    float z_lo = rectangles.front().z_min;
    float z_hi = rectangles.front().z_max;
    for (const KeyRectangle& rect : rectangles) {
        x_lo = std::min(x_lo, rect.x_min);
        x_hi = std::max(x_hi, rect.x_max);
        z_lo = std::min(z_lo, rect.z_min);
        z_hi = std::max(z_hi, rect.z_max);
    }
    const float cx = (x_lo + x_hi) / 2.0f;
    const float cz = (z_lo + z_hi) / 2.0f;
    // Local z runs toward the engine's -z; the triangles face +y.
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    for (const KeyRectangle& rect : rectangles) {
        // The number of vertices so far: the second rectangle of a white key starts at 4 and gets
        // the indices 4, 5, 6, 4, 6, 7.
        const auto v = static_cast<std::uint32_t>(positions.size() / 3);
        for (const auto& [x, z] : {std::pair{rect.x_min, rect.z_min}, std::pair{rect.x_max, rect.z_min},
                                  std::pair{rect.x_max, rect.z_max}, std::pair{rect.x_min, rect.z_max}}) {
            positions.insert(positions.end(), {x - cx, 0.0f, cz - z});
        }
        indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    float tx = cx;
    if (mirrored) {
        // The mirror image, still facing up.
        for (std::size_t i = 0; i < positions.size(); i += 3) positions[i] = -positions[i];
        // Negating x reverses the winding, so two corners of each triangle are swapped to keep its
        // front up.
        for (std::size_t i = 0; i < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
        tx = -cx;
    }
    const std::vector<float> normals = up_normals(positions.size() / 3);
    json::Object attributes{{"POSITION", glb.add_float_accessor(positions, "VEC3", true)},
                            {"NORMAL", glb.add_float_accessor(normals, "VEC3", false)}};
    const std::uint32_t index_accessor = glb.add_index_accessor(indices);
    const std::uint32_t mesh = glb.add_mesh(
        name, json::Array{json::Object{{"attributes", std::move(attributes)}, {"indices", index_accessor}, {"material", material}}});
    // The translation puts back the centre taken out of the vertices: a key from x 0 to 2 has
    // vertices from -1 to 1 and a translation of 1, or -1 when mirrored.
    return glb.add_node(json::Object{
        {"name", name},
        {"mesh", mesh},
        {"translation", json::Array{tx, 0.0f, -cz}},
        {"extras", json::Object{{tavik::node_extras_keys::collision, false}, {tavik::node_extras_keys::camera_collision, false}, {tavik::node_extras_keys::visible, false}}},
    });
}

}  // namespace effects

namespace {

constexpr std::uint32_t white_keys = 32;
// The boundary between white keys b - 1 and b on which each black key sits.
constexpr std::array<std::uint32_t, 23> black_boundaries = {1,  2,  3,  5,  6,  8,  9,  10, 12, 13, 15, 16,
                                                            17, 19, 20, 22, 23, 24, 26, 27, 29, 30, 31};
// Bit b is set exactly for the boundaries b in the list above, so the two must be changed
// together.
constexpr std::uint32_t boundary_mask = 3990599534u;
// Picked by key number modulo 7, so white key 7 has the colour of key 0 again.
constexpr std::array<std::uint32_t, 7> white_colours = {0xFF0C07, 0xFF4700, 0xFFE300, 0x09C31F,
                                                        0x0282FF, 0x1000B9, 0xA000E1};
constexpr std::array<std::uint32_t, 3> black_colours = {0xFF0000, 0x00FF00, 0x0000FF};

// b must be below 32, since a wider shift of a 32-bit value is undefined.
bool boundary(std::uint32_t b) { return (boundary_mask >> b & 1u) != 0; }

double five(float value) { return json_out::decimals(value, 5); }

// The trigger as a box in metres and engine axes; its axes are directions.
json::Object trigger_box(const reader::Trigger& trigger, float s) {
    const glm::vec3& p = trigger.position;
    json::Array axes;
    // Directions change sign with the axes but take no scale, unlike the centre and the half size.
    for (const glm::vec3& a : trigger.axes) axes.emplace_back(json::Array{five(a.x), five(-a.y), five(-a.z)});
    return json::Object{
        {"center", json::Array{five(p.x * s), five(-p.y * s), five(-p.z * s)}},
        {"axes", std::move(axes)},
        {"half_size", json::Array{five(trigger.size.x * s), five(trigger.size.y * s), five(trigger.size.z * s)}},
    };
}

}  // namespace

// Gives an empty optional when there is no trigger file or no trigger in it has id 0, and an error
// when reading, writing or making the text fails. A missing piano_sound costs a warning and the
// sound extra, but not the piano.
tavik::Result<std::optional<json::Object>> convert_piano(const std::filesystem::path& level_folder,
                                                         std::string_view level_name,
                                                         const std::optional<std::string>& piano_sound,
                                                         const ConvertSettings& settings, const Reporter& reporter) {
    const auto file = files::find_ignoring_case(level_folder, fmt::format("{}.tri", level_name));
    if (!file) return std::optional<json::Object>();
    auto all = reader::read_triggers(*file);
    if (!all) return all.error();
    std::vector<reader::Trigger> triggers;
    for (const reader::Trigger& trigger : *all) {
        if (trigger.id == 0) triggers.push_back(trigger);
    }
    if (triggers.empty()) return std::optional<json::Object>();
    const bool mirrored = settings.mirrored;
    if (mirrored) {
        for (reader::Trigger& t : triggers) {
            t.position.x = -t.position.x;
            // The first axis is mirrored and then reversed, from (x, y, z) to (x, -y, -z), while
            // the other two are only mirrored. A reversed axis spans the same box, and the set of
            // three keeps its handedness.
            t.axes[0].y = -t.axes[0].y;
            t.axes[0].z = -t.axes[0].z;
            t.axes[1].x = -t.axes[1].x;
            t.axes[2].x = -t.axes[2].x;
        }
    }

    const float s = settings.scale;
    // 32 keys of this width make the 2285 legacy units in the report; at scale 0.005 one key is
    // about 0.357 m wide.
    const float key_width = 71.40625f * s;
    const float black_from = 112.5f * s;
    const float depth = 250.0f * s;
    const float inset = 0.25f * key_width;
    // Mirrored keys run from here toward -x: at scale 0.005 from -5.2 to -16.625 instead of from
    // 5.2 to 16.625.
    const float x0 = mirrored ? -(1040.0f * s) : 1040.0f * s;
    const float y0 = 342.5f * s;
    const float z0 = 6525.0f * s;

    glb::GlbBuilder glb;
    glb.use_extension("KHR_materials_unlit");
    json::Array children;
    for (std::uint32_t j = 0; j < white_keys; ++j) {
        const float left = boundary(j) ? inset : 0.0f;
        // The range test comes first, so the last key stays uncut on its right and boundary is not
        // asked for 32. Key 3 is cut on its left only, as a black key sits on boundary 3 but not
        // on 4.
        const float right = j + 1 < white_keys && boundary(j + 1) ? inset : 0.0f;
        const float x = static_cast<float>(j) * key_width;
        // Full width up to black_from, then narrowed by a quarter key on each side where a black
        // key sits.
        const KeyRectangle parts[] = {{x, static_cast<float>(j + 1) * key_width, 0.0f, black_from},
                                      {x + left, static_cast<float>(j + 1) * key_width - right, black_from, depth}};
        children.emplace_back(effects::add_piano_key(glb, fmt::format("white_{:02}", j), parts,
                                                     white_colours[j % white_colours.size()], mirrored));
    }
    for (std::uint32_t i = 0; i < black_boundaries.size(); ++i) {
        const float x = static_cast<float>(black_boundaries[i]) * key_width;
        // Half a white key wide, which fills exactly the gap the two insets leave.
        const KeyRectangle key[] = {{x - inset, x + inset, black_from, depth}};
        children.emplace_back(effects::add_piano_key(glb, fmt::format("black_{:02}", i), key,
                                                     black_colours[i % black_colours.size()], mirrored));
    }
    // The lift keeps the keys off the floor they lie on, whatever the scale.
    const std::uint32_t roots[] = {glb.add_node(json::Object{
        {"name", "piano"}, {"children", std::move(children)}, {"translation", json::Array{0.0, 0.005f, 0.0}}})};
    const std::filesystem::path path = settings.level_dir(level_name) / "objects" / "piano.glb";
    if (auto written = glb::write_glb(glb, path, roots, reporter); !written) return written.error();
    reporter.file_written(path);

    json::Array boxes;
    for (const reader::Trigger& trigger : triggers) boxes.emplace_back(trigger_box(trigger, s));
    json::Array black;
    for (const std::uint32_t b : black_boundaries) black.emplace_back(b);
    json::Value piano{json::Object{
        {"x0", five(x0)},
        {"y", five(y0)},
        {"z0", five(z0)},
        {"key_width", five(key_width)},
        {"depth", five(depth)},
        {"black_from", five(black_from)},
        {"white_keys", white_keys},
        {"black", std::move(black)},
        {"triggers", std::move(boxes)},
        {"mirrored", mirrored},
    }};
    // JSON has no NaN or infinity, so such values become null before the text is made.
    if (const auto broken = json_out::replace_non_finite(piano, nullptr); !broken.empty()) {
        reporter.warning(fmt::format("  piano: {} trigger values that are not numbers written as null", broken.size()));
    }
    auto piano_text = glb::compact_text(piano);
    if (!piano_text) return piano_text.error();
    // The piano data is text inside a string, so a reader has to parse it a second time.
    json::Object extras{{dravon_extras::piano, std::move(piano_text).value()}};
    if (piano_sound) {
        extras.set(dravon_extras::sound_piano, *piano_sound);
    } else {
        reporter.warning("  piano: no piano sound in the sound block of the level");
    }
    reporter.info(fmt::format("  piano: {} triggers, {} white + {} black keys, {:.2f} m wide at ({:.2f}, {:.2f}, {:.2f}) m, sound {}",
                              triggers.size(), white_keys, black_boundaries.size(), 2285.0f * s, x0, y0, z0,
                              piano_sound.value_or("-")));
    return std::optional<json::Object>(json::Object{
        {"name", "piano"},
        {"source", scene::project_relative_path(settings.project_dir, path)},
        {"position", json::Array{x0, y0, z0}},
        {"rotation", json::Array{0.0, 0.0, 0.0}},
        {tavik::scene_object_keys::rotation_quat, json::Array{0.0, 0.0, 0.0, 1.0}},
        {"scale", json::Array{1.0, 1.0, 1.0}},
        {"options", json::Object{{"settings", json::Object{{"collision", false}, {"camera_collision", false}}}}},
        {"tags", json::Array{dravon_extras::piano}},
        {"extras", std::move(extras)},
    });
}

}  // namespace dravon_converter
