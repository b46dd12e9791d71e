/*
 * Ties the save's fields to their JSON keys and enters new times and wins into it. The best-lap
 * and best-race setters share one test, beats(), and write only when it passes; the best-times
 * list is separate and keeps slower times too. None of these methods writes to disk, so a change
 * lasts only if the record is stored afterwards.
 */
#include "save/save_data.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <tuple>

namespace tavik_quil::save {
using namespace tavik::json;

const RecordForm<SaveData>& record_form(const SaveData*) {
    static const RecordForm<SaveData> form("SaveData", {
        with_default("name", &SaveData::name),
        with_default("settings", &SaveData::settings),
        with_default("audio", &SaveData::audio),
        with_default("video", &SaveData::video),
        with_default("tracks", &SaveData::tracks),
        with_default("practice_stars", &SaveData::practice_stars),
        with_default("stunt_stars", &SaveData::stunt_stars),
        with_default("stunt_found", &SaveData::stunt_found),
        with_default("trial_times", &SaveData::trial_times),
        with_default("challenges", &SaveData::challenges),
        with_default("cups_won", &SaveData::cups_won),
        with_default("multi", &SaveData::multi),
    });
    return form;
}

std::optional<std::size_t> SaveData::insert_trial_time(std::string_view track, double time, std::string_view car,
                                                       std::string_view player) {
    std::vector<Record>& list = trial_times[std::string(track)];
    const auto later = std::find_if(list.begin(), list.end(), [&](const Record& entry) { return entry.time > time; });
    // Taken before the insert, which invalidates `later`. For stored times 60.0, 61.5 and 63.0, a
    // new 61.5 gets place 2, behind its equal.
    const auto place = static_cast<std::size_t>(later - list.begin());
    if (!list.empty() && place >= trial_times_kept) return std::nullopt;
    list.insert(later, Record{time, std::string(car), std::string(player)});
    // Drops the slowest entry; the new one is at place 9 or better here, so the returned place
    // stays valid.
    if (list.size() > trial_times_kept) list.resize(trial_times_kept);
    return place;
}

namespace {

// An empty record loses to every finite time. Because the comparison is negated, a stored time
// that is not a number is beaten as well.
bool beats(const std::optional<Record>& stored, double time) {
    return std::isfinite(time) && !(stored && stored->time <= time);
}

}  // namespace

bool SaveData::set_best_lap(std::string_view track, double time, std::string_view car, std::string_view player) {
    std::optional<Record>& best = tracks[std::string(track)].best_lap;
    if (!beats(best, time)) return false;
    best = Record{time, std::string(car), std::string(player)};
    return true;
}

bool SaveData::set_best_race(std::string_view track, std::uint32_t laps, double time, std::string_view car,
                             std::string_view player) {
    BestRaces& races = tracks[std::string(track)].best_race;
    const auto found = races.find(laps);
    // Each lap count has its own record: with 95.0 stored for 3 laps, 160.0 for 5 laps still
    // enters, while another 95.0 for 3 laps does not.
    if (!beats(found == races.end() ? std::nullopt : std::optional<Record>(found->second), time)) return false;
    races[laps] = Record{time, std::string(car), std::string(player)};
    return true;
}

// The exchange sets the flag and yields its old value, so only the first win on a track answers
// true.
bool SaveData::set_won(std::string_view track) { return !std::exchange(tracks[std::string(track)].won, true); }

bool SaveData::operator==(const SaveData& other) const {
    // Ties references, so nothing is copied. The load and store bookkeeping is left out; a new
    // stored field must be added here, in the form above and in merge().
    auto fields = [](const SaveData& s) {
        return std::tie(s.name, s.settings, s.audio, s.video, s.tracks, s.practice_stars, s.stunt_stars, s.stunt_found,
                        s.trial_times, s.challenges, s.cups_won, s.multi);
    };
    return fields(*this) == fields(other);
}

}  // namespace tavik_quil::save
