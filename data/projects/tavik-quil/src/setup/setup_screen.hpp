#pragma once
// The setup screen on the game's 640 by 480 overlay, centred on the window:
// the frame with the background picture and the logo beneath, then the text
// panel, the bottom panel with the progress bar and the job's step, the texts
// and the buttons of the state. A button clicked with the mouse goes to the
// setup as its next action.

#include <cstddef>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "hud/overlay2d.hpp"
#include "interface/engine.hpp"
#include "setup/setup.hpp"
#include "setup/setup_pictures.hpp"
#include "setup/setup_texts.hpp"

namespace tavik_quil::setup {

// Pages of the picture overlay, beneath every shape and text of the other.
inline constexpr std::size_t background_page = 0;
inline constexpr std::size_t logo_page = 1;

struct ShownPictures {
    bool background = false;
    bool logo = false;
};

// Where button `index` of `count` lies (virtual units).
VirtualRect button_rect(std::size_t index, std::size_t count);

// `pictures` holds the background and logo pages; `front` the font page (0), the panels, texts and buttons.
void draw_setup_screen(Overlay2d& pictures, Overlay2d& front, glm::vec2 screen, const ScreenTexts& texts,
                       const std::vector<SetupButton>& buttons, std::size_t selected, ShownPictures shown);

// The enabled button under a point of the screen (pixels from the top left), if any.
std::optional<std::size_t> button_at(const Overlay2d& overlay, glm::vec2 point, const std::vector<SetupButton>& buttons);

class SetupScreen {
public:
    // Loads the pictures when the setup asks for it, draws the frame into the
    // engine's overlay, hands a click to the setup and counts the frame.
    void draw(Setup& setup, tavik::Engine& engine);

private:
    SetupPictures pictures_;
};

}  // namespace tavik_quil::setup
