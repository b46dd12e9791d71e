/*
 * Writes a level's sky as one mesh: a box in the fog colour and, for an outdoor level, a second
 * primitive with the sun and cloud sprites on a dome inside it. convert_clouds drives the work;
 * dome_sprites picks directions and sizes, and add_dome_sprite turns each into a quad appended to
 * a shared CloudMesh. Box and sprites use the same corner order and index pattern. Cloud placement
 * depends on the level name alone, so repeated runs give the same sky. The primitives refer to
 * materials by fixed index, so the background material has to be added before the cloud one.
 */
#include "convert/clouds.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "convert/skybox.hpp"
#include "convert/texture.hpp"
#include "core/files.hpp"
#include "glb/glb_builder.hpp"
#include "glb/write_glb.hpp"

namespace dravon_converter::clouds {

namespace json = tavik::json;

namespace {

// The level object whose presence makes a level an outdoor one.
constexpr std::int32_t clouds_object_type = 38;
// Blur radius that fades the cloud picture's colour out towards its black key.
constexpr std::uint32_t cloud_blur_radius = 3;
// Each material carries this glTF extension, which shows the colours as they are, whatever lights
// the scene has.
constexpr std::string_view unlit = "KHR_materials_unlit";

// Rectangles are left, top, right, bottom in pixels with both ends included: 128 to 254 is 127
// pixels wide.
constexpr PixelRect sun_rect = {128, 130, 254, 254};
constexpr PixelRect cloud_rects[] = {
    {16, 17, 88, 69}, {128, 6, 165, 52}, {168, 1, 253, 127}, {22, 80, 44, 110}, {67, 78, 122, 117}, {5, 138, 127, 238},
};
constexpr int clouds_per_shape = 5;
constexpr float lowest_cloud_degrees = 5.0f;
constexpr float highest_cloud_degrees = 50.0f;
// Metres of sprite per pixel and metre of dome radius; clouds are stretched across.
constexpr float sprite_scale = 0.0011f;
// Applies to the width alone; the height keeps the picture's scale.
constexpr float cloud_stretch = 1.6f;

// Two axes of a box wall. The third is their cross product, so the two have to be perpendicular
// unit vectors.
struct Face {
    glm::vec3 outward;
    glm::vec3 tangent;
};

constexpr Face box_faces[] = {
    {{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}},
};

// Top left first, clockwise as seen from inside.
constexpr glm::vec2 corner_signs[] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};

// The two triangles of a quad whose first vertex is k, facing the box centre.
void append_quad_indices(std::vector<std::uint32_t>& indices, std::uint32_t k) {
    // On the box walls this order is counter-clockwise seen from inside, the front side in glTF. A
    // quad starting at vertex 4 gives 4, 7, 6 and 4, 6, 5.
    indices.insert(indices.end(), {k, k + 3, k + 2, k, k + 2, k + 1});
}

void append(std::vector<float>& list, const glm::vec3& v) { list.insert(list.end(), {v.x, v.y, v.z}); }

double fog_channel(const json::Object& extras, std::string_view key) {
    const json::Value* value = extras.find(key);
    // A missing or non-numeric channel falls back to middle grey.
    if (!value || !value->is_number()) return 0.5;
    return value->as_f64().value_or(0.5);
}

// A fixed xorshift sequence seeded from the level name, so a level always gets the same sky.
class CloudRandom {
public:
    explicit CloudRandom(std::string_view level_name) {
        // The cast to an unsigned byte gives the same sequence whether char is signed or not,
        // which matters for names with non-ASCII bytes.
        for (const char c : level_name) state_ = (state_ ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ull;
        // Xorshift never leaves zero once there, so one bit is forced on; the steps in next() keep
        // a non-zero state non-zero.
        state_ |= 1;
    }

    // In [0, 1).
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        // The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and is not
        // rounded up to 1.
        return static_cast<float>(static_cast<double>(state_ >> 40) * 0x1p-24);
    }

private:
    std::uint64_t state_ = 0x14650fb0739d0383ull;
};

json::Object unlit_material(std::string_view name, json::Object pbr) {
    // glTF assumes a metallic factor of 1 when it is absent; 0 keeps the colour plain in a viewer
    // that ignores the unlit extension.
    pbr.set("metallicFactor", 0.0);
    pbr.set("roughnessFactor", 1.0);
    return json::Object{{"name", name}, {"pbrMetallicRoughness", std::move(pbr)}, {"extensions", json::Object{{unlit, json::Object{}}}}};
}

// Each wall has four vertices of its own, 24 in all, because the walls that meet at a corner need
// different normals. They point inwards, to the viewer.
json::Value background_box(glb::GlbBuilder& glb, const glm::vec3& centre, float half_size) {
    std::vector<float> positions, normals;
    std::vector<std::uint32_t> indices;
    for (const Face& face : box_faces) {
        const glm::vec3 third = glm::cross(face.outward, face.tangent);
        // Has to come before the wall's vertices are appended, since the count so far is the index
        // of its first one: the third wall starts at 8.
        append_quad_indices(indices, static_cast<std::uint32_t>(positions.size() / 3));
        for (const glm::vec2 st : corner_signs) {
            append(positions, centre + half_size * (face.outward + st.x * third + st.y * face.tangent));
            append(normals, -face.outward);
        }
    }
    return json::Object{
        {"attributes", json::Object{{"POSITION", glb.add_float_accessor(positions, "VEC3", true)},
                                    {"NORMAL", glb.add_float_accessor(normals, "VEC3", false)}}},
        {"indices", glb.add_index_accessor(indices)},
        {"material", 0u},
    };
}

CloudMesh dome_sprites(std::string_view level_name, const glm::vec3& centre, float radius, glm::vec2 picture_size) {
    // Centre and picture size have to be set before the first sprite, as add_dome_sprite reads
    // both from the mesh.
    CloudMesh mesh;
    mesh.centre = centre;
    mesh.picture_size = picture_size;
    const float sun_half = 127.0f * radius * sprite_scale * 0.5f;
    // The sun goes in first and a little farther out than the clouds, so clouds that cross it are
    // blended over it.
    add_dome_sprite(mesh, glm::normalize(glm::vec3(-0.35f, 1.0f, -0.25f)), 0.99f * radius, sun_half, sun_half, sun_rect);
    CloudRandom random(level_name);
    for (const PixelRect& rect : cloud_rects) {
        for (int i = 0; i < clouds_per_shape; ++i) {
            // Each cloud takes three draws in a fixed order: azimuth, elevation, size. Adding,
            // removing or reordering a draw or a rectangle changes the clouds after it in every
            // level.
            const float azimuth = random.next() * 2.0f * std::numbers::pi_v<float>;
            const float elevation =
                glm::radians(std::pow(random.next(), 1.5f) * (highest_cloud_degrees - lowest_cloud_degrees) + lowest_cloud_degrees);
            const float size = 1.0f + random.next();
            const glm::vec3 direction(std::cos(azimuth) * std::cos(elevation), std::sin(elevation),
                                      std::sin(azimuth) * std::cos(elevation));
            // Half the metres per pixel, enlarged by 1 to 2 times. With radius 100 and size 1 this
            // is 0.055, so the first shape, 73 by 53 pixels, gets half sizes of about 6.4 and 2.9
            // m.
            const float base = radius * sprite_scale * 0.5f * size;
            add_dome_sprite(mesh, direction, 0.95f * radius, base * static_cast<float>(rect[2] - rect[0] + 1) * cloud_stretch,
                            base * static_cast<float>(rect[3] - rect[1] + 1), rect);
        }
    }
    return mesh;
}

}  // namespace

glm::vec3 sprite_corner(glm::vec2 signs, const SpriteFrame& frame) {
    return frame.centre + frame.across * (signs.x * frame.half_width) + frame.up * (signs.y * frame.half_height);
}

void add_dome_sprite(CloudMesh& mesh, const glm::vec3& direction, float distance, float half_width, float half_height,
                     const PixelRect& rect) {
    // This vector is horizontal and perpendicular to the direction. Straight up it has length
    // zero; the lower bound in the division then collapses the sprite to a point instead of giving
    // NaN.
    const glm::vec3 level_across(direction.z, 0.0f, -direction.x);
    const glm::vec3 across = level_across / std::max(glm::length(level_across), 0.000001f);
    // The direction has to be a unit vector: it sets the distance and, through the cross product,
    // the length of the up axis.
    const SpriteFrame frame{mesh.centre + direction * distance, across, glm::cross(direction, across), half_width, half_height};
    append_quad_indices(mesh.indices, static_cast<std::uint32_t>(mesh.positions.size() / 3));
    for (const glm::vec2 st : corner_signs) {
        append(mesh.positions, sprite_corner(st, frame));
        append(mesh.normals, -direction);
    }
    const float left = static_cast<float>(rect[0]) / mesh.picture_size.x;
    // The last pixel is included, hence the + 1: in a picture 256 wide, 128 to 254 becomes 0.5 to
    // 255/256.
    const float right = static_cast<float>(rect[2] + 1) / mesh.picture_size.x;
    const float top = static_cast<float>(rect[1]) / mesh.picture_size.y;
    const float bottom = static_cast<float>(rect[3] + 1) / mesh.picture_size.y;
    // Same corner order as corner_signs; changing one without the other would twist the picture on
    // the quad.
    mesh.uvs.insert(mesh.uvs.end(), {left, top, right, top, right, bottom, left, bottom});
}

tavik::Result<json::Value> convert_clouds(std::span<const reader::ObjectRecord> objects, std::string_view level_name,
                                          const glm::vec3& centre, float half_size, const json::Object& root_extras,
                                          const ConvertSettings& settings, const Reporter& reporter) {
    const double r = fog_channel(root_extras, "fog_color_r");
    const double g = fog_channel(root_extras, "fog_color_g");
    const double b = fog_channel(root_extras, "fog_color_b");

    glb::GlbBuilder glb;
    glb.use_extension(unlit);
    glb.materials().push_back(unlit_material("background", json::Object{{"baseColorFactor", json::Array{r, g, b, 1.0}}}));
    json::Array primitives;
    primitives.push_back(background_box(glb, centre, half_size));
    reporter.info(fmt::format("  background ({:.3f}, {:.3f}, {:.3f}) linear = FOGCOLOR · box {:.0f} m", r, g, b, 2.0f * half_size));

    const bool outdoor = std::any_of(objects.begin(), objects.end(),
                                     [](const reader::ObjectRecord& o) { return o.object_type == clouds_object_type; });
    if (!outdoor) {
        reporter.info_str("  no Clouds object - indoor level, only the background color");
    } else {
        const auto file = files::resolve_ignoring_case(settings.game_dir, "gfx/clouds.bmp");
        // An outdoor level without its cloud picture fails as a whole, before any file is written;
        // it does not fall back to the plain box.
        if (!file) return tavik::Error("gfx/clouds.bmp missing");
        reporter.file_read(*file);
        auto bitmap = texture::load_cloud_bitmap(*file, cloud_blur_radius);
        if (!bitmap) return bitmap.error();
        const std::uint32_t texture = glb.add_png_texture(bitmap->png, "clouds.png", glb::sampler_clamp);
        json::Object material = unlit_material("clouds", json::Object{{"baseColorTexture", json::Object{{"index", texture}}}});
        material.set("alphaMode", "BLEND");
        // Both sides are drawn, so a sprite is visible whichever way its triangles are wound.
        material.set("doubleSided", true);
        glb.materials().push_back(std::move(material));

        // The dome has to stay inside the box or the walls would hide it. For a half size of 100
        // the radius is 95, with the sun at about 94 and the clouds at about 90.
        const float radius = 0.95f * half_size;
        const CloudMesh sprites = dome_sprites(
            level_name, centre, radius, glm::vec2(static_cast<float>(bitmap->width), static_cast<float>(bitmap->height)));
        reporter.info(fmt::format("  {} clouds and the sun on a dome of {:.0f} m, clouds {}-{} degrees high, sun where the "
                                  "light comes from (by eye)",
                                  std::size(cloud_rects) * clouds_per_shape, radius, lowest_cloud_degrees,
                                  highest_cloud_degrees));
        primitives.push_back(json::Object{
            {"attributes", json::Object{{"POSITION", glb.add_float_accessor(sprites.positions, "VEC3", true)},
                                        {"NORMAL", glb.add_float_accessor(sprites.normals, "VEC3", false)},
                                        {"TEXCOORD_0", glb.add_float_accessor(sprites.uvs, "VEC2", false)}}},
            {"indices", glb.add_index_accessor(sprites.indices)},
            {"material", 1u},
        });
    }

    const std::uint32_t mesh = glb.add_mesh("sky", std::move(primitives));
    // The node has no transform, as the vertices already include the centre.
    const std::uint32_t roots[] = {glb.add_node(json::Object{{"name", "skybox"}, {"mesh", mesh}})};
    const auto path = settings.level_dir(level_name) / "skybox.glb";
    // The scene entry is made after the file is written, so a failed write returns the error and
    // no entry.
    if (auto written = glb::write_glb(glb, path, roots, reporter); !written) return written.error();
    reporter.file_written(path);
    return skybox::sky_scene_entry(path, level_name, settings);
}

}  // namespace dravon_converter::clouds
