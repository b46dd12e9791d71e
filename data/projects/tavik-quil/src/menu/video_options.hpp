#pragma once
// The display options of the video settings page.

#include <cstdint>

#include "save/choice_names.hpp"

namespace tavik_quil::menu {

struct VideoOptions {
    std::uint32_t msaa = 8;  // samples; 1 is off
    ShadowQuality shadows = ShadowQuality::Medium;
    bool fullscreen = false;
    bool show_fps = true;

    bool operator==(const VideoOptions&) const = default;
};

}  // namespace tavik_quil::menu
