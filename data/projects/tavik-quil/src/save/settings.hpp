#pragma once
// The stored options of the menus: race settings, volumes and display. Choices
// are kept as text and clamped or defaulted only when applied (live_settings.hpp),
// so a value out of range still reads.

#include <cstdint>
#include <optional>
#include <string>

#include "helper/json/record.hpp"
#include "save/choice_names.hpp"

namespace tavik_quil::save {

struct Settings {
    std::uint64_t cars = 0;
    std::uint32_t laps = 0;
    std::string difficulty;  // a Difficulty name
    bool pickups = false;
    bool kmh = true;
    std::string mode;  // a PhysicsMode display name
    std::optional<std::uint64_t> battle_bots;
    std::optional<bool> one_star;
    std::optional<bool> contact;

    bool operator==(const Settings&) const = default;
};
const tavik::json::RecordForm<Settings>& record_form(const Settings*);

// Volume levels in tenths, 0 to 10.
struct Audio {
    std::uint32_t master = 0;
    std::uint32_t music = 0;
    std::uint32_t effects = 0;

    bool operator==(const Audio&) const = default;
};
const tavik::json::RecordForm<Audio>& record_form(const Audio*);

struct Video {
    bool fullscreen = false;
    bool show_fps = false;
    std::optional<std::uint32_t> msaa;  // 1 is off
    std::optional<ShadowQuality> shadows;

    bool operator==(const Video&) const = default;
};
const tavik::json::RecordForm<Video>& record_form(const Video*);

}  // namespace tavik_quil::save
