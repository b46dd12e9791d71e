#pragma once
// The records of one track: its best lap, its best race per lap count and
// whether its race was won; and Record, one timed result (also the entry of a
// track's best-times list).

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "helper/json/record.hpp"

namespace tavik_quil::save {

struct Record {
    double time = 0.0;  // seconds
    std::string car;    // the car node's dravon_car text, empty when it had none
    std::string name;   // the player's name

    bool operator==(const Record&) const = default;
};
const tavik::json::RecordForm<Record>& record_form(const Record*);

// Keyed by lap count; stored as an object whose keys are the counts in decimal.
using BestRaces = std::map<std::uint32_t, Record>;

struct TrackRecords {
    std::optional<Record> best_lap;
    BestRaces best_race;
    bool won = false;

    bool operator==(const TrackRecords&) const = default;
};
const tavik::json::RecordForm<TrackRecords>& record_form(const TrackRecords*);

// The best-race object: a key must be a decimal number within u32; a repeated key keeps its last value.
struct BestRacesCodec {
    static tavik::Result<BestRaces> read(const tavik::json::Cursor& at);
    static tavik::json::Value write(const BestRaces& races);
};

}  // namespace tavik_quil::save
