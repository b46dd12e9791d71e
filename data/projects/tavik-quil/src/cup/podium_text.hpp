#pragma once
// The podium's text box: the player's place when it made the top three and
// what winning the cup unlocked, in the bitmap font over the front end while
// the podium waits for its first car.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "rendering/gui_texture.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::podium {

inline constexpr const char* font_texture_name = "dravon_podium_font";

// "YOU CAME 2nd!" for places 1 to 3; after a newly won cup the next cup's
// title and "IS UNLOCKED", or after the last cup the two mastered lines.
std::vector<std::string> podium_lines(std::size_t place, std::size_t cup_index, bool cup_won);

class PodiumTextBox {
public:
    // The box with its lines on the engine's overlay; the font "gfx/font.png" of
    // the assets folder is loaded on the first call (a failure is logged once
    // and leaves the box out). Nothing without lines.
    void draw(tavik::Engine& engine, const std::string& assets, const std::vector<std::string>& lines);

private:
    std::optional<tavik::GuiTexture> font_;
    bool font_tried_ = false;
};

}  // namespace tavik_quil::podium
