/*
 * Ends the caller's music and starts named one-off sounds, keeping no state between calls.
 */
#include "app/game_sounds.hpp"

#include <string>

#include "helper/console_log.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";

}  // namespace

void stop_music(std::optional<objects::Music>& music) {
    // Empty when no music is set, so a repeated call does nothing.
    if (music) music->stop();
    music.reset();
}

void play_sound(tavik::Engine& engine, std::string_view name, const std::vector<float>& speeds, float volume) {
    const tavik::SoundSourceItem source = engine.find_sound(std::string(name));
    if (!source) {
        tavik::log_warning(log_target, "sound '{}' is not in the scene sound list - re-convert the level", name);
        return;
    }
    // Speeds {1.0, 1.5} start the source twice at the same volume; an empty list plays nothing.
    for (const float speed : speeds) engine.play_sound(source, {volume, speed});
}


}  // namespace tavik_quil::app
