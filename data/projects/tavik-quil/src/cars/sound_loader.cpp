/*
 * Finds a sound the engine already has, or reads it from the assets folder and registers it under
 * its name. The second overload wraps the first and remembers failures in a set its caller owns.
 */
#include "cars/sound_loader.hpp"

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "resources/resources.hpp"

namespace tavik_quil::sounds {

tavik::SoundSourceItem load_sound(tavik::Engine& engine, const std::string& assets_folder, const std::string& name) {
    // Only the source's own name counts: another sound may list this name among its aliases.
    if (tavik::SoundSourceItem found = engine.find_sound(name); found && found.read()->name == name) return found;
    const std::string path = fmt::format("{}/sounds/{}.wav", assets_folder, name);
    auto bytes = tavik::resources::read_file(path);
    // An unreadable file is logged and yields an empty item, which callers must test for.
    if (!bytes) {
        tavik::log_warning("tavik_quil::sounds", "sounds: {} - {}", name, bytes.error().to_string());
        return {};
    }
    return engine.add_sound_file(std::move(*bytes), name, path);
}

tavik::SoundSourceItem load_sound(tavik::Engine& engine, const std::string& assets_folder, const std::string& name,
                                  std::set<std::string>& missing) {
    // A remembered name is not tried again while it stays in the set, so its warning is not
    // repeated each time.
    if (missing.contains(name)) return {};
    tavik::SoundSourceItem source = load_sound(engine, assets_folder, name);
    if (!source) missing.insert(name);
    return source;
}

}  // namespace tavik_quil::sounds
