#pragma once
// A frame of a started shell read back from the screenshot the engine writes
// into the working folder ("data/screenshot.png"), as RGB rows from the top.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "interface/main_interface.hpp"

namespace tavik_quil::testing {

struct ShellShot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    glm::ivec3 at(int x, int y) const {
        const std::size_t i = std::size_t(3 * (y * width + x));
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels of the box (x, y, w, h) that the colour test picks out.
    template <typename Test>
    int count(int x0, int y0, int w, int h, Test test) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += test(at(x, y));
        return n;
    }
    // Pixels of the rectangle [x0, x1) × [y0, y1) that differ from `other`.
    int changed(const ShellShot& other, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += at(x, y) != other.at(x, y);
        return n;
    }
};

// Asks for a screenshot and runs the frame that writes it; a missing picture,
// or one of another size, fails the test and reads as black.
inline ShellShot shell_screenshot(tavik::MainInterface& shell, int width, int height) {
    shell.engine().request_screenshot();
    shell.frame_step();
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 3;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load("data/screenshot.png", &w, &h, &channels, 3);
    if (pixels == nullptr || w != width || h != height) {
        ADD_FAILURE() << "no " << width << "x" << height << " screenshot";
        if (pixels) stbi_image_free(pixels);
        return {width, height, std::vector<unsigned char>(bytes)};
    }
    ShellShot shot{width, height, std::vector<unsigned char>(pixels, pixels + bytes)};
    stbi_image_free(pixels);
    return shot;
}

}  // namespace tavik_quil::testing
