#pragma once
// The log sink: every message of the engine and the game ends here. It keeps
// the newest 10,000 records in memory and prints each message: coloured by
// level where standard output is a terminal; elsewhere (a log file, a pipe) a
// warning or error line begins with its level's word instead. Debug detail
// reaches the console only when asked for; the buffer keeps every record.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace tavik {

enum class LogLevel : std::uint8_t {
    Plain = 0,    // printed like Info
    Info = 1,
    Warning = 2,  // yellow
    Success = 3,  // green: "{} loaded"
    Error = 4,    // red
    Debug = 5,    // bright blue
};

struct LogRecord {
    std::string message;
    std::chrono::system_clock::time_point time;
    int utc_offset_seconds = 0;  // of the local time at `time`
    bool foreign = false;        // came from code outside the engine and the game
    LogLevel level = LogLevel::Info;
};

namespace console_log {

inline constexpr std::size_t buffer_limit = 10'000;

void log(const std::string& message, LogLevel level, bool foreign);
// foreign is true unless the target's first five bytes are "tavik".
void log_with_target(const std::string& message, LogLevel level, std::string_view target);
bool is_foreign_target(std::string_view target);
// Keeps the record in the buffer without printing it (the fatal path prints to stderr).
void record(const std::string& message, LogLevel level, bool foreign);

// A copy of the in-memory buffer, oldest first.
std::vector<LogRecord> snapshot();
// Turns the console print off or on (tests that log thousands of lines).
void set_console_enabled(bool enabled);
bool console_enabled();
// Whether debug detail (level 5) is printed too; off at start.
void set_debug_shown(bool shown);
bool debug_shown();
// Colour codes or level words: colour at start only where standard output is a terminal.
void set_colour(bool colour);
// The console line of a message: the message alone, coloured, or with its level's word.
std::string console_line(const std::string& message, LogLevel level, bool colour);

}  // namespace console_log

// Formatting front ends: log_info("tavik::state", "scene: {} loaded", name).
template <typename... Args>
void log_at(LogLevel level, std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    console_log::log_with_target(fmt::format(format, std::forward<Args>(args)...), level, target);
}
template <typename... Args>
void log_info(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    log_at(LogLevel::Info, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
void log_warning(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    log_at(LogLevel::Warning, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
void log_success(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    log_at(LogLevel::Success, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
void log_error(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    log_at(LogLevel::Error, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
void log_debug(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    log_at(LogLevel::Debug, target, format, std::forward<Args>(args)...);
}

}  // namespace tavik
