/*
 * Maps a track's records to and from JSON. Best races need their own codec because they are keyed
 * by lap count while JSON keys are text: reading turns each key into a number and hands its value
 * to the Record form, and writing does the reverse. The first bad key or record ends the read with
 * an error, and the races read before it are dropped.
 */
#include "save/track_records.hpp"

#include <charconv>

#include "helper/json/write.hpp"

namespace tavik_quil::save {
using namespace tavik::json;

const RecordForm<Record>& record_form(const Record*) {
    static const RecordForm<Record> form("Record", {
        required("time", &Record::time),
        required("car", &Record::car),
        required("name", &Record::name),
    });
    return form;
}

const RecordForm<TrackRecords>& record_form(const TrackRecords*) {
    static const RecordForm<TrackRecords> form("TrackRecords", {
        with_default("best_lap", &TrackRecords::best_lap),
        with_default<BestRacesCodec>("best_race", &TrackRecords::best_race),
        with_default("won", &TrackRecords::won),
    });
    return form;
}

namespace {

// Digits only: no sign, no blanks, within u32.
std::optional<std::uint32_t> lap_count_key(std::string_view key) {
    // The empty test must come first, since front() on an empty view is undefined.
    if (key.empty() || key.front() < '0' || key.front() > '9') return std::nullopt;
    std::uint32_t laps = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), laps);
    // "3x" fails because parsing stops before the end, and "4294967296" because it exceeds 32
    // bits; "03" passes as 3.
    if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return laps;
}

}  // namespace

tavik::Result<BestRaces> BestRacesCodec::read(const Cursor& at) {
    const Object* object = at->as_object();
    if (object == nullptr) return invalid_type(at, "a map");
    BestRaces races;
    for (const Member& member : *object) {
        const auto laps = lap_count_key(member.key);
        if (!laps) {
            std::string quoted;
            append_quoted(quoted, member.key);
            return at.error_at(member.key_position,
                               fmt::format("invalid value: string {}, expected a lap count (u32) as the key", quoted));
        }
        auto record = tavik::json::read<Record>(at.child(member.key, member.value));
        if (!record) return record.error();
        // Different keys can name the same count, such as "3" and "03"; the later one replaces the
        // earlier.
        races.insert_or_assign(*laps, std::move(*record));
    }
    return races;
}

Value BestRacesCodec::write(const BestRaces& races) {
    Object object;
    for (const auto& [laps, record] : races) object.append(std::to_string(laps), to_value(record));
    return Value(std::move(object));
}

}  // namespace tavik_quil::save
