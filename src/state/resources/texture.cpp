/*
 * Turns encoded picture bytes into textures held within a size and memory bound, and derives grey
 * channel copies, colour space copies and mip levels from them. Loading keeps a fixed order: a
 * decoder is chosen, check_size judges the claimed size before pixels are decoded, the result is
 * copied out as RGBA8, its alpha is scanned, and only then is it shrunk. Both the check and the
 * shrink take their target from fitted_size, so the estimate rests on the size really aimed for.
 * Mip levels are built separately, by repeated halving.
 */
#include "state/resources/texture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include <stb_image.h>
#include <stb_image_resize.h>
#include <webp/decode.h>

#include "helper/checked.hpp"
#include "helper/ascii.hpp"
#include "helper/hash.hpp"
#include "state/common/id_manager.hpp"
#include "helper/picture_claims.hpp"

namespace tavik {

namespace {

// The picture is RGBA8 whatever the file held, so the flag keeps what the file itself said about
// alpha.
struct Decoded {
    image::Image picture;
    bool has_alpha_channel = false;
};

// RIFF also opens other formats such as WAVE, so the tag at byte 8 decides; bytes 4 to 7 hold a
// length and are skipped. The size test comes first because the compares read up to byte 11.
bool looks_like_webp(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

Result<Decoded> decode_webp(std::span<const std::uint8_t> bytes, std::uint32_t limit) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK)
        return Error("texture: not a webp picture");
    // The library's picture, beside the copy made of it.
    constexpr std::uint32_t decoder_bytes_per_pixel = 4;
    // The features come from the header alone, so an oversized picture is refused before
    // WebPDecodeRGBA allocates for it.
    if (auto status = texture::check_size(std::uint32_t(features.width), std::uint32_t(features.height),
                                          decoder_bytes_per_pixel, limit);
        !status)
        return status.error();
    int width = 0;
    int height = 0;
    std::uint8_t* pixels = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
    if (!pixels) return Error("texture: the webp picture does not decode");
    Decoded decoded;
    decoded.picture.width = static_cast<std::uint32_t>(width);
    decoded.picture.height = static_cast<std::uint32_t>(height);
    decoded.picture.bytes.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    WebPFree(pixels);
    decoded.has_alpha_channel = features.has_alpha != 0;
    return decoded;
}

Result<Decoded> decode_stb(std::span<const std::uint8_t> bytes, std::uint32_t limit) {
    // The size and the decoder's cost are read from the bytes first, so check_size can refuse the
    // picture before stb_image decodes it.
    auto claim = picture_claims::read(bytes);
    if (!claim) return claim.error().context("texture: the picture is refused before decoding");
    if (auto status = texture::check_size(claim->width, claim->height, claim->decoder_bytes_per_pixel, limit); !status)
        return status.error();
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument forces four channels out, while the channel count still reports what the
    // file holds: a grey JPEG gives RGBA pixels and a count of 1.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) return Error(std::string("texture: the picture does not decode: ") + stbi_failure_reason());
    if (width <= 0 || height <= 0) {
        stbi_image_free(pixels);
        return Error(fmt::format("texture: the picture claims {}x{} pixels: it holds none", width, height));
    }
    Decoded decoded;
    decoded.picture.width = static_cast<std::uint32_t>(width);
    decoded.picture.height = static_cast<std::uint32_t>(height);
    decoded.picture.bytes.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    // Grey with alpha, or RGBA: the channel count of the file itself.
    decoded.has_alpha_channel = channels == 2 || channels == 4;
    return decoded;
}

Result<Decoded> decode(std::span<const std::uint8_t> bytes, const std::optional<std::string>& extension,
                       std::uint32_t limit) {
    // A given extension is final: there is no second try by content, so WebP bytes named png still
    // go to decode_stb. Among the stb formats it only admits the file, since decode_stb gets the
    // bytes alone; JPEG data named png is not refused here.
    if (extension) {
        static constexpr std::array<const char*, 7> stb_formats = {"png", "jpg", "jpeg", "bmp", "tga", "gif", "pnm"};
        const std::string ext = ascii::to_lower(*extension);
        if (ext == "webp") return decode_webp(bytes, limit);
        if (std::find(stb_formats.begin(), stb_formats.end(), ext) == stb_formats.end())
            return Error("texture: unknown image format '" + *extension + "'");
        return decode_stb(bytes, limit);
    }
    return looks_like_webp(bytes) ? decode_webp(bytes, limit) : decode_stb(bytes, limit);
}

bool any_alpha_below_opaque(const image::Image& rgba) {
    for (std::size_t i = 3; i < rgba.bytes.size(); i += 4)
        if (rgba.bytes[i] != 255) return true;
    return false;
}

// Pictures whose larger side reaches the limit are scaled so that side equals it.
image::Image apply_limit(image::Image picture, std::uint32_t limit) {
    const auto [width, height] = texture::fitted_size(picture.width, picture.height, limit);
    if (width == picture.width && height == picture.height) return picture;
    return texture::resize_to_fit(picture, width, height, TextureFilter::Triangle);
}

}  // namespace

Texture Texture::create(std::string name) {
    Texture texture;
    texture.name = std::move(name);
    texture.id = id_manager::next_id(id_manager::IdKind::Texture);
    texture.uuid = Uuid::v4().to_string();
    return texture;
}

Result<Texture> Texture::from_file(std::string name, std::span<const std::uint8_t> bytes,
                                   std::optional<std::string> extension, std::uint32_t max_texture_resolution,
                                   std::optional<std::string> content_hash) {
    auto decoded = decode(bytes, extension, max_texture_resolution);
    if (!decoded) return decoded.error().context("texture: can not load '" + name + "'");
    Texture texture = Texture::create(std::move(name));
    // Read from the full-size pixels, before the next line moves the picture away. The file's flag
    // spares the scan for pictures without alpha, and an alpha channel that is 255 throughout
    // leaves the texture opaque.
    texture.transparent = decoded->has_alpha_channel && any_alpha_below_opaque(decoded->picture);
    texture.picture = apply_limit(std::move(decoded->picture), max_texture_resolution);
    texture.width = texture.picture.width;
    texture.height = texture.picture.height;
    texture.hash = content_hash ? std::move(*content_hash) : hash::xxh3_128_hex(bytes);
    texture.extension = std::move(extension);
    return texture;
}

Texture Texture::from_channel(std::string name, const Texture& source, std::uint32_t channel,
                              std::uint32_t max_texture_resolution) {
    const image::Image& from = source.picture;
    image::Image grey;
    grey.kind = image::PixelKind::Luma8;
    grey.width = from.width;
    grey.height = from.height;
    const std::uint32_t stride = from.channels();
    // A channel beyond the source's last falls back to the last: channel 3 of a grey picture, with
    // a stride of 1, reads the one byte of each pixel.
    const std::uint32_t pick = std::min(channel, stride - 1);
    grey.bytes.resize(std::size_t(from.width) * from.height);
    for (std::size_t i = 0; i < grey.bytes.size(); ++i) grey.bytes[i] = from.bytes[i * stride + pick];

    Texture texture = Texture::create(std::move(name));
    // Hashed before the pixels are moved into apply_limit, so the hash belongs to the grey bytes
    // at the source's size, not to the shrunk ones.
    texture.hash = hash::xxh3_128_hex(std::span<const std::uint8_t>(grey.bytes));
    texture.picture = apply_limit(std::move(grey), max_texture_resolution);
    texture.width = texture.picture.width;
    texture.height = texture.picture.height;
    texture.file = source.file;
    texture.extension = source.extension;
    texture.tags = source.tags;
    texture.extras = source.extras;
    return texture;
}

// Picture, mip levels and content hash are copied unchanged, so both textures share one hash and
// are told apart by uuid and id. The copy is marked changed to get its own upload, and a removal
// requested for the original is not inherited.
Texture Texture::copy_for_colour_space(bool as_linear) const {
    Texture copy = *this;
    copy.uuid = Uuid::v4().to_string();
    copy.id = id_manager::next_id(id_manager::IdKind::Texture);
    copy.linear = as_linear;
    copy.changed = true;
    copy.delete_requested = false;
    return copy;
}

std::vector<image::Image> Texture::mip_chain() const {
    constexpr std::size_t max_levels = 10;
    std::vector<image::Image> levels;
    image::Image current = picture;
    while (levels.size() < max_levels) {
        const std::uint32_t w = current.width / 2;
        const std::uint32_t h = current.height / 2;
        // Stops as soon as either side can not be halved: 8x2 gives 4x1 and no more. A 1024x1024
        // picture reaches 1x1 at exactly ten levels, while 4096x4096 ends at 4x4.
        if (w == 0 || h == 0) break;
        current = texture::half_size(current, filter);
        levels.push_back(current);
    }
    return levels;
}

namespace texture {

std::pair<std::uint32_t, std::uint32_t> fitted_size(std::uint32_t width, std::uint32_t height, std::uint32_t limit) {
    const std::uint32_t side = limit == 0 ? max_side : std::min(limit, max_side);
    if (width < side && height < side) return {width, height};
    // For 4096x1024 and a limit of 1024 the scale is 0.25, giving 1024x256. The short side of a
    // 4096x1 picture would round to 0 there, so each target is held to at least 1.
    const float scale = float(side) / float(std::max(width, height));
    const auto target = [scale](std::uint32_t from) {
        return std::max<std::uint32_t>(1, checked::saturating_cast<std::uint32_t>(std::round(double(float(from) * scale))));
    };
    return {target(width), target(height)};
}

Status check_size(std::uint32_t width, std::uint32_t height, std::uint32_t decoder_bytes_per_pixel,
                  std::uint32_t limit) {
    if (width == 0 || height == 0)
        return Error(fmt::format("texture: the picture claims {}x{} pixels: it holds none", width, height));
    constexpr std::uint64_t rgba = 4;
    const std::uint64_t decoded = std::uint64_t(width) * height * (rgba + decoder_bytes_per_pixel);
    const auto [fitted_width, fitted_height] = fitted_size(width, height, limit);
    const std::uint64_t fitted = std::uint64_t(fitted_width) * fitted_height * rgba;
    // A picture that already fits needs no second buffer. For 1000x1000 at 4 decoder bytes and a
    // limit of 500 the sum is 8,000,000 decoded, 1,000,000 resized and 333,333 for the mips.
    const std::uint64_t resized = fitted_width == width && fitted_height == height ? 0 : fitted;
    const std::uint64_t mips = fitted / 3;  // the chain of halves adds at most a third
    const std::uint64_t total = decoded + resized + mips;
    if (total <= max_memory) return {};
    return Error(fmt::format("texture: the picture claims {}x{} pixels, which would take {} MiB on the way to a "
                             "texture (decoded, resized, mip chain), more than the {} MiB a texture may take",
                             width, height, (total + (std::uint64_t{1} << 20) - 1) >> 20, max_memory >> 20));
}

image::Image half_size(const image::Image& picture, TextureFilter filter) {
    // Taps around each 2x2 block of the source, per axis: the triangle filter
    // widened to the 2:1 scale weighs the four nearest pixels 1, 3, 3, 1.
    struct Taps {
        std::array<int, 4> offsets;
        std::array<std::uint32_t, 4> weights;
        std::size_t count;
    };
    static constexpr Taps triangle{{-1, 0, 1, 2}, {1, 3, 3, 1}, 4};
    static constexpr Taps box{{0, 1, 0, 0}, {1, 1, 0, 0}, 2};
    const Taps& taps = filter == TextureFilter::Box ? box : triangle;

    image::Image out;
    out.kind = picture.kind;
    out.width = std::max<std::uint32_t>(1, picture.width / 2);
    out.height = std::max<std::uint32_t>(1, picture.height / 2);
    const std::size_t channels = picture.channels();
    out.bytes.resize(std::size_t(out.width) * out.height * channels);
    // A picture with fewer bytes than its size asks for gives a zero-filled level of the right
    // size instead of reads past its end.
    if (picture.bytes.size() < std::size_t(picture.width) * picture.height * channels) return out;

    // Output pixel x covers source pixels 2x and 2x+1, and taps beyond an edge repeat the edge
    // pixel: at x 0 the offset -1 lands on pixel 0, which then weighs 1 + 3. The index is signed
    // so that it can go below 0 before the clamp.
    const auto source_index = [](std::uint32_t start, int offset, std::uint32_t side) {
        const std::int64_t at = std::int64_t(start) * 2 + offset;
        return std::size_t(std::clamp<std::int64_t>(at, 0, std::int64_t(side) - 1));
    };
    const bool with_alpha = channels == 4;
    for (std::uint32_t y = 0; y < out.height; ++y) {
        for (std::uint32_t x = 0; x < out.width; ++x) {
            // Colour is weighed by alpha, so transparent pixels lend it none.
            std::array<std::uint32_t, 4> sum{};
            // Triangle weights add up to 64 over a block, so the largest total is 64 * 255 * 255 =
            // 4,161,600, well within 32 bits.
            std::array<std::uint32_t, 4> alpha_weighted{};
            std::uint32_t weight_sum = 0;
            for (std::size_t ty = 0; ty < taps.count; ++ty) {
                const std::size_t row = source_index(y, taps.offsets[ty], picture.height) * picture.width;
                for (std::size_t tx = 0; tx < taps.count; ++tx) {
                    const std::uint32_t weight = taps.weights[ty] * taps.weights[tx];
                    const std::uint8_t* p =
                        &picture.bytes[(row + source_index(x, taps.offsets[tx], picture.width)) * channels];
                    weight_sum += weight;
                    for (std::size_t c = 0; c < channels; ++c) sum[c] += weight * p[c];
                    if (with_alpha)
                        for (std::size_t c = 0; c < 3; ++c) alpha_weighted[c] += weight * p[3] * p[c];
                }
            }
            std::uint8_t* q = &out.bytes[(std::size_t(y) * out.width + x) * channels];
            const auto rounded = [](std::uint32_t total, std::uint32_t divisor) {
                return static_cast<std::uint8_t>((total + divisor / 2) / divisor);
            };
            for (std::size_t c = 0; c < channels; ++c) q[c] = rounded(sum[c], weight_sum);
            // Two opaque pixels of red 255 and two clear ones of red 0, box filtered, have a plain
            // mean of 128; divided by the alpha sum instead, 130050 / 510 keeps red at 255 while
            // alpha becomes 128. When the alpha sum is 0 the plain mean stays, which avoids a
            // division by zero.
            if (with_alpha && sum[3] != 0)
                for (std::size_t c = 0; c < 3; ++c) q[c] = rounded(alpha_weighted[c], sum[3]);
        }
    }
    return out;
}

image::Image resize_to_fit(const image::Image& picture, std::uint32_t width, std::uint32_t height,
                           TextureFilter filter) {
    // The ratio below divides by both sides, so a picture without pixels goes back as it came.
    if (picture.width == 0 || picture.height == 0) return picture;
    // The smaller ratio keeps the whole picture inside the box: 300x200 into 100x100 takes 1/3 and
    // gives 100x67.
    const double ratio = std::min(double(width) / picture.width, double(height) / picture.height);
    const auto side = [ratio](std::uint32_t s) {
        return std::max<std::uint32_t>(1, checked::saturating_cast<std::uint32_t>(std::round(s * ratio)));
    };
    image::Image out;
    out.kind = picture.kind;
    out.width = side(picture.width);
    out.height = side(picture.height);
    const int channels = static_cast<int>(picture.channels());
    out.bytes.resize(std::size_t(out.width) * out.height * std::size_t(channels));
    // The library's triangle kernel fails an internal check on about a fifth of all downscale
    // ratios (97 to 64 among them) and aborts the program; its box kernel passes them all.
    const bool shrinks = out.width < picture.width || out.height < picture.height;
    const stbir_filter kernel = filter == TextureFilter::Box || shrinks ? STBIR_FILTER_BOX : STBIR_FILTER_TRIANGLE;
    // Naming the alpha channel makes the library weigh colour by alpha, as half_size does.
    const int alpha_channel = channels == 4 ? 3 : STBIR_ALPHA_CHANNEL_NONE;
    stbir_resize_uint8_generic(picture.bytes.data(), int(picture.width), int(picture.height), 0, out.bytes.data(),
                               int(out.width), int(out.height), 0, channels, alpha_channel, 0, STBIR_EDGE_CLAMP,
                               kernel, STBIR_COLORSPACE_LINEAR, nullptr);
    return out;
}

}  // namespace texture

}  // namespace tavik
