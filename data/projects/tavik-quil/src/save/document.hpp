#pragma once
// The save document "save" of the per-user storage: read once when the game
// starts, written whole (indented JSON, keys in field order) after each change
// the game keeps. Reading never stops the game; a file that cannot be read is
// kept beside the new one as "save.json.broken" rather than overwritten, and
// what it still holds intact is kept.

#include <string>
#include <string_view>

#include "helper/result.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::save {

inline constexpr std::string_view log_target = "tavik_quil::save";
inline constexpr std::string_view document_name = "save";

// The document text to a record: an object (every key optional, unknown keys
// skipped, a repeated key fails; in `tracks` and `trial_times` a repeated track
// keeps its last value) or an array of the values in field order.
tavik::Result<SaveData> read_document(std::string_view text);

// The record as the document's text. A record whose time is not a finite number
// cannot be written: it is left out, with a warning.
tavik::Result<std::string> write_document(const SaveData& save);

// The save of `app_name`: the default record when there is none. On a read
// error, with a warning: each field that still reads on its own (of the track
// maps, each track that reads; of a text cut short, what came before the cut),
// the rest at its default; the unreadable file is set aside, what was kept is
// stored in its place at once, and the record's notice tells the player where
// the old file went. The result may be stored, unless the unreadable file could
// not be set aside.
SaveData load(std::string_view app_name);

// Writes `save` as the document of `app_name`; a failure is logged, the stored
// file stays as it was, and the record's notice tells the player, once for a
// run of failures (until a store succeeds again). A record that did not come
// from load() is not stored.
void store(const SaveData& save, std::string_view app_name);

}  // namespace tavik_quil::save
