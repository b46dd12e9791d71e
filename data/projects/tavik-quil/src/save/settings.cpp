/*
 * Maps the menu options to and from JSON, one table per group. Keys marked required must be
 * present for their group to read, while the others may be missing, so a key added to the tables
 * as required would make groups stored without it unreadable.
 */
#include "save/settings.hpp"

namespace tavik_quil::save {
using namespace tavik::json;

const RecordForm<Settings>& record_form(const Settings*) {
    static const RecordForm<Settings> form("Settings", {
        required("cars", &Settings::cars),
        required("laps", &Settings::laps),
        required("difficulty", &Settings::difficulty),
        required("pickups", &Settings::pickups),
        with_default("kmh", &Settings::kmh),
        with_default("mode", &Settings::mode),
        with_default("battle_bots", &Settings::battle_bots),
        with_default("one_star", &Settings::one_star),
        with_default("contact", &Settings::contact),
    });
    return form;
}

const RecordForm<Audio>& record_form(const Audio*) {
    // All three levels must be there: a group with only `master` and `music` does not read as
    // Audio.
    static const RecordForm<Audio> form("Audio", {
        required("master", &Audio::master),
        required("music", &Audio::music),
        required("effects", &Audio::effects),
    });
    return form;
}

const RecordForm<Video>& record_form(const Video*) {
    static const RecordForm<Video> form("Video", {
        required("fullscreen", &Video::fullscreen),
        required("show_fps", &Video::show_fps),
        with_default("msaa", &Video::msaa),
        with_default("shadows", &Video::shadows),
    });
    return form;
}

}  // namespace tavik_quil::save
