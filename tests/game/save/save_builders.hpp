#pragma once
// Save records as the tests (and the fuzz seeds) build them: one with every
// field set, and the texts of the document's hand-written forms.

#include <limits>
#include <string>
#include <vector>

#include "save/save_data.hpp"

namespace tavik_quil::save::testing {

// Every field set, with texts that need escapes and values at their type's edges.
inline SaveData full_save() {
    SaveData save;
    save.name = "Ann \"Quick\" \\ Läufer\n";
    save.settings = Settings{.cars = 12, .laps = 4294967295u, .difficulty = "Extreme", .pickups = true, .kmh = false,
                             .mode = "Junior RC", .battle_bots = 11, .one_star = false, .contact = true};
    save.audio = Audio{10, 0, 7};
    save.video = Video{.fullscreen = true, .show_fps = false, .msaa = 4, .shadows = ShadowQuality::High};
    save.tracks["garden1"] = TrackRecords{
        .best_lap = Record{31.125, "rc_sedan", "Ann"},
        .best_race = {{3, Record{95.5, "rc_sedan", "Ann"}}, {10, Record{300.0, "trolley", "Bo"}}},
        .won = true,
    };
    save.tracks["toy1"] = TrackRecords{};
    save.practice_stars = {"garden1", "toy1"};
    save.stunt_stars = 4294967295u;
    save.stunt_found = {0, 3, std::numeric_limits<std::uint64_t>::max()};
    save.trial_times["garden1"] = {Record{30.0, "rc_sedan", "Ann"}, Record{30.0, "", "Bo"},
                                   Record{0.1 + 0.2, "trolley", "Cy"}};
    save.trial_times["toy1"] = {};
    save.challenges = {"garden1"};
    save.cups_won = {0, 2};
    save.multi = Multi{.trial = false, .battle = true, .players = 3, .bots = true, .opponents = 2,
                       .difficulty = "Easy",
                       .slots = {MultiSlot{"Ann", "keyboard", 1, "Arcade"}, MultiSlot{"Bo", "pad12", 0, "Console"}}};
    return save;
}

// Hand-written documents that read: the forms other versions and editors leave.
inline std::vector<std::string> readable_documents() {
    return {
        "{}",
        R"({"version": 3, "name": "Ann", "settings": null, "cups_won": [2, 0, 2]})",
        R"(["Ann", {"cars": 8, "laps": 3, "difficulty": "Hard", "pickups": true}, [10, 9, 8]])",
        R"({"tracks": {"toy1": {"won": true}, "toy1": {"best_lap": [12.5, "trolley", "Bo"]}},
            "trial_times": {"toy1": [[20, "", "A"], {"time": 21.5, "car": "x", "name": "B"}]},
            "video": {"fullscreen": false, "show_fps": true, "shadows": {"High": null}},
            "multi": {}})",
    };
}

}  // namespace tavik_quil::save::testing
