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
    // The player chose the value (on the page, or it came from the save): only
    // a chosen value is stored, so a default stays the default of the adapter
    // the game runs on next.
    bool msaa_chosen = false;
    bool shadows_chosen = false;

    bool operator==(const VideoOptions&) const = default;
};

}  // namespace tavik_quil::menu
