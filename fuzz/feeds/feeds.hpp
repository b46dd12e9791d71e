#pragma once
// Every reader of outside data, fed raw bytes the way a hostile file would
// reach it. One table serves the fuzz targets (one target per entry) and the
// regression test, which feeds each file under tests/data/regressions/NAME/
// to the entry NAME. A feed returns the reader's verdict; a broken promise of
// the reader (a sample outside [-1, 1], a written document that reads back
// different) aborts, so the fuzzer reports it like a crash.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "helper/result.hpp"

namespace tavik::fuzz {

using Feed = Status (*)(std::span<const std::uint8_t> bytes);

struct Reader {
    std::string_view name;
    Feed feed;
};

std::span<const Reader> readers();
const Reader* find_reader(std::string_view name);

// Quiets the log's console print (the records stay in memory).
void quiet_log();

// A file of this process's scratch folder holding `bytes`, for the readers that open paths.
std::filesystem::path scratch_file(std::string_view name, std::span<const std::uint8_t> bytes);

// A folder of this process's scratch folder, emptied, for a feed that writes several files.
std::filesystem::path clear_scratch_folder(std::string_view name);

// Ends the process loudly when a reader broke its own promise.
[[noreturn]] void broken_promise(std::string_view what);

}  // namespace tavik::fuzz
