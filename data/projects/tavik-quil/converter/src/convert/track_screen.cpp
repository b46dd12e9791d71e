/*
 * Adds the front end's screen meshes to a glTF builder, all drawing one shared quad and differing
 * only in texture, name and extras. track_screen drives the work: it adds the quad's accessors
 * once, takes the sorted level names from track_screen_levels and passes each picture that loads
 * to add_screen, then does the same with the frames screen_noise draws. The builder is the shared
 * state, and each step refers to earlier entries by index. A level without a usable picture loses
 * only its own screen.
 */
#include "convert/track_screen.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "convert/texture.hpp"
#include "core/extras_keys.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "helper/ascii.hpp"
#include "state/scene/loader/node_extras_keys.hpp"

namespace dravon_converter::frontend {

namespace json = tavik::json;

namespace {

// Used twice in add_screen, to register the extension and as the key in the material; glTF wants
// an extension that a material uses to be listed in the file as well.
constexpr std::string_view unlit = "KHR_materials_unlit";
constexpr std::uint32_t noise_frames = 4;
constexpr std::uint32_t noise_width = 160;
constexpr std::uint32_t noise_height = 120;

// The accessors of the one screen quad that every screen mesh draws.
struct ScreenQuad {
    std::uint32_t positions = 0;
    std::uint32_t normals = 0;
    std::uint32_t uvs = 0;
    std::uint32_t indices = 0;
};

ScreenQuad add_screen_quad(glb::GlbBuilder& builder, float scale) {
    const glm::vec3 corners[] = {{-299.0f, 726.4f, 78.2f}, {299.0f, 726.4f, 78.2f}, {299.0f, 291.6f, -2.0f},
                                 {-299.0f, 291.6f, -2.0f}};
    std::vector<float> positions;
    for (const glm::vec3& corner : corners) positions.insert(positions.end(), {corner.x * scale, corner.y * scale, corner.z * scale});
    const glm::vec3 a(positions[0], positions[1], positions[2]);
    const glm::vec3 b(positions[3], positions[4], positions[5]);
    const glm::vec3 d(positions[9], positions[10], positions[11]);
    const glm::vec3 cross = glm::cross(b - a, d - a);
    // The floor under the length keeps a scale of 0 from dividing by zero; the normal is then a
    // zero vector instead of NaN.
    const glm::vec3 normal = cross / std::max(glm::length(cross), 1e-6f);
    std::vector<float> normals;
    for (int i = 0; i < 4; ++i) normals.insert(normals.end(), {normal.x, normal.y, normal.z});
    const std::vector<float> uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3};
    return {builder.add_float_accessor(positions, "VEC3", true), builder.add_float_accessor(normals, "VEC3", false),
            builder.add_float_accessor(uvs, "VEC2", false), builder.add_index_accessor(indices)};
}

// Material, mesh and hidden node named `name`, showing the picture `png`.
std::uint32_t add_screen(glb::GlbBuilder& builder, const ScreenQuad& quad, const std::string& name,
                         std::span<const std::uint8_t> png, std::string_view texture_name, json::Object extras) {
    const std::uint32_t texture = builder.add_png_texture(png, texture_name, glb::sampler_clamp);
    builder.use_extension(unlit);
    // Double sided matters here: u grows with x, so the picture reads the right way round from +z,
    // which the quad's winding makes the back face.
    builder.materials().push_back(json::Object{
        {"name", name},
        {"doubleSided", true},
        {"pbrMetallicRoughness",
         json::Object{{"baseColorTexture", json::Object{{"index", texture}}}, {"metallicFactor", 0.0}, {"roughnessFactor", 1.0}}},
        {"extensions", json::Object{{unlit, json::Object{}}}},
    });
    // The index is the position just appended, so it must be taken before anything else adds a
    // material.
    const auto material = static_cast<std::uint32_t>(builder.materials().size() - 1);
    json::Array primitives;
    primitives.push_back(json::Object{
        {"attributes", json::Object{{"POSITION", quad.positions}, {"NORMAL", quad.normals}, {"TEXCOORD_0", quad.uvs}}},
        {"indices", quad.indices},
        {"material", material},
    });
    const std::uint32_t mesh = builder.add_mesh(name, std::move(primitives));
    // These join the tag the caller already put into the extras, which tells a level picture from
    // a noise frame.
    extras.set(tavik::node_extras_keys::visible, false);
    extras.set(tavik::node_extras_keys::collision, false);
    return builder.add_node(json::Object{{"name", name}, {"mesh", mesh}, {"extras", std::move(extras)}});
}

// One step of the 32-bit xorshift that makes the noise.
std::uint32_t next(std::uint32_t& s) {
    // A state of zero would stay zero for good, while a nonzero one never reaches zero, so the
    // seed must not be 0.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

}  // namespace

std::vector<std::string> track_screen_levels(const std::filesystem::path& game_dir) {
    std::vector<std::string> levels;
    const auto folder = files::find_ignoring_case(game_dir, "levels");
    if (!folder) return levels;
    std::error_code error;
    for (std::filesystem::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
        // An entry whose type can't be read is skipped, and a successful increment clears its
        // error again; only a failing walk ends the loop with the error set.
        if (!it->is_directory(error)) continue;
        std::string name = text::path_text(it->path().filename());
        if (!tavik::ascii::equals_ignoring_case(name, "frontend")) levels.push_back(std::move(name));
    }
    // A walk that broke off gives no levels at all rather than a partial list.
    if (error) return {};
    // Directory order is unspecified; sorting makes the node order the same on every run.
    std::sort(levels.begin(), levels.end());
    return levels;
}

// The seed depends on the frame number alone, so a frame has the same pixels on every run. Each
// row draws one value for its gain and then one per pixel, all from the same state, so changing
// the number or order of draws changes everything after it.
texture::RgbaPicture screen_noise(std::uint32_t frame) {
    texture::RgbaPicture picture = texture::RgbaPicture::filled(noise_width, noise_height, {0, 0, 0, 255});
    std::uint32_t s = (frame * 0x85EBCA6Bu) ^ 0x9E3779B9u;
    for (std::uint32_t y = 0; y < noise_height; ++y) {
        // From 0.75 to 1.24, one brightness for the whole row.
        const double gain = static_cast<double>(next(s) % 50) / 100.0 + 0.75;
        const double off = static_cast<double>(y) - 30.0 * frame;
        // A factor of 1.5 on the band's centre row, about 1.09 ten rows away and close to 1 beyond
        // that.
        const double band = std::exp(-off * off / 60.0) * 0.5 + 1.0;
        for (std::uint32_t x = 0; x < noise_width; ++x) {
            double v = static_cast<double>(next(s) & 0xFFu) * gain * band;
            if (y % 2 == 1) v *= 0.8;
            // The product can reach about 474, and converting a double outside the byte's range is
            // undefined, hence the clamp first. With a draw of 200 and gain 1.0 in frame 2, row 60
            // gives 300 and is cut to 255; row 61 gives 200 * 1.49 * 0.8, stored as 238.
            const auto grey = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
            std::uint8_t* p = picture.pixel(x, y);
            // Alpha keeps the 255 of the fill.
            p[0] = p[1] = p[2] = grey;
        }
    }
    return picture;
}

std::vector<std::uint32_t> track_screen(glb::GlbBuilder& builder, const std::filesystem::path& game_dir, float scale,
                                        const Reporter& reporter) {
    const ScreenQuad quad = add_screen_quad(builder, scale);
    std::vector<std::uint32_t> nodes;
    const auto gfx = files::find_ignoring_case(game_dir, "gfx");
    for (const std::string& level : track_screen_levels(game_dir)) {
        const auto picture = gfx ? files::find_ignoring_case(*gfx, level + ".bmp") : std::nullopt;
        // No bitmap for a level, or no gfx folder, passes silently; only a bitmap that is there
        // but doesn't load is worth a warning.
        if (!picture) continue;
        auto page = texture::load_bitmap_rgb(*picture);
        if (!page) {
            reporter.warning(fmt::format("  track screen: {}", page.error().to_string()));
            continue;
        }
        reporter.file_read(*picture);
        json::Object extras;
        extras.set(dravon_extras::track_picture, level);
        nodes.push_back(add_screen(builder, quad, "screen_" + level, page->png, level + ".png", std::move(extras)));
    }
    reporter.info(fmt::format("  track screen: {} hidden pictures screen_<level> (gfx/<level>.bmp)", nodes.size()));
    for (std::uint32_t frame = 0; frame < noise_frames; ++frame) {
        const auto png = texture::encode_png_rgba(screen_noise(frame));
        if (!png) continue;
        const std::string name = fmt::format("screen_static_{}", frame);
        json::Object extras;
        extras.set(dravon_extras::track_static, frame);
        nodes.push_back(add_screen(builder, quad, name, *png, name + ".png", std::move(extras)));
    }
    reporter.info(fmt::format(
        "  track screen: {} hidden static frames screen_static_N (own noise, shown on a change of track)", noise_frames));
    return nodes;
}

}  // namespace dravon_converter::frontend
