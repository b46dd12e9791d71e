/*
 * Builds small glowing models and two pictures from one page of legacy effect art. Each model
 * writer hands a cutting function to page_picture_or_plain, which returns PNG bytes of either the
 * cut region or a plain beam. Those bytes are made additive, given a material and a mesh in a
 * fresh builder, and leave through write_model_glb. An unreadable or too small page therefore
 * costs a warning and not the model, while failures in encoding or writing go back to the caller.
 * The picture export takes its own path: the page as it is, then a keyed and faded copy.
 */
#include "convert/effects.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include <fmt/format.h>

#include "convert/texture.hpp"
#include "core/extras_keys.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "glb/additive_png.hpp"
#include "glb/glb_builder.hpp"
#include "glb/png_codec.hpp"
#include "glb/write_glb.hpp"
#include "helper/atomic_file.hpp"
#include "state/scene/loader/node_extras_keys.hpp"

namespace dravon_converter::effects {

namespace json = tavik::json;
using texture::RgbaPicture;
using tavik::Error;
using tavik::Result;
using tavik::Status;

namespace {

constexpr std::string_view page_label = "gfx/fxpage1.bmp";

// Nothing is cached, so every writer that calls this reads and decodes the page again. A missing
// folder and a missing file give the same short error, since the callers put the page's label in
// front of it.
Result<RgbaPicture> read_effect_page(const std::filesystem::path& game_dir) {
    const auto gfx = files::find_ignoring_case(game_dir, "gfx");
    const auto page = gfx ? files::find_ignoring_case(*gfx, "fxpage1.bmp") : std::nullopt;
    if (!page) return Error("missing");
    return texture::read_picture(*page);
}

// The page region a model takes must lie on the page; `what` names it.
Status check_region(const RgbaPicture& page, std::uint64_t right, std::uint64_t bottom, std::string_view what) {
    // Both limits are exclusive ends, so a region that stops exactly at the page's edge fits:
    // column 230 alone passes 231 and needs a page at least 231 pixels wide. They are 64-bit so
    // that a caller's sum of a large column and a width cannot wrap to a small number.
    if (right <= page.width && bottom <= page.height) return {};
    return Error(fmt::format("the page is {} x {} pixels, too small for {}", page.width, page.height, what));
}

// The picture cut by `cut` from the page, or the plain beam with the warning
// "  {label}: gfx/fxpage1.bmp: {error} - {fallback}".
Result<std::vector<std::uint8_t>> page_picture_or_plain(const std::filesystem::path& game_dir, std::string_view label,
                                                        std::string_view fallback,
                                                        const std::function<Result<RgbaPicture>(const RgbaPicture&)>& cut,
                                                        const Reporter& reporter) {
    // A failed read and a failed cut end in the same Result, so both lead to one warning and the
    // plain beam. A failure to encode the cut picture is not covered by the fallback and is
    // returned.
    auto page = read_effect_page(game_dir);
    Result<RgbaPicture> picture = page ? cut(*page) : Result<RgbaPicture>(page.error());
    if (!picture) {
        reporter.warning(fmt::format("  {}: {}: {} - {}", label, page_label, picture.error().to_string(), fallback));
        return plain_beam_png();
    }
    return texture::encode_png_rgba(*picture);
}

// A path without a file name has an empty stem; the fallback then keeps the node, mesh and
// material from being nameless.
std::string model_name(const std::filesystem::path& path, std::string_view fallback) {
    const std::string stem = text::path_text(path.stem());
    return stem.empty() ? std::string(fallback) : stem;
}

json::Array float_array(const Emissive& values) { return json::Array{values[0], values[1], values[2]}; }

// The additive effect material with its texture; index 0 of a fresh builder.
std::uint32_t additive_material(glb::GlbBuilder& glb, std::string_view name, std::span<const std::uint8_t> additive,
                                const Emissive& emissive) {
    // The texture has to be added first, because the material refers to it by the index returned
    // here.
    const std::uint32_t texture =
        glb.add_png_texture(additive, fmt::format("{}_additive.png", name), glb::sampler_repeat);
    constexpr std::string_view unlit = "KHR_materials_unlit";
    glb.use_extension(unlit);
    // glTF has no additive alpha mode, so the standard field says BLEND and the extras entry
    // carries the additive choice for a reader that knows it.
    json::Object material{
        {"name", name},
        {"doubleSided", true},
        {"alphaMode", "BLEND"},
        {"emissiveFactor", float_array(emissive)},
        {"pbrMetallicRoughness", json::Object{{"baseColorTexture", json::Object{{"index", texture}}},
                                              {"metallicFactor", 0.0},
                                              {"roughnessFactor", 1.0}}},
        {"extensions", json::Object{{unlit, json::Object{}}}},
        {"extras", json::Object{{dravon_extras::blend, "additive"}}},
    };
    // The shock sprite glows brighter than 1: its factor is written in range with its strength beside it.
    if (glb::bound_emissive(material) == glb::EmissiveRepair::Strength) {
        // glTF wants each extension in use to be declared for the whole file, so this one is
        // declared only when the strength was really written into the material.
        glb.use_extension(glb::emissive_strength_extension);
    }
    glb.materials().emplace_back(std::move(material));
    return static_cast<std::uint32_t>(glb.materials().size() - 1);
}

// The arrays run in parallel: vertex i owns three floats at 3i in positions and normals, and two
// at 2i in uvs. All three must describe the same number of vertices, and every index must stay
// below it.
struct EffectMesh {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> uvs;
    std::vector<std::uint32_t> indices;
};

// The model's only node, named like the model, with its mesh and material.
Status write_effect_glb(const std::filesystem::path& path, std::string_view name, std::span<const std::uint8_t> png,
                        const Emissive& emissive, const EffectMesh& mesh, const Reporter& reporter) {
    // The conversion comes before any building, so a picture that cannot be converted ends the
    // call with no file written.
    auto additive = texture::additive_png(png);
    if (!additive) return additive.error();
    glb::GlbBuilder glb;
    const std::uint32_t material = additive_material(glb, name, *additive, emissive);
    json::Object attributes{{"POSITION", glb.add_float_accessor(mesh.positions, "VEC3", true)},
                            {"NORMAL", glb.add_float_accessor(mesh.normals, "VEC3", false)},
                            {"TEXCOORD_0", glb.add_float_accessor(mesh.uvs, "VEC2", false)}};
    return write_model_glb(glb, path, name, std::move(attributes), mesh.indices, material, reporter);
}

// Three quads, one unit wide, cross along the z axis from 0 to -1, so the beam shows some width
// from any side. They stand at 0, 60 and 120 degrees; 180 would fall on the first again, as the
// material is double-sided. The picture's u runs across the beam and v along it.
EffectMesh beam_mesh() {
    EffectMesh mesh;
    constexpr float across[] = {-1, 1, 1, -1};
    constexpr float along[] = {0, 0, -1, -1};
    constexpr float u[] = {0, 1, 1, 0};
    constexpr float v[] = {0, 0, 1, 1};
    for (std::uint32_t q = 0; q < 3; ++q) {
        const float a = static_cast<float>(q) * 3.1415927f / 3.0f;
        const float c = std::cos(a);
        const float s = std::sin(a);
        for (std::size_t k = 0; k < 4; ++k) {
            // The across direction is (c, s, 0), and the normal (-s, c, 0) is perpendicular to it.
            // For the second quad c is 0.5 and s about 0.866, which puts its corner 1 at about
            // (0.25, 0.433, 0).
            mesh.positions.insert(mesh.positions.end(), {0.5f * c * across[k], 0.5f * s * across[k], along[k]});
            mesh.normals.insert(mesh.normals.end(), {-s, c, 0.0f});
            mesh.uvs.insert(mesh.uvs.end(), {u[k], v[k]});
        }
        // Quads share no vertices, since their normals differ, so their first vertices are 0, 4
        // and 8.
        const std::uint32_t b = 4 * q;
        mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    return mesh;
}

// A unit square centred on the origin and facing +z. The lower corners have v = 1 because glTF
// counts v downwards from the picture's top, which keeps the picture upright.
EffectMesh sprite_mesh() {
    return EffectMesh{{-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0},
                      {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
                      {0, 1, 1, 1, 1, 0, 0, 0},
                      {0, 1, 2, 0, 2, 3}};
}

// Written models are reported; failures go back unreported.
Status reported(Status status, const std::filesystem::path& path, const Reporter& reporter) {
    if (status) reporter.file_written(path);
    return status;
}

struct SparkCell {
    std::uint32_t x, y, size;
};
// The cells must not overlap: each is faded in place, and a shared pixel would be dimmed twice.
constexpr SparkCell spark_cells[] = {{0, 0, 64},    {64, 0, 64},   {192, 0, 16},  {208, 0, 16},
                                     {224, 0, 16},  {240, 0, 16},  {192, 16, 16}, {208, 16, 16},
                                     {224, 16, 16}, {192, 32, 16}, {240, 32, 16}};

// Each cell keeps its inside up to 0.34 of its size from the centre and fades
// to nothing at half its size, so its corners are transparent.
void fade_spark_cells(RgbaPicture& picture) {
    for (const SparkCell& cell : spark_cells) {
        const float size = static_cast<float>(cell.size);
        // The cell is clipped to the page, with the sum in 64 bits. On a page that ends before the
        // cell starts, the limit is below the starting row or column and the loop does nothing.
        const std::uint32_t rows = std::min<std::uint64_t>(std::uint64_t{cell.y} + cell.size, picture.height);
        const std::uint32_t columns = std::min<std::uint64_t>(std::uint64_t{cell.x} + cell.size, picture.width);
        for (std::uint32_t row = cell.y; row < rows; ++row) {
            for (std::uint32_t column = cell.x; column < columns; ++column) {
                // The half pixel measures from pixel centres, which keeps the fade symmetric: in a
                // 16-pixel cell, columns 0 and 15 lie at -7.5 and +7.5.
                const float dx = static_cast<float>(column - cell.x) + 0.5f - size / 2.0f;
                const float dy = static_cast<float>(row - cell.y) + 0.5f - size / 2.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // t falls from 1 at 0.34 of the size to 0 at 0.5, and the next line smooths both
                // ends. At 0.42 t and m are both 0.5. The corner pixel of a 16-pixel cell has d of
                // about 10.6, or 0.66 of the size, so the clamp makes it 0.
                const float t = std::clamp((0.5f - d / size) / 0.16f, 0.0f, 1.0f);
                const float m = t * t * (3.0f - 2.0f * t);
                std::uint8_t* p = picture.pixel(column, row);
                for (std::size_t c = 0; c < 4; ++c) {
                    // Colour is scaled together with alpha, so the rim fades to black as well as
                    // to transparent.
                    p[c] = static_cast<std::uint8_t>(std::clamp(std::round(static_cast<float>(p[c]) * m), 0.0f, 255.0f));
                }
            }
        }
    }
}

}  // namespace

// The material index and the accessor indices in attributes must come from this same builder,
// because the mesh stores them as plain numbers. The indices must refer to vertices held by those
// accessors.
Status write_model_glb(glb::GlbBuilder& glb, const std::filesystem::path& path, std::string_view name,
                       json::Object attributes, std::span<const std::uint32_t> indices, std::uint32_t material,
                       const Reporter& reporter) {
    const std::uint32_t index_accessor = glb.add_index_accessor(indices);
    const std::uint32_t mesh = glb.add_mesh(name, json::Array{json::Object{{"attributes", std::move(attributes)},
                                                                           {"indices", index_accessor},
                                                                           {"material", material}}});
    const std::uint32_t roots[] = {glb.add_node(json::Object{
        {"name", name},
        {"mesh", mesh},
        {"extras", json::Object{{tavik::node_extras_keys::camera_collision, false}, {tavik::node_extras_keys::collision, false}}},
    })};
    return glb::write_glb(glb, path, roots, reporter);
}

// The result matches a position array of the same vertex count: 2 vertices give 0, 1, 0, 0, 1, 0,
// and none give an empty array.
std::vector<float> up_normals(std::size_t vertex_count) {
    std::vector<float> normals;
    normals.reserve(vertex_count * 3);
    for (std::size_t i = 0; i < vertex_count; ++i) normals.insert(normals.end(), {0.0f, 1.0f, 0.0f});
    return normals;
}

std::vector<std::uint8_t> plain_beam_png() {
    RgbaPicture picture = RgbaPicture::filled(16, 2, {0, 0, 0, 0});
    for (std::uint32_t x = 0; x < 16; ++x) {
        // The centre lies between columns 7 and 8, where b is 0.9375; at columns 0 and 15 it is
        // 0.0625. Green and blue fall with the square of b while red stays full, so the beam turns
        // redder outwards. Column 7 becomes 255, 140, 112 with alpha 239, as the cast cuts off
        // fractions.
        const float b = std::max(0.0f, 1.0f - std::fabs(static_cast<float>(x) - 7.5f) * 0.125f);
        const auto channel = [](float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f)); };
        for (std::uint32_t y = 0; y < 2; ++y) {
            std::uint8_t* p = picture.pixel(x, y);
            p[0] = 255;
            p[1] = channel(160.0f * b * b);
            p[2] = channel(128.0f * b * b);
            p[3] = channel(255.0f * b);
        }
    }
    auto png = texture::encode_png_rgba(picture);
    // The return type has no room for an error, so a failed encoding comes back as an empty array.
    return png ? std::move(png).value() : std::vector<std::uint8_t>{};
}

Status write_beam_glb(const std::filesystem::path& path, std::string_view name, std::span<const std::uint8_t> png,
                      const Emissive& emissive, const Reporter& reporter) {
    return write_effect_glb(path, name, png, emissive, beam_mesh(), reporter);
}

Status write_lightning_glb(const std::filesystem::path& path, const std::filesystem::path& game_dir,
                           std::uint32_t first_column, const Emissive& emissive, const Reporter& reporter) {
    // The strip's 7 columns of 15 rows, turned a quarter: rows across the beam, columns along it.
    const auto strip = [&](const RgbaPicture& page) -> Result<RgbaPicture> {
        // The check takes exclusive ends and the message inclusive ones: with first_column 100,
        // the check gets 107 and 48, and the text names columns 100 to 106.
        const auto fits = check_region(page, std::uint64_t{first_column} + 7, 48,
                                       fmt::format("columns {} to {} of rows 33 to 47", first_column, first_column + 6));
        if (!fits) return fits.error();
        RgbaPicture picture = RgbaPicture::filled(15, 7, {0, 0, 0, 255});
        for (std::uint32_t y = 0; y < 7; ++y) {
            // Source and target axes are swapped: picture pixel (14, 6) comes from page column
            // first_column + 6, row 47. Three bytes are copied, so alpha keeps the 255 from the
            // fill whatever the page holds.
            for (std::uint32_t x = 0; x < 15; ++x) std::copy_n(page.pixel(first_column + y, 33 + x), 3, picture.pixel(x, y));
        }
        return picture;
    };
    auto png = page_picture_or_plain(game_dir, "lightning", "a plain beam", strip, reporter);
    if (!png) return png.error();
    return reported(write_beam_glb(path, model_name(path, "lightning"), *png, emissive, reporter), path, reporter);
}

Status write_laser_glb(const std::filesystem::path& path, const std::filesystem::path& game_dir,
                       const Reporter& reporter) {
    // Column 230's 16 pixels from row 32 laid across the beam.
    const auto column = [](const RgbaPicture& page) -> Result<RgbaPicture> {
        const auto fits = check_region(page, 231, 48, "column 230 of rows 32 to 47");
        if (!fits) return fits.error();
        RgbaPicture picture = RgbaPicture::filled(16, 2, {0, 0, 0, 255});
        // Both rows receive the same 16 pixels, so the laser looks the same along its whole
        // length.
        for (std::uint32_t y = 0; y < 2; ++y) {
            for (std::uint32_t x = 0; x < 16; ++x) std::copy_n(page.pixel(230, 32 + x), 3, picture.pixel(x, y));
        }
        return picture;
    };
    auto png = page_picture_or_plain(game_dir, "laser", "a plain red beam", column, reporter);
    if (!png) return png.error();
    return reported(write_beam_glb(path, "laser", *png, {1.0f, 0.2f, 0.15f}, reporter), path, reporter);
}

Status write_sprite_glb(const std::filesystem::path& path, const std::filesystem::path& game_dir,
                        const PageRectangle& rectangle, const Emissive& emissive, const Reporter& reporter) {
    // The rectangle clipped to the page, alpha kept.
    const auto square = [&](const RgbaPicture& page) -> Result<RgbaPicture> {
        // The corner is clamped before the size, so the unsigned subtractions below cannot wrap.
        // On a page 256 wide, x = 240 with width 32 keeps 16 columns, while x = 300 becomes 256,
        // leaves width 0 and takes the error branch.
        const std::uint32_t x = std::min(rectangle.x, page.width);
        const std::uint32_t y = std::min(rectangle.y, page.height);
        const std::uint32_t width = std::min(rectangle.width, page.width - x);
        const std::uint32_t height = std::min(rectangle.height, page.height - y);
        if (width == 0 || height == 0) {
            return Error(fmt::format("the page is {} x {} pixels, too small for the square at ({}, {})", page.width,
                                     page.height, rectangle.x, rectangle.y));
        }
        RgbaPicture picture = RgbaPicture::filled(width, height, {0, 0, 0, 0});
        for (std::uint32_t row = 0; row < height; ++row) {
            // The target is exactly as wide as the cut, so a whole row of four-byte pixels is
            // copied at once.
            std::copy_n(page.pixel(x, y + row), std::size_t{width} * 4, picture.pixel(0, row));
        }
        return picture;
    };
    // The fallback here is the same beam picture, 16 by 2 pixels, stretched over the square.
    auto png = page_picture_or_plain(game_dir, "sprite", "a plain one", square, reporter);
    if (!png) return png.error();
    return reported(write_effect_glb(path, model_name(path, "sprite"), *png, emissive, sprite_mesh(), reporter), path,
                    reporter);
}

Status write_effect_pictures(const std::filesystem::path& game_dir, const std::filesystem::path& out_dir,
                             const Reporter& reporter) {
    // Without the page neither picture is written, yet the step counts as a success: the warning
    // is its only trace.
    auto page = read_effect_page(game_dir);
    if (!page) {
        reporter.warning(fmt::format("  skins: {}: {} - plain skins", page_label, page.error().to_string()));
        return {};
    }
    // Takes the encoder's Result as it is, so an encoding error and a write error leave by the
    // same way and only a finished file is reported.
    const auto save = [&](const std::filesystem::path& path, Result<std::vector<std::uint8_t>> png) -> Status {
        if (!png) return png.error();
        const std::string_view bytes(reinterpret_cast<const char*>(png->data()), png->size());
        if (auto written = tavik::atomic_file::write(path, bytes); !written) return written;
        reporter.file_written(path);
        return {};
    };
    // The unchanged page must be saved first, because the next steps move it out and alter its
    // pixels. A failure here also ends the step before the sparks picture.
    if (auto saved = save(out_dir / "fxpage1.png", texture::encode_png_rgb(*page)); !saved) return saved;
    RgbaPicture sparks = std::move(page).value();
    // Keying comes before fading, since the fade changes the colours that the key would have to be
    // matched against.
    texture::apply_colour_key(sparks);
    fade_spark_cells(sparks);
    return save(out_dir / "sparks.png", texture::encode_png_rgba(sparks));
}

}  // namespace dravon_converter::effects
