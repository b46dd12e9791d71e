#include "save/document.hpp"

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "helper/user_storage.hpp"
#include "save/merge.hpp"

namespace tavik_quil::save {
using tavik::log_warning;
namespace json = tavik::json;
namespace user_storage = tavik::user_storage;

namespace {

// Track keys repeat in hand-edited files: a map keeps the last, a record still refuses a repeated field.
constexpr json::ParseOptions document_parse{.duplicate_keys = json::DuplicateKeys::Keep};

// Far beyond what the game writes (names of a few letters, some hundred tracks),
// so only a damaged or hostile file reaches them, and it cannot make every
// start slow or write its bulk back.
constexpr std::size_t text_bytes_max = 1024;
constexpr std::size_t list_entries_max = 4096;

tavik::Status within_bounds(const json::Value& value, std::string_view where) {
    if (const std::string* text = value.as_string(); text && text->size() > text_bytes_max) {
        return tavik::Error(fmt::format("a text in {} is longer than {} bytes", where, text_bytes_max));
    }
    if (const json::Array* list = value.as_array()) {
        if (list->size() > list_entries_max) {
            return tavik::Error(fmt::format("{} holds more than {} entries", where, list_entries_max));
        }
        for (const json::Value& entry : *list) {
            if (auto inner = within_bounds(entry, where); !inner) return inner;
        }
    }
    if (const json::Object* object = value.as_object()) {
        if (object->size() > list_entries_max) {
            return tavik::Error(fmt::format("{} holds more than {} entries", where, list_entries_max));
        }
        for (const json::Member& member : *object) {
            if (member.key.size() > text_bytes_max) {
                return tavik::Error(fmt::format("a key in {} is longer than {} bytes", where, text_bytes_max));
            }
            if (auto inner = within_bounds(member.value, where == "the save" ? member.key : where); !inner) return inner;
        }
    }
    return {};
}

tavik::Result<SaveData> read_value(const json::Value& value) {
    if (auto bounded = within_bounds(value, "the save"); !bounded) return bounded.error();
    return json::read<SaveData>(value);
}

// Whether `record` can be written; warns when it is left out.
bool writable(const Record& record, std::string_view where) {
    if (std::isfinite(record.time)) return true;
    log_warning(log_target, "save: left out the record of '{}' in {}: its time {} is not a finite number", record.name,
                where, json::number_text(record.time));
    return false;
}

// The record as stored: a time the JSON writer refuses would fail this store and every later one.
SaveData writable_copy(const SaveData& save) {
    SaveData copy = save;
    for (auto& entry : copy.tracks) {
        const std::string& track = entry.first;
        TrackRecords& records = entry.second;
        if (records.best_lap && !writable(*records.best_lap, "the best lap of " + track)) records.best_lap.reset();
        std::erase_if(records.best_race,
                      [&](const auto& race) { return !writable(race.second, "the best race of " + track); });
    }
    for (auto& entry : copy.trial_times) {
        const std::string& track = entry.first;
        std::erase_if(entry.second, [&](const Record& time) { return !writable(time, "the best times of " + track); });
    }
    return copy;
}

json::Value document_value(const SaveData& save) { return json::to_value(writable_copy(save)); }

// Whether the document of `app_name` is still in its place.
bool document_present(std::string_view app_name) {
    const auto folder = user_storage::user_data_folder(app_name);
    if (!folder) return false;
    std::error_code error;
    const bool present =
        std::filesystem::exists(*folder / (user_storage::sanitize_name(document_name) + ".json"), error);
    return present || error;
}

}  // namespace

tavik::Result<SaveData> read_document(std::string_view text) {
    auto value = json::parse(text, document_parse);
    if (!value) return value.error();
    return read_value(*value);
}

tavik::Result<std::string> write_document(const SaveData& save) { return json::to_text(document_value(save)); }

SaveData load(std::string_view app_name) {
    SaveData fresh;
    fresh.base_ = std::make_shared<const SaveData>();
    auto stored = user_storage::load_json(app_name, document_name, document_parse);
    if (!stored) {
        // The storage has set the file aside already, unless it could not.
        log_warning(log_target, "save: {} - starting fresh", stored.error().to_string());
        fresh.loaded_ = !document_present(app_name);
        if (!fresh.loaded_) log_warning(log_target, "save: the unreadable save stays in place, so none is stored");
        return fresh;
    }
    if (!stored->has_value()) {
        fresh.loaded_ = true;
        return fresh;
    }
    auto save = read_value(**stored);
    if (save) {
        save->loaded_ = true;
        save->base_ = std::make_shared<const SaveData>(*save);
        return std::move(*save);
    }
    log_warning(log_target, "save: {} - starting fresh", save.error().to_string());
    // Kept for the player (or a later version) to recover: the next store would replace it.
    auto aside = user_storage::set_aside(app_name, document_name);
    if (aside) {
        log_warning(log_target, "save: the unreadable save is kept as {}", aside->string());
        fresh.loaded_ = true;
    } else {
        log_warning(log_target, "save: the unreadable save stays in place, so none is stored ({})",
                    aside.error().to_string());
    }
    return fresh;
}

void store(const SaveData& save, std::string_view app_name) {
    if (!save.loaded()) {
        log_warning(log_target, "save: not stored, the save of '{}' has not been read", app_name);
        return;
    }
    // Another instance may have stored since: its records join ours, and its
    // choices stand where this one made none since.
    const auto merged = [&](const std::optional<json::Value>& on_disk) {
        std::optional<SaveData> theirs;
        if (on_disk) {
            if (auto read = read_value(*on_disk)) theirs = std::move(*read);
        }
        return document_value(theirs ? merge(save.base_.get(), save, *theirs) : save);
    };
    if (auto status = user_storage::update_json(app_name, document_name, merged, document_parse); !status) {
        log_warning(log_target, "save: {}", status.error().to_string());
        return;
    }
    // The choices as this record holds them now are the ones it has stored.
    SaveData stored = save;
    stored.base_.reset();
    save.base_ = std::make_shared<const SaveData>(std::move(stored));
}

}  // namespace tavik_quil::save
