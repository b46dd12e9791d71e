#pragma once
// convert.json documents as the converter leaves them, with the parts a test
// varies: the oldest asset version (any JSON value, or none), the last run and
// the converted level entries and cars.

#include <optional>
#include <string>
#include <vector>

#include "helper/json/value.hpp"
#include "helper/json/write.hpp"

namespace tavik_quil::testing {

struct ConvertRecord {
    std::optional<tavik::json::Value> oldest_asset_version = tavik::json::Value(34);
    bool last_run = true;
    std::string game_dir = "/games/dravon";
    std::vector<std::string> levels = {"garden1", "garden1/reversed", "toy1"};
    std::string start_car;  // the last run's start car setting; empty: none recorded
    std::vector<std::string> cars;  // the converted car folders
};

// The 12-byte header of a binary glTF file that holds nothing else: as whole a
// model as the start-up check asks for.
inline std::string empty_glb() { return std::string("glTF\x02\0\0\0\x0c\0\0\0", 12); }

inline std::string convert_record(const ConvertRecord& record) {
    namespace json = tavik::json;
    json::Object document{{"format", 1}, {"asset_version", 34}, {"converter", "0.1.0"}};
    if (record.oldest_asset_version) document.set("oldest_asset_version", *record.oldest_asset_version);
    if (record.last_run)
        document.set("last_run", json::Object{{"converted_at", "2026-12-31T23:59:00Z"}, {"game_dir", record.game_dir},
                                              {"errors", 0}, {"warnings", 0},
                                              {"settings", json::Object{{"start_car", record.start_car}}}});
    json::Object levels;
    for (const std::string& level : record.levels)
        levels.set(level, json::Object{{"asset_version", 34}, {"converter", "0.1.0"}});
    document.set("levels", std::move(levels));
    json::Object cars;
    for (const std::string& car : record.cars) cars.set(car, json::Object{{"asset_version", 34}});
    if (!record.cars.empty()) document.set("cars", std::move(cars));
    document.set("shared", json::Object{{"asset_version", 34}});
    return json::to_text(json::Value(std::move(document))).value();
}

}  // namespace tavik_quil::testing
