#pragma once
// Small named JSON documents (the save file, settings) in a per-user folder:
// APPDATA on Windows, $XDG_DATA_HOME (else ~/.local/share) elsewhere, joined
// with the sanitised application name. $TAVIK_USER_DATA_DIR overrides the base
// folder (tests, portable set-ups).
//
// A save never leaves a torn document: the text goes to "<name>.json.tmp",
// is flushed to disk and then renamed over "<name>.json". When the rename
// fails, the new text stays in the temporary file.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "helper/json/parse.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace tavik::user_storage {

// The application's folder; neither created nor checked.
std::optional<std::filesystem::path> user_data_folder(std::string_view application);

// A safe file name: trimmed; letters and digits (any script), blank, '-', '.'
// and '_' kept, everything else '_'; runs of dots become '_' so that no name
// is "." or ".." or leaves its folder; empty gives "game".
std::string sanitize_name(std::string_view name);

// The document "<name>.json" of the application: nothing when there is no
// user data folder or no such document. A document that exists but cannot be
// read or parsed is an error, not "missing", and is moved aside to
// "<name>.json.broken" (then "-2", "-3", ...) so that the next save does not
// destroy it. `options` choose what the parse accepts (a repeated key, say).
Result<std::optional<json::Value>> load_json(std::string_view application, std::string_view document,
                                             json::ParseOptions options = {});

// The document's text as stored, for a reader that makes what it can of a
// damaged one: nothing when there is no user data folder or no such document;
// an error (the file left in place) when it cannot be read.
Result<std::optional<std::string>> load_text(std::string_view application, std::string_view document);

// Moves the document aside as load_json does with one it cannot parse, for a
// document whose reader refuses its content: gives the path it now has.
Result<std::filesystem::path> set_aside(std::string_view application, std::string_view document);

// Writes the document, creating the folder with its parents; errors name the
// path involved ("no user data folder" without one). The previous document
// stays intact on every failure.
Status save_json(std::string_view application, std::string_view document, const json::Value& value);

// As save_json, with the value that `update` makes of the document stored now
// (none when there is none or it cannot be parsed with `options`). Writers of
// one document take turns from the read to the rename, in any process (an
// exclusive lock on "<name>.json.lock" beside it), so none replaces what
// another wrote in between unseen.
using Update = std::function<json::Value(const std::optional<json::Value>& stored)>;
Status update_json(std::string_view application, std::string_view document, const Update& update,
                   json::ParseOptions options = {});

}  // namespace tavik::user_storage
