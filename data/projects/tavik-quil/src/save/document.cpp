#include "save/document.hpp"

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "helper/user_storage.hpp"
#include "save/merge.hpp"

namespace tavik_quil::save {
using tavik::log_info;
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

// Where the document of `app_name` is (or would be).
std::optional<std::filesystem::path> document_path(std::string_view app_name) {
    const auto folder = user_storage::user_data_folder(app_name);
    if (!folder) return std::nullopt;
    return *folder / (user_storage::sanitize_name(document_name) + ".json");
}

// The fields of a damaged document that still read, each on its own; of the
// track maps, the tracks that read. `fields` names what was kept.
struct Salvage {
    SaveData save;
    std::vector<std::string> fields;
};

bool reads_alone(const std::string& key, const json::Value& value) {
    json::Object alone;
    alone.append(key, value);
    return read_value(json::Value(std::move(alone))).ok();
}

// The entries of a map field that read, each alone.
json::Value readable_entries(const std::string& key, const json::Object& map) {
    json::Object kept;
    for (const json::Member& entry : map) {
        json::Object one;
        one.append(entry.key, entry.value);
        if (reads_alone(key, json::Value(std::move(one)))) kept.append(entry.key, entry.value);
    }
    return json::Value(std::move(kept));
}

bool is_field(std::string_view key) {
    for (const auto& field : record_form(static_cast<const SaveData*>(nullptr)).fields()) {
        if (field.key() == key) return true;
    }
    return false;
}

// `open` (json::Prefix) tells which containers a cut left open: an open
// record may lack what its defaults then fill in wrongly, so it counts as
// unread; of an open track map, the tracks before the cut still count.
Salvage salvage(const json::Value& damaged, std::size_t open) {
    Salvage out;
    json::Value kept;
    if (const json::Object* object = damaged.as_object()) {
        json::Object fields;
        const std::vector<json::Member>& members = object->members();
        for (std::size_t i = 0; i < members.size(); ++i) {
            const json::Member& member = members[i];
            const bool cut = open >= 2 && i + 1 == members.size();
            // Unknown keys are skipped, a repeated field is refused: the first stands.
            if (!is_field(member.key) || fields.contains(member.key)) continue;
            const json::Object* map = member.value.as_object();
            const bool track_map = (member.key == "tracks" || member.key == "trial_times") && map != nullptr;
            json::Value value = member.value;
            if (cut || !reads_alone(member.key, value)) {
                if (!track_map) continue;
                json::Object whole;
                const std::vector<json::Member>& entries = map->members();
                for (std::size_t k = 0; k < entries.size(); ++k) {
                    const bool entry_cut = cut && open >= 3 && k + 1 == entries.size();
                    const json::Array* times = entries[k].value.as_array();
                    if (!entry_cut) {
                        whole.append(entries[k].key, entries[k].value);
                    } else if (times != nullptr) {
                        // A best-times list keeps the times before the cut.
                        const std::size_t count = open >= 4 && !times->empty() ? times->size() - 1 : times->size();
                        whole.append(entries[k].key, json::Value(json::Array(times->begin(), times->begin() +
                                                                             static_cast<std::ptrdiff_t>(count))));
                    }
                }
                value = readable_entries(member.key, whole);
                if (value.as_object()->size() == 0) continue;
            }
            fields.append(member.key, std::move(value));
            out.fields.push_back(member.key);
        }
        kept = json::Value(std::move(fields));
    } else if (const json::Array* array = damaged.as_array()) {
        // The fields in order: the elements that read, up to the first that does not.
        json::Array elements;
        const auto& form = record_form(static_cast<const SaveData*>(nullptr)).fields();
        const std::size_t whole = open >= 2 && !array->empty() ? array->size() - 1 : array->size();
        for (std::size_t i = 0; i < whole && i < form.size(); ++i) {
            elements.push_back((*array)[i]);
            if (!read_value(json::Value(elements)).ok()) {
                elements.pop_back();
                break;
            }
            out.fields.emplace_back(form[i].key());
        }
        kept = json::Value(std::move(elements));
    } else {
        return out;
    }
    if (auto save = read_value(kept)) {
        out.save = std::move(*save);
    } else {
        out.fields.clear();
    }
    return out;
}

// The menu's message box and the HUD take some 36 characters a line: a path
// is broken after a '/', a longer piece where it must (never inside a character).
constexpr std::size_t notice_width = 36;

std::vector<std::string> wrapped(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    while (!text.empty()) {
        std::size_t piece = text.find_first_of("/ ");
        piece = piece == std::string_view::npos ? text.size() : piece + 1;
        if (line.size() + piece > notice_width && !line.empty()) lines.push_back(std::exchange(line, {}));
        while (piece > notice_width) {
            std::size_t cut = notice_width;
            while (cut > 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
            lines.emplace_back(text.substr(0, cut));
            text.remove_prefix(cut);
            piece -= cut;
        }
        line += text.substr(0, piece);
        text.remove_prefix(piece);
    }
    if (!line.empty()) lines.push_back(line);
    for (std::string& each : lines) {
        while (each.ends_with(' ')) each.pop_back();
    }
    return lines;
}

std::vector<std::string> notice(std::vector<std::string> lines, std::optional<std::filesystem::path> path) {
    if (path) {
        for (std::string& line : wrapped(path->generic_string())) lines.push_back(std::move(line));
    }
    return lines;
}

// `aside`: where the damaged file went; `in_place`: where it stays, unreplaced.
std::vector<std::string> damaged_notice(bool salvaged, std::optional<std::filesystem::path> aside,
                                        std::optional<std::filesystem::path> in_place) {
    std::vector<std::string> lines{"SAVE DAMAGED",
                                   salvaged ? "Kept what could still be read." : "Nothing in it could be read.",
                                   };
    if (aside) {
        lines.emplace_back("The old save is kept as");
        return notice(std::move(lines), aside);
    }
    lines.emplace_back("It could not be moved aside,");
    lines.emplace_back("so nothing is saved this time:");
    return notice(std::move(lines), in_place);
}

std::vector<std::string> not_written_notice(std::string_view app_name) {
    std::optional<std::filesystem::path> folder = user_storage::user_data_folder(app_name);
    if (!folder) return {"SAVE NOT WRITTEN", "There is no folder for the save:", "progress is not kept."};
    return notice({"SAVE NOT WRITTEN", "The save can not be written, so", "progress is not kept. Its folder:"},
                  folder);
}

}  // namespace

tavik::Result<SaveData> read_document(std::string_view text) {
    auto value = json::parse(text, document_parse);
    if (!value) return value.error();
    return read_value(*value);
}

tavik::Result<std::string> write_document(const SaveData& save) { return json::to_text(document_value(save)); }

SaveData load(std::string_view app_name) {
    auto text = user_storage::load_text(app_name, document_name);
    if (text && !text->has_value()) {
        SaveData fresh;
        fresh.base_ = std::make_shared<const SaveData>();
        fresh.loaded_ = true;
        return fresh;
    }
    std::optional<tavik::Error> fault;
    Salvage salvaged;
    if (!text) {
        fault = text.error();
    } else if (json::Prefix read = json::parse_prefix(**text, document_parse); read.error) {
        fault = *read.error;
        salvaged = salvage(read.value, read.open);
    } else if (auto save = read_value(read.value)) {
        save->loaded_ = true;
        save->base_ = std::make_shared<const SaveData>(*save);
        return std::move(*save);
    } else {
        fault = save.error();
        salvaged = salvage(read.value, 0);
    }
    SaveData& save = salvaged.save;
    if (salvaged.fields.empty()) {
        log_warning(log_target, "save: {} - starting fresh", fault->to_string());
    } else {
        log_warning(log_target, "save: {} - kept what could be read: {}", fault->to_string(),
                    fmt::join(salvaged.fields, ", "));
    }
    // Kept for the player (or a later version) to recover: the next store would replace it.
    auto aside = user_storage::set_aside(app_name, document_name);
    if (!aside) {
        log_warning(log_target, "save: the unreadable save stays in place, so none is stored ({})",
                    aside.error().to_string());
        save.notice_ = damaged_notice(!salvaged.fields.empty(), std::nullopt, document_path(app_name));
        return std::move(save);
    }
    log_warning(log_target, "save: the unreadable save is kept as {}", aside->string());
    save.loaded_ = true;
    save.base_ = std::make_shared<const SaveData>();
    // What could be read is in the save's place at once, not only after the next change.
    if (!salvaged.fields.empty()) store(save, app_name);
    save.notice_ = damaged_notice(!salvaged.fields.empty(), *aside, std::nullopt);
    return std::move(save);
}

void store(const SaveData& save, std::string_view app_name) {
    if (!save.loaded()) {
        // Once: a damaged save that stays in place has told the player already.
        std::string reason = fmt::format("not stored, the save of '{}' has not been read", app_name);
        if (save.store_failure_ != reason) log_warning(log_target, "save: {}", reason);
        save.store_failure_ = std::move(reason);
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
        // A read-only folder fails every change alike: the player hears of it once
        // for a run of failures, the log once for each reason.
        std::string reason = status.error().to_string();
        if (!save.store_failure_) save.notice_ = not_written_notice(app_name);
        if (save.store_failure_ != reason) log_warning(log_target, "save: {}", reason);
        save.store_failure_ = std::move(reason);
        return;
    }
    if (std::exchange(save.store_failure_, std::nullopt)) log_info(log_target, "save: stored again");
    // The choices as this record holds them now are the ones it has stored.
    SaveData stored = save;
    stored.base_.reset();
    save.base_ = std::make_shared<const SaveData>(std::move(stored));
}

}  // namespace tavik_quil::save
