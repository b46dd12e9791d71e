#pragma once
// The game's persisted state: the player's name, the menus' choices and the
// progress. Written whole as the document "save" (document.hpp); keys in field order.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "helper/json/record.hpp"
#include "save/multi.hpp"
#include "save/settings.hpp"
#include "save/track_records.hpp"

namespace tavik_quil::save {

// A track's best-times list holds at most this many entries, fastest first.
inline constexpr std::size_t trial_times_kept = 10;

class SaveData {
public:
    std::string name;
    std::optional<Settings> settings;
    std::optional<Audio> audio;
    std::optional<Video> video;
    std::map<std::string, TrackRecords> tracks;  // by race scene name
    std::set<std::string> practice_stars;        // race scene names
    std::uint32_t stunt_stars = 0;
    std::set<std::uint64_t> stunt_found;  // places in the stunt level's star list
    std::map<std::string, std::vector<Record>> trial_times;  // same keys as tracks
    std::set<std::string> challenges;
    std::set<std::uint64_t> cups_won;
    std::optional<Multi> multi;

    // Enters a time into the best-times list of `track`: its place from 0, or none
    // when the list was not empty and the time does not reach the first ten. A time
    // equal to stored ones goes after them; the list is cut to ten entries.
    std::optional<std::size_t> insert_trial_time(std::string_view track, double time, std::string_view car,
                                                 std::string_view player);

    // The records of `track` (its entry made when missing); each answers whether
    // the save changed. A time equal to the stored one is no new record, and
    // neither is a time that is no finite number.
    bool set_best_lap(std::string_view track, double time, std::string_view car, std::string_view player);
    bool set_best_race(std::string_view track, std::uint32_t laps, double time, std::string_view car,
                       std::string_view player);
    bool set_won(std::string_view track);

    // Whether this record came from save::load, which may then store it: a record the
    // game made before the save was read must never replace the user's file.
    bool loaded() const { return loaded_; }

    // Field by field over the twelve stored fields.
    bool operator==(const SaveData& other) const;

    // What the player is still to be told about the save file (it was damaged,
    // it cannot be written): lines for the screen, the first a title; empty
    // when there is nothing new. Each is told once: the teller clears it.
    const std::vector<std::string>& notice() const { return notice_; }
    void notice_told() { notice_.clear(); }

private:
    friend SaveData load(std::string_view app_name);
    friend void store(const SaveData& save, std::string_view app_name);
    bool loaded_ = false;
    mutable std::vector<std::string> notice_;
    // Why the last store failed: the same failure again is neither logged nor told.
    mutable std::optional<std::string> store_failure_;
    // The save as this record last read or stored it: what another instance
    // changed since is merged in at the next store (merge.hpp).
    mutable std::shared_ptr<const SaveData> base_;
};
const tavik::json::RecordForm<SaveData>& record_form(const SaveData*);

}  // namespace tavik_quil::save
