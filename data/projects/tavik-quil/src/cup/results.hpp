#pragma once
// The championship's results screens over the race: the table with the race
// just run and the points counting up, and the verdict (qualified or
// finished, failed with the choice to try again, game over). Drawn with the
// game's bitmap font on the 640 by 480 overlay; the input is the cup's.

#include <optional>
#include <string>
#include <string_view>

#include "cup/cup.hpp"
#include "hud/overlay2d.hpp"
#include "rendering/gui_texture.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::cup {

inline constexpr std::string_view results_font_name = "dravon_cup_font";
// A table row shows at most this many characters of a name.
inline constexpr std::size_t shown_name_length = 15;

// The table and the texts of the cup's state onto `overlay`, whose page 0 is the font.
void compose_results(Overlay2d& overlay, const Cup& cup);

class CupScreen {
public:
    explicit CupScreen(std::string folder) : folder_(std::move(folder)) {}

    // This frame's screen onto the engine's overlay; the font page loads on the
    // first call, and without it nothing is drawn.
    void draw(tavik::Engine& engine, const Cup& cup);

    bool font_failed() const { return font_failed_; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::optional<tavik::GuiTexture> font_;
    bool font_failed_ = false;
};

}  // namespace tavik_quil::cup
