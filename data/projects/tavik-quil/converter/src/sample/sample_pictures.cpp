/*
 * Draws the sample's textures procedurally and hands each one to bmp_file as a finished legacy
 * file. Each function fills a pixel vector row by row, starting with the top row, and picks a
 * colour from the pixel's coordinates alone or together with a tint. Pixel order therefore
 * matters: front() is the top-left corner, which some pictures overwrite with pure black after the
 * loop.
 */
#include "sample/sample_pictures.hpp"

#include <algorithm>
#include <vector>

namespace dravon_converter::sample {

using legacy_writer::bmp_file;
using legacy_writer::LegacyFileBuilder;

LegacyFileBuilder checker_picture(std::uint32_t size, Pixel tint, bool black_corner) {
    std::vector<Pixel> pixels;
    pixels.reserve(std::size_t{size} * size);
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const bool checker = ((x / 4) + (y / 4)) % 2 == 0;
            // Halving the channel leaves room for the checker and the downward brightening, but a
            // channel of 255 can still reach 127 + 96 + 63 = 286, so the sum is capped before the
            // cast would wrap it.
            const auto shade = [&](std::uint8_t channel) {
                return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, channel / 2 + (checker ? 96u : 32u) + (y * 64) / size));
            };
            pixels.push_back({shade(tint[0]), shade(tint[1]), shade(tint[2])});
        }
    }
    if (black_corner) pixels.front() = {0, 0, 0};
    return bmp_file(size, size, pixels);
}

LegacyFileBuilder level_page(Pixel tint, bool room) {
    std::vector<Pixel> pixels;
    pixels.reserve(std::size_t{level_page_size} * level_page_size);
    for (std::uint32_t y = 0; y < level_page_size; ++y) {
        for (std::uint32_t x = 0; x < level_page_size; ++x) {
            // Cells of 32 pixels are numbered two to a row, so x = 40, y = 35 gives 1 * 2 + 1 = 3.
            // The values of Surface have to follow this numbering.
            const auto surface = static_cast<Surface>((y / 32) * 2 + x / 32);
            const std::uint32_t u = x % 32, v = y % 32;
            Pixel p{};
            switch (surface) {
                case Surface::Road:
                    p = room ? (v % 8 == 0 ? Pixel{90, 55, 30} : grained({150, 100, 60}, x / 4, y)) : grained({96, 96, 100}, x, y);
                    break;
                case Surface::Grass:
                    p = room ? ((u / 4) % 2 == 0 ? Pixel{210, 190, 150} : Pixel{180, 150, 120}) : grained({60, 150, 50}, x, y, 2);
                    break;
                case Surface::Wall: p = (u / 8) % 2 == 0 ? Pixel{220, 40, 40} : Pixel{240, 240, 240}; break;
                case Surface::Pool: p = grained(tint, x, y); break;
            }
            pixels.push_back(p);
        }
    }
    pixels.front() = {0, 0, 0};
    return bmp_file(level_page_size, level_page_size, pixels);
}

LegacyFileBuilder car_page(Pixel paint) {
    std::vector<Pixel> pixels;
    pixels.reserve(std::size_t{car_page_size} * car_page_size);
    for (std::uint32_t y = 0; y < car_page_size; ++y) {
        for (std::uint32_t x = 0; x < car_page_size; ++x) {
            Pixel p = paint;
            // The first match wins: the tyre rows cover the stripe, and the stripe covers the dark
            // band, so pixel (15, 8) comes out near white.
            if (y >= car_page_size - tyre_rows) p = {30, 30, 32};
            else if (x >= 13 && x < 19) p = {245, 245, 245};
            else if (y >= 6 && y < 11) p = {40, 50, 70};
            pixels.push_back(p);
        }
    }
    pixels.front() = {0, 0, 0};
    return bmp_file(car_page_size, car_page_size, pixels);
}

constexpr std::uint32_t loading_band = 32;
// Tiles count from 1, left to right and then down: 1 and 2 are the top half, 3 and 4 the bottom.
LegacyFileBuilder loading_tile(int tile, Pixel tint) {
    const std::uint32_t left = tile % 2 == 1 ? 0 : loading_tile_size;
    const std::uint32_t top = tile <= 2 ? 0 : loading_tile_size;
    constexpr std::uint32_t picture_size = 2 * loading_tile_size;
    std::vector<Pixel> pixels;
    pixels.reserve(std::size_t{loading_tile_size} * loading_tile_size);
    // x and y run in coordinates of the whole picture, so the checks and bands continue across the
    // seams between tiles.
    for (std::uint32_t y = top; y < top + loading_tile_size; ++y) {
        for (std::uint32_t x = left; x < left + loading_tile_size; ++x) {
            Pixel p{};
            if (y < loading_band || y >= picture_size - loading_band) {
                p = ((x / 16) + (y / 16)) % 2 == 0 ? Pixel{230, 230, 230} : Pixel{24, 24, 24};
            } else if (y < loading_band + 3 || y >= picture_size - loading_band - 3) {
                p = tint;
            } else {
                p = {26, 28, 40};
            }
            pixels.push_back(p);
        }
    }
    return bmp_file(loading_tile_size, loading_tile_size, pixels);
}

}  // namespace dravon_converter::sample
