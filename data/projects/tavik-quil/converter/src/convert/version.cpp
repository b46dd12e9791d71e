/*
 * Keeps the JSON record of what has been converted, and with which asset version. write_version
 * reads the old record, has merged_record lay this run over a copy of it, and writes the result
 * back. Parts this run didn't convert keep their old entries, which is why the oldest version is
 * worked out again after the merge. The clock is read once, so each stamp of a run carries the
 * same time text.
 */
#include "convert/version.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "core/json_out.hpp"
#include "core/text.hpp"
#include "helper/json/file.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter::version {

namespace json = tavik::json;

namespace {

json::Value part_version(const std::string& time) {
    return json::Object{{"asset_version", asset_version},
                        {"converted_at", time},
                        {"converter", converter_version}};
}

json::Value string_array(const std::vector<std::string>& names) {
    json::Array out;
    for (const auto& name : names) out.emplace_back(name);
    return out;
}

// Seconds to one decimal, rounded in single precision as the record stores them.
float tenths(float seconds) { return std::round(seconds * 10.0f) / 10.0f; }

// Keys are lower-cased, so a folder spelled "Foo" in one run and "foo" in the next shares one
// entry. Entries for names outside the list stay as they are.
void merge_parts(json::Object& record, std::string_view key, const std::vector<std::string>& names,
                 const std::string& time) {
    json::Value* parts = record.find(key);
    // A missing or non-object value is replaced by an empty object, so the loop below can rely on
    // as_object() not being null. This happens for an empty list of names too.
    if (parts == nullptr || parts->as_object() == nullptr) parts = &record.set(key, json::Object{});
    for (const auto& name : names) parts->as_object()->set(tavik::utf8::to_lower(name), part_version(time));
}

// The one test for a usable version, shared by oldest_asset_version and has_every_kind_of_part so
// that both count the same parts. An entry holding 33 gives 33; one holding -1, a text or no
// version gives nothing.
std::optional<std::int64_t> part_asset_version(const json::Value& part) {
    const json::Value* v = json_out::member(part, "asset_version");
    if (v == nullptr || !v->is_integer()) return std::nullopt;
    const auto value = v->as_i64();
    if (!value || *value < 0) return std::nullopt;
    return value;
}

// The record names the folder wherever the next run starts from.
std::filesystem::path absolute_path(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If the absolute path can't be found, the path is recorded as given. Normalising works on the
    // text alone: "a/../b" becomes "b" without looking at symbolic links.
    return error ? path : absolute.lexically_normal();
}

}  // namespace

std::string utc_time_text(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // Splits the time into whole days and a remainder: 1714554187 seconds are 19844 days and 32587
    // seconds, which gives 2024-05-01 and 09:03:07.
    auto seconds = floor<std::chrono::seconds>(time);
    // Clamped before the split, so date and clock both come from the epoch.
    if (seconds.time_since_epoch().count() < 0) seconds = sys_seconds{};
    const auto days = floor<std::chrono::days>(seconds);
    const year_month_day date{days};
    // The days were rounded down, so the remainder is from 0 to below 24 hours and the hour stays
    // within two digits.
    const hh_mm_ss clock{seconds - days};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count());
}

// Entries without a usable version are passed over, not counted as 0. With shared at 34, levels at
// 31 and 33 and a car lacking a version, the answer is 31.
std::int64_t oldest_asset_version(const json::Object& record) {
    std::optional<std::int64_t> oldest;
    const auto consider = [&](const json::Value& part) {
        if (auto v = part_asset_version(part)) oldest = oldest ? std::min(*oldest, *v) : *v;
    };
    if (const json::Value* shared = record.find("shared")) consider(*shared);
    for (std::string_view key : {"levels", "cars"}) {
        const json::Value* parts = record.find(key);
        if (parts == nullptr || parts->as_object() == nullptr) continue;
        for (const auto& member : *parts->as_object()) consider(member.value);
    }
    return oldest.value_or(asset_version);
}

// One usable entry per kind is enough, whatever its age; how old the parts are is left to
// oldest_asset_version.
bool has_every_kind_of_part(const json::Object& record) {
    const auto holds_part = [&](std::string_view key) {
        const json::Value* parts = record.find(key);
        return parts != nullptr && parts->as_object() != nullptr &&
               std::any_of(parts->as_object()->begin(), parts->as_object()->end(),
                           [](const json::Member& m) { return part_asset_version(m.value).has_value(); });
    };
    const json::Value* shared = record.find("shared");
    return shared != nullptr && part_asset_version(*shared).has_value() && holds_part("levels") && holds_part("cars");
}

json::Value merged_record(const json::Value& old, const ConvertSettings& settings, const RunSummary& summary,
                          const std::string& time) {
    // Starting from a copy lets keys this function doesn't know survive the merge.
    json::Object record = old.as_object() != nullptr ? *old.as_object() : json::Object{};
    record.set("format", file_format);
    record.set("asset_version", asset_version);
    record.set("converter", converter_version);
    // Replaced as a whole, so nothing of the previous run's summary lingers.
    record.set("last_run", json::Object{
                               {"cars", string_array(summary.cars)},
                               {"converted_at", time},
                               {"errors", summary.errors},
                               {"game_dir", text::path_text(absolute_path(settings.game_dir))},
                               {"levels", string_array(summary.levels)},
                               {"seconds", json_out::number(tenths(summary.seconds))},
                               {"settings", json::Object{{"scale", json_out::number(settings.scale)},
                                                         {"start_car", settings.start_car},
                                                         {"unlit", settings.unlit},
                                                         {"uv_inset", settings.uv_inset}}},
                               {"warnings", summary.warnings},
                           });
    // Otherwise an earlier shared entry stays: if it says 33 and this run's shared steps failed,
    // it still says 33 and holds the oldest version down to 33.
    if (summary.shared_complete) record.set("shared", part_version(time));
    merge_parts(record, "levels", summary.levels, time);
    merge_parts(record, "cars", summary.cars, time);
    // Must come after the three merges above, since it judges the record as it will be written.
    if (has_every_kind_of_part(record)) {
        record.set("oldest_asset_version", oldest_asset_version(record));
    } else {
        // The copied record may carry the key from an earlier run, so leaving it unset would not
        // be enough.
        record.erase("oldest_asset_version");
    }
    return record;
}

}  // namespace dravon_converter::version

namespace dravon_converter {

tavik::Status Converter::write_version(const ConvertSettings& settings, const RunSummary& summary,
                                       const Reporter& reporter) {
    namespace json = tavik::json;
    using version::asset_version;
    using version::merged_record;
    using version::utc_time_text;
    const auto path = settings.assets_dir / "convert.json";
    // A missing or damaged old record is replaced by a fresh one.
    auto old = json::read_file(path);
    const json::Value record = merged_record(old ? *old : json::Value(json::Object{}), settings, summary,
                                             utc_time_text(std::chrono::system_clock::now()));
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(settings.assets_dir, ec);
    if (ec) return tavik::Error(ec.message()).context("can not create " + text::path_text(settings.assets_dir));
    if (auto written = json_out::write_file(path, record, reporter); !written) return written;
    // Reported only once the write has succeeded.
    reporter.file_written(path);
    // The key's presence tells whether every kind of part is there. Its number can be read without
    // a check, because merged_record either sets it from a 64-bit integer or erases it.
    const json::Value* oldest = record.as_object()->find("oldest_asset_version");
    reporter.info(oldest != nullptr
                      ? fmt::format("  asset version {} (oldest part {})", asset_version, *oldest->as_i64())
                      : fmt::format("  asset version {} (shared files, levels or cars not converted yet - the game "
                                    "will convert again)",
                                    asset_version));
    return {};
}

}  // namespace dravon_converter
