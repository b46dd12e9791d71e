/*
 * Appends each message to one process-wide buffer behind a mutex, then writes it to standard
 * output as a single line if the atomic switches allow it. Storing comes before the switches are
 * checked, so a message hidden from the console still appears in a snapshot. The switches are
 * independent of the buffer's lock, so changing one never waits for a thread that is storing a
 * record.
 */
#include "helper/console_log.hpp"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>

#include <unistd.h>

namespace tavik::console_log {
namespace {

struct LogBuffer {
    std::mutex mutex;
    std::deque<LogRecord> records;
};

// Built on first use, which the language makes thread-safe, so a message logged during another
// source file's static initialisation finds a ready buffer.
LogBuffer& buffer() {
    static LogBuffer instance;
    return instance;
}

std::atomic<bool> console_on{true};
std::atomic<bool> debug_on{false};
std::atomic<bool> colour_on{isatty(STDOUT_FILENO) == 1};

// Asked for each record's own time, so records on either side of a daylight-saving change keep
// different offsets; UTC+1 gives 3600.
int local_utc_offset(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff);
}

const char* colour_of(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "\x1b[33m";
        case LogLevel::Success: return "\x1b[32m";
        case LogLevel::Error: return "\x1b[31m";
        case LogLevel::Debug: return "\x1b[94m";
        default: return nullptr;
    }
}

const char* word_of(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}

}  // namespace

bool is_foreign_target(std::string_view target) {
    return target.size() < 5 || target.substr(0, 5) != "tavik";
}

void record(const std::string& message, LogLevel level, bool foreign) {
    const auto now = std::chrono::system_clock::now();
    LogBuffer& b = buffer();
    std::lock_guard lock(b.mutex);
    b.records.push_back(LogRecord{message, now, local_utc_offset(now), foreign, level});
    // One push is followed by at most one pop, which is enough to hold the limit: record 10,001
    // drops the first.
    if (b.records.size() > buffer_limit) b.records.pop_front();
}

void log(const std::string& message, LogLevel level, bool foreign) {
    record(message, level, foreign);
    if (!console_on.load()) return;
    if (level == LogLevel::Debug && !debug_on.load()) return;
    // One write per line so that lines of two threads never interleave inside a line.
    const std::string line = console_line(message, level, colour_on.load());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void log_with_target(const std::string& message, LogLevel level, std::string_view target) {
    log(message, level, is_foreign_target(target));
}

std::vector<LogRecord> snapshot() {
    LogBuffer& b = buffer();
    std::lock_guard lock(b.mutex);
    return {b.records.begin(), b.records.end()};
}

std::string console_line(const std::string& message, LogLevel level, bool colour) {
    if (!colour) return word_of(level) + message + "\n";
    // Plain and Info have no colour code; the null falls through to the bare message.
    if (const char* code = colour_of(level)) return std::string(code) + message + "\x1b[0m\n";
    return message + "\n";
}

void set_debug_shown(bool shown) { debug_on.store(shown); }
bool debug_shown() { return debug_on.load(); }
void set_colour(bool colour) { colour_on.store(colour); }

void set_console_enabled(bool enabled) { console_on.store(enabled); }
bool console_enabled() { return console_on.load(); }

}  // namespace tavik::console_log
