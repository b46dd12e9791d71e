/*
 * Turns the text of convert.json into a ConvertInfo and logs how its version compares with the one
 * the game reads. The folder gives a path, the path a text and the text a record; an unreadable
 * file or a text without a top-level JSON object ends in nullopt. Inside that object nothing is
 * fatal: a missing or mistyped member leaves its field empty, so callers must expect a record with
 * blanks.
 */
#include "setup/convert_info.hpp"

#include <filesystem>

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/value.hpp"
#include "setup/trusted_file.hpp"

namespace tavik_quil::assets {

namespace json = tavik::json;

namespace {

// A missing key and a value of another type both give an empty text, so callers can not tell the
// two apart.
std::string text_of(const json::Object& object, std::string_view key) {
    const json::Value* value = object.find(key);
    const std::string* text = value != nullptr ? value->as_string() : nullptr;
    return text != nullptr ? *text : std::string();
}

// Copies the bytes unchanged into a string. The error of a failed read is dropped, so callers
// learn just that there is no text.
std::optional<std::string> read_text(const std::string& path) {
    tavik::Result<std::vector<std::uint8_t>> bytes = setup::read_trusted_file(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

std::string ConvertInfo::version_text() const {
    return oldest_asset_version ? std::to_string(*oldest_asset_version) : std::string("?");
}

std::optional<ConvertInfo> parse_convert_info(std::string_view text) {
    tavik::Result<json::Value> document = json::parse(text);
    if (!document || document->as_object() == nullptr) return std::nullopt;
    const json::Object& record = *document->as_object();
    ConvertInfo info;
    // A version written as text, such as "34", is no integer and leaves the field unset, which
    // up_to_date() counts as out of date.
    if (const json::Value* version = record.find("oldest_asset_version"); version != nullptr && version->is_integer())
        info.oldest_asset_version = version->as_u64();
    info.converter = text_of(record, "converter");
    // When last_run is absent or no object, the date, the folder and the start car stay empty, yet
    // the lists below are still filled.
    if (const json::Value* last_run = record.find("last_run"); last_run != nullptr && last_run->as_object() != nullptr) {
        info.converted_at = text_of(*last_run->as_object(), "converted_at");
        info.game_dir = text_of(*last_run->as_object(), "game_dir");
        if (const json::Value* settings = last_run->as_object()->find("settings");
            settings != nullptr && settings->as_object() != nullptr) {
            info.start_car = text_of(*settings->as_object(), "start_car");
        }
    }
    // The pairs point at info's own vectors, so the loop fills the result directly. Just the keys
    // are taken: {"levels": {"garden1": {}}} gives levels = ["garden1"].
    for (const auto& [key, names] : {std::pair{"levels", &info.levels}, std::pair{"cars", &info.cars}}) {
        const json::Value* parts = record.find(key);
        if (parts == nullptr || parts->as_object() == nullptr) continue;
        for (const json::Member& part : *parts->as_object()) names->push_back(part.key);
    }
    return info;
}

std::string convert_info_path(std::string_view assets_folder) {
    // Without this case the format below would give "/convert.json", a path at the root of the
    // file system.
    if (assets_folder.empty()) return std::string(convert_info_file);
    return fmt::format("{}/{}", assets_folder, convert_info_file);
}

std::optional<ConvertInfo> read_convert_info(std::string_view assets_folder) {
    const std::optional<std::string> text = read_text(convert_info_path(assets_folder));
    if (!text) return std::nullopt;
    return parse_convert_info(*text);
}

void check_converted_version(std::string_view assets_folder) {
    const std::optional<ConvertInfo> info = read_convert_info(assets_folder);
    if (!info) {
        tavik::log_warning(log_target, "assets: no {} - converted before the asset version existed, re-convert",
                           convert_info_path(assets_folder));
    } else if (info->up_to_date()) {
        tavik::log_info(log_target, "assets: version {} (converter {}, {})", info->version_text(), info->converter,
                        info->converted_at);
    } else {
        // Reached with a version below 34 and also with none, which version_text() shows as "?".
        tavik::log_warning(log_target, "assets: version {} (converter {}, {}) - this code expects {} - re-convert",
                           info->version_text(), info->converter, info->converted_at, game_asset_version);
    }
}

}  // namespace tavik_quil::assets
