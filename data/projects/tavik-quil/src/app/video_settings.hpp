#pragma once
// The display settings put in force every frame: the MSAA and shadow level
// and fullscreen of the menus' copy (or of the save without menus) are asked
// of the engine whenever they differ from what was last asked, and the F key
// switches fullscreen. The engine's own settings from before the first request
// go back to it when the game stops.
//
// On a software renderer the menus' room is drawn plain (no shadows, no
// ambient occlusion, its 3D at half the frame's width and height under menus
// drawn at the full size) while the player has chosen no shadows: the
// processor shades every pixel of the live room each frame, and the menus
// would run no faster than a race. The loading screen asks for the race's
// settings again.

#include <cstdint>
#include <optional>

#include "interface/engine.hpp"
#include "app/screen.hpp"
#include "menu/video_options.hpp"
#include "save/choice_names.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::app {

struct SaveKeeper;
struct FrameContext;
struct Frontend;

struct AppliedVideo {
    std::uint32_t msaa = 8;
    ShadowQuality shadows = ShadowQuality::Medium;
    bool plain_room = false;
    bool operator==(const AppliedVideo&) const = default;
};

struct VideoSettingsState {
    std::optional<AppliedVideo> applied;     // none: nothing asked yet
    std::optional<bool> applied_fullscreen;  // none: nothing asked yet
    std::optional<tavik::VideoRequest> saved_window;
};

// The shadow map size of a level; none for Off.
std::optional<std::uint32_t> shadow_map_size(ShadowQuality level);

// The menus' working copy when the front end is up, else the save's (its defaults when it has none).
// Either way a value counts as chosen only when the save holds it or the player set it.
menu::VideoOptions wanted_video(const std::optional<Frontend>& frontend, const save::SaveData& save,
                                const tavik::Engine& engine);

// The room of `screen` is drawn plain: see above.
bool plain_room(Screen screen, const menu::VideoOptions& wanted, const tavik::Engine& engine);

// The frame's part: requests what changed and serves the F key (a fullscreen
// switch is stored in the save at once).
void video_settings_step(VideoSettingsState& state, std::optional<Frontend>& frontend, Screen screen,
                         const SaveKeeper& keeper, FrameContext& frame);

// The engine's own MSAA and shadow settings back, once the game stops.
void give_back_window(VideoSettingsState& state, tavik::Engine& engine);

}  // namespace tavik_quil::app
