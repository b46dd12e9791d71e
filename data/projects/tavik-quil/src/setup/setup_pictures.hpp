#pragma once
// The setup screen's pictures: the bitmap font of its texts (the project's
// ui/font.png), the logo and the background (the converted front end's
// loading picture once there is one, else the project's own). A picture that
// does not load is warned about and left out of the screen.

#include <filesystem>
#include <optional>
#include <string>

#include "interface/engine.hpp"

namespace tavik_quil::setup {

inline constexpr std::string_view texture_prefix = "dravon_setup_";

struct SetupPictures {
    std::optional<tavik::GuiTexture> font;
    std::optional<tavik::GuiTexture> logo;
    std::optional<tavik::GuiTexture> background;
};

// `project_folder`: where the project's own pictures lie; `output_folder`: the converted files, when known.
SetupPictures load_setup_pictures(tavik::Engine& engine, const std::filesystem::path& project_folder,
                                  const std::optional<std::filesystem::path>& output_folder);

}  // namespace tavik_quil::setup
