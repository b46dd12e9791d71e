/*
 * Combines this instance's save with the one on disk by starting from a copy of ours and laying
 * theirs over it. Menu choices are settled by comparing ours with the base, while progress is
 * joined key by key, so a track, star or cup known to one side only is kept. The inputs are never
 * changed; the caller gets a new record.
 */
#include "save/merge.hpp"

#include <algorithm>

namespace tavik_quil::save {
namespace {

// The faster of two records; ours on a tie.
std::optional<Record> faster(const std::optional<Record>& ours, const std::optional<Record>& theirs) {
    if (!ours) return theirs;
    if (!theirs) return ours;
    return theirs->time < ours->time ? theirs : ours;
}

TrackRecords joined(const TrackRecords& ours, const TrackRecords& theirs) {
    TrackRecords out;
    out.best_lap = faster(ours.best_lap, theirs.best_lap);
    out.best_race = ours.best_race;
    for (const auto& [laps, record] : theirs.best_race) {
        const auto found = out.best_race.find(laps);
        // The result can be dereferenced because `record` always holds a value, so faster() never
        // returns none here. With ours at 95.0 and theirs at 93.5 for 3 laps, 93.5 is kept.
        out.best_race[laps] = *faster(found == out.best_race.end() ? std::nullopt : std::optional(found->second), record);
    }
    out.won = ours.won || theirs.won;
    return out;
}

// Our list with each of theirs that it lacks entered as a new time is (after
// the equal ones, before the first later one), cut to the ten kept.
std::vector<Record> joined(const std::vector<Record>& ours, const std::vector<Record>& theirs) {
    std::vector<Record> out = ours;
    bool grown = false;
    for (const Record& entry : theirs) {
        if (std::find(out.begin(), out.end(), entry) != out.end()) continue;
        const auto later = std::find_if(out.begin(), out.end(), [&](const Record& kept) { return kept.time > entry.time; });
        out.insert(later, entry);
        grown = true;
    }
    // A list that gained nothing keeps its length, even one stored with more than ten entries.
    if (grown && out.size() > trial_times_kept) out.resize(trial_times_kept);
    return out;
}

// The mapped type picks the joined() overload: TrackRecords or a list of times.
template <typename Map>
Map joined_maps(const Map& ours, const Map& theirs) {
    Map out = ours;
    for (const auto& [key, value] : theirs) {
        const auto found = out.find(key);
        out[key] = found == out.end() ? value : joined(found->second, value);
    }
    return out;
}

template <typename Set>
Set united(Set ours, const Set& theirs) {
    ours.insert(theirs.begin(), theirs.end());
    return ours;
}

}  // namespace

SaveData merge(const SaveData* base, const SaveData& ours, const SaveData& theirs) {
    SaveData out = ours;
    const auto choice = [&](auto field) {
        // With base "A" and ours still "A", theirs "B" is taken; once ours is "C" it stays "C",
        // even if theirs changed too.
        if (base != nullptr && ours.*field == base->*field) out.*field = theirs.*field;
    };
    choice(&SaveData::name);
    choice(&SaveData::settings);
    choice(&SaveData::audio);
    choice(&SaveData::video);
    choice(&SaveData::multi);
    out.tracks = joined_maps(ours.tracks, theirs.tracks);
    out.trial_times = joined_maps(ours.trial_times, theirs.trial_times);
    out.practice_stars = united(ours.practice_stars, theirs.practice_stars);
    out.stunt_found = united(ours.stunt_found, theirs.stunt_found);
    // The larger count, not the sum: 3 and 5 give 5, as both may have grown from the same stored
    // count.
    out.stunt_stars = std::max(ours.stunt_stars, theirs.stunt_stars);
    out.challenges = united(ours.challenges, theirs.challenges);
    out.cups_won = united(ours.cups_won, theirs.cups_won);
    return out;
}

}  // namespace tavik_quil::save
