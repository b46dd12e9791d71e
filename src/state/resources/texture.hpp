#pragma once
// Texture: one decoded picture (8-bit RGBA, or one 8-bit channel), shared by
// the material slots that show it, kept by the state under the content hash
// of its file bytes and uploaded by the renderer while `changed` is set.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "helper/image.hpp"
#include "helper/result.hpp"
#include "helper/shared.hpp"
#include "state/resources/resource_file.hpp"
#include "state/resources/texture_limits.hpp"
#include "state/common/extras.hpp"
#include "state/common/tag_data.hpp"

namespace tavik {

// Resampling filters of the mip levels.
enum class TextureFilter : std::uint8_t { Box = 0, Triangle = 1 };

struct Texture {
    std::string name;
    std::uint32_t id = 0;
    std::string uuid;  // fresh per texture; references are written by `hash`
    std::string hash;  // XXH3-128 of the source bytes, 32 lower-case hex digits

    image::Image picture;
    std::vector<image::Image> mipmaps;  // the smaller levels, half size first
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool create_mipmaps = false;
    bool transparent = false;  // some pixel has an alpha below 255
    bool linear = false;       // non-colour data: no sRGB decoding on upload
    TextureFilter filter = TextureFilter::Triangle;
    bool changed = false;  // the GPU copy must be rebuilt
    bool delete_requested = false;  // leaves the state's store at its next purge

    std::optional<ResourceFile> file;
    std::optional<std::string> extension;  // the format the bytes were decoded as
    Tags tags;
    Extras extras;

    // An empty texture with a fresh id and uuid (a plain `Texture{}` has neither).
    static Texture create(std::string name);

    // Decodes the file bytes (PNG, JPEG, WebP, BMP, TGA, GIF, PSD, PIC, PNM,
    // HDR): by the extension when given, else by the bytes. The picture becomes
    // RGBA8 and, when a side reaches `max_texture_resolution` (0: only the side
    // cap `texture::max_side`), is scaled to fit that limit. Bytes that do not
    // decode, and pictures that claim more than their file holds or more than
    // `texture::max_memory` on the way, give an error. A caller that hashed the
    // bytes already (to look the picture up) hands the hash on.
    static Result<Texture> from_file(std::string name, std::span<const std::uint8_t> bytes,
                                     std::optional<std::string> extension, std::uint32_t max_texture_resolution,
                                     std::optional<std::string> content_hash = std::nullopt);
    // One channel (0 red .. 3 alpha) of the source as an 8-bit grey picture.
    static Texture from_channel(std::string name, const Texture& source, std::uint32_t channel,
                                std::uint32_t max_texture_resolution);
    // A second texture of the same picture under a fresh id and uuid, for a
    // use that needs the other colour space.
    Texture copy_for_colour_space(bool as_linear) const;

    // At most ten levels, each half the size of the one before; none for a
    // picture with a side of 1.
    std::vector<image::Image> mip_chain() const;
};

using TextureItem = Shared<Texture>;

namespace texture {

// The size a picture of width x height takes under the size limit (0: only the
// side cap), its aspect ratio kept.
std::pair<std::uint32_t, std::uint32_t> fitted_size(std::uint32_t width, std::uint32_t height, std::uint32_t limit);

// Refuses, before anything is decoded, a picture whose way to a texture under
// `limit` would take more than `max_memory`; `decoder_bytes_per_pixel` is what
// its decoder holds beside the RGBA8 picture.
Status check_size(std::uint32_t width, std::uint32_t height, std::uint32_t decoder_bytes_per_pixel,
                  std::uint32_t limit);

// The next mip level: half of each side (at least 1), each pixel filtered
// from the block of the source it covers, in time linear in the pixels.
image::Image half_size(const image::Image& picture, TextureFilter filter);

// Scales the picture to fit (width, height) keeping its aspect ratio.
image::Image resize_to_fit(const image::Image& picture, std::uint32_t width, std::uint32_t height,
                           TextureFilter filter);

}  // namespace texture

}  // namespace tavik
