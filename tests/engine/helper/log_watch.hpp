#pragma once
// Watches the log sink from a point on: a marker record is kept (not printed)
// when the watch starts, and the records after it are the ones logged since,
// even when the in-memory buffer has wrapped.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "helper/console_log.hpp"

namespace tavik::testing_support {

class LogWatch {
public:
    LogWatch() : marker_("log watch " + std::to_string(next_id()++)) {
        console_log::record(marker_, LogLevel::Debug, false);
    }

    std::vector<LogRecord> since() const {
        const auto records = console_log::snapshot();
        std::size_t start = 0;
        for (std::size_t i = records.size(); i-- > 0;)
            if (records[i].message == marker_) {
                start = i + 1;
                break;
            }
        return {records.begin() + std::ptrdiff_t(start), records.end()};
    }
    // Whether a record of this level holding `text` was logged since the start.
    bool saw(LogLevel level, std::string_view text) const {
        for (const auto& r : since())
            if (r.level == level && r.message.find(text) != std::string::npos) return true;
        return false;
    }

private:
    static std::atomic<int>& next_id() {
        static std::atomic<int> id{0};
        return id;
    }
    std::string marker_;
};

}  // namespace tavik::testing_support
