/*
 * Keeps the engine's video settings in step with what the player wants. The wanted options come
 * from the menu while there is a front end, otherwise from the save with defaults filled in. The
 * step compares them with what it last asked for and sends a request when they differ, with
 * fullscreen tracked separately. The state also holds the settings found before the first request,
 * which give_back_window restores.
 */
#include "app/video_settings.hpp"

#include "app/frame.hpp"
#include "app/save_keeper.hpp"
#include "app/front_end.hpp"
#include "menu/live_settings.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::app {

namespace {

// The plain room's 3D drawn at this share of the frame's width and height.
constexpr float plain_room_scale = 0.5f;

// A save without a display record: a window, the fps shown, no samples or shadows chosen.
save::Video default_video() {
    save::Video video;
    video.show_fps = true;
    return video;
}

// The F key switches fullscreen everywhere but on the menus' name page, where it is a letter.
bool f_key_counts(Screen screen, const std::optional<Frontend>& frontend) {
    return screen != Screen::Menus || !frontend || frontend->menu.page != menu::MenuPage::EnterName;
}

void toggle_fullscreen(std::optional<Frontend>& frontend, const SaveKeeper& keeper) {
    save::SaveData& save = keeper.save;
    // With a front end the menu's options are what wanted_video reads, so they change first and
    // the save is copied from them. Without one the save's record is edited directly, and samples
    // or shadows not chosen stay unset.
    if (frontend) {
        menu::VideoOptions& video = frontend->menu.video;
        video.fullscreen = !video.fullscreen;
        save.video = save::video_from(video);
    } else {
        save::Video video = save.video.value_or(default_video());
        video.fullscreen = !video.fullscreen;
        save.video = video;
    }
    keeper.store();
}

}  // namespace

std::optional<std::uint32_t> shadow_map_size(ShadowQuality level) {
    switch (level) {
        case ShadowQuality::Off: return std::nullopt;
        case ShadowQuality::Low: return 1024;
        case ShadowQuality::Medium: return 2048;
        case ShadowQuality::High: return 4096;
    }
    // Reached for a value outside the enumerators, which counts as no shadows.
    return std::nullopt;
}

menu::VideoOptions wanted_video(const std::optional<Frontend>& frontend, const save::SaveData& save,
                                const tavik::Engine& engine) {
    if (frontend) return frontend->menu.video;
    const save::Video stored = save.video.value_or(default_video());
    menu::VideoOptions video;
    video.msaa = stored.msaa.value_or(8);
    video.shadows = stored.shadows.value_or(save::default_shadows(engine.software_renderer()));
    video.fullscreen = stored.fullscreen;
    video.show_fps = stored.show_fps;
    // The flags keep a filled-in default apart from a player's choice; plain_room depends on that
    // for the shadows.
    video.msaa_chosen = stored.msaa.has_value();
    video.shadows_chosen = stored.shadows.has_value();
    return video;
}

bool plain_room(Screen screen, const menu::VideoOptions& wanted, const tavik::Engine& engine) {
    return screen == Screen::Menus && engine.software_renderer() && !wanted.shadows_chosen;
}

void video_settings_step(VideoSettingsState& state, std::optional<Frontend>& frontend, Screen screen,
                         const SaveKeeper& keeper, FrameContext& frame) {
    tavik::Engine& engine = frame.engine;
    const menu::VideoOptions wanted = wanted_video(frontend, keeper.save, engine);
    // The plain room is part of the comparison, so entering or leaving the menus can bring a new
    // request with the options unchanged.
    const AppliedVideo asked{wanted.msaa, wanted.shadows, plain_room(screen, wanted, engine)};
    if (state.applied != asked) {
        const tavik::VideoRequest in_force = engine.video_in_force();
        // Taken once, before the first request; later the settings in force would be this
        // function's own.
        if (!state.saved_window) state.saved_window = in_force;
        const std::optional<std::uint32_t> map_size = shadow_map_size(wanted.shadows);
        // A plain room keeps the map size, so that the race after it makes no new shadow map.
        const bool shadows = map_size.has_value() && !asked.plain_room;
        // Read from the saved window, since a plain room may have switched it off in the settings
        // in force.
        const bool ssao = state.saved_window->ssao && !asked.plain_room;
        // At a scale of 0.5 a 1920 by 1080 frame is drawn as 960 by 540, a quarter of the pixels.
        const float scale = asked.plain_room ? plain_room_scale : state.saved_window->render_scale;
        engine.request_video({wanted.msaa, shadows, map_size.value_or(in_force.shadow_map_size), ssao, scale});
        state.applied = asked;
    }

    const bool f_pressed = engine.input()->keyboard.is_key_down(tavik::input::Key::F);
    if (f_pressed && f_key_counts(screen, frontend)) toggle_fullscreen(frontend, keeper);

    // Worked out again because the key may just have changed it, so the switch is requested in the
    // same frame.
    const bool fullscreen = wanted_video(frontend, keeper.save, engine).fullscreen;
    if (state.applied_fullscreen != fullscreen) {
        engine.request_fullscreen(fullscreen);
        state.applied_fullscreen = fullscreen;
    }
}

void give_back_window(VideoSettingsState& state, tavik::Engine& engine) {
    // The exchange empties the saved settings, so a second call in a row requests nothing.
    if (auto saved = std::exchange(state.saved_window, std::nullopt)) engine.request_video(*saved);
}

}  // namespace tavik_quil::app
