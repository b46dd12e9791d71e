#include "helper/json/parse.hpp"

#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "helper/json/cursor.hpp"

namespace tavik::json {
namespace {

// nlohmann's SAX events carry no position, so the text is fed through an
// iterator that shares its read pointer with the parse: at each event the last
// byte read is the end of the token just seen (for a number, one byte after).
struct Tracker {
    const char* begin;
    const char* read;
    const char* end;

    // Line counting advances lazily and monotonically over the text.
    std::size_t counted = 0;
    std::uint32_t line = 1;
    std::size_t line_start = 0;

    Position at(std::size_t index) {
        if (index < counted) {
            counted = 0;
            line = 1;
            line_start = 0;
        }
        while (counted < index) {
            const void* nl = std::memchr(begin + counted, '\n', index - counted);
            if (nl == nullptr) {
                counted = index;
                break;
            }
            std::size_t offset = static_cast<const char*>(nl) - begin;
            ++line;
            line_start = offset + 1;
            counted = offset + 1;
        }
        return Position{line, static_cast<std::uint32_t>(index - line_start + 1)};
    }

    std::size_t consumed() const { return static_cast<std::size_t>(read - begin); }

    // The last byte read: a bracket, a key's closing quote, a literal's last letter.
    Position last() {
        std::size_t n = consumed();
        if (n == 0) return Position{1, 0};
        return at(n - 1);
    }

    // A number is only known to end once the byte after it was read.
    std::size_t number_last_byte() const {
        std::size_t n = consumed();
        if (n >= 2) {
            switch (begin[n - 1]) {
                case ' ': case '\t': case '\n': case '\r': case ',': case ']': case '}':
                    return n - 2;
                default: break;
            }
        }
        return n - 1;
    }
    Position number_end() { return at(number_last_byte()); }
    // A number that the text ends in, with no byte after it: digits may have been cut off.
    bool number_at_end() const { return read == end && begin != end && !is_delimiter(end[-1]); }
    static bool is_delimiter(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ']' || c == '}';
    }
    // "-0" is read as an integer 0; like every JSON reader that keeps the sign, it is -0.0.
    bool negative_zero() const {
        std::size_t last_byte = number_last_byte();
        return last_byte >= 1 && begin[last_byte - 1] == '-';
    }
};

struct TrackedIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char** at;

    reference operator*() const { return **at; }
    TrackedIterator& operator++() {
        ++*at;
        return *this;
    }
    TrackedIterator operator++(int) {
        TrackedIterator before = *this;
        ++*at;
        return before;
    }
    friend bool operator==(const TrackedIterator& a, const TrackedIterator& b) { return *a.at == *b.at; }
};

// Strips nlohmann's "[json.exception.parse_error.101] parse error at line 1, column 2: "
// prefix: the position is given in our own form.
std::string nlohmann_message(const std::string& what) {
    std::string_view text = what;
    if (auto bracket = text.find("] "); bracket != std::string_view::npos) text.remove_prefix(bracket + 2);
    if (text.starts_with("parse error")) {
        if (auto colon = text.find(": "); colon != std::string_view::npos) text.remove_prefix(colon + 2);
    }
    return std::string(text);
}

class Builder {
public:
    using number_integer_t = std::int64_t;
    using number_unsigned_t = std::uint64_t;
    using number_float_t = double;
    using string_t = std::string;
    using binary_t = nlohmann::json::binary_t;

    // `prefix`: the tree is wanted as far as it gets (parse_prefix), so a
    // number inside a container that the text ends in, which may have lost
    // digits, is left out. A whole text never ends there: its parse fails anyway.
    Builder(Tracker& tracker, ParseOptions options, bool prefix = false)
        : tracker_(tracker), options_(options), prefix_(prefix) {}

    bool null() { return add(Value(), tracker_.last()) != nullptr; }
    bool boolean(bool b) { return add(Value(b), tracker_.last()) != nullptr; }
    bool number_integer(std::int64_t i) {
        if (cut_number()) return true;
        Value number = i == 0 && tracker_.negative_zero() ? Value(-0.0) : Value(i);
        return add(std::move(number), tracker_.number_end()) != nullptr;
    }
    bool number_unsigned(std::uint64_t u) {
        if (cut_number()) return true;
        return add(Value(u), tracker_.number_end()) != nullptr;
    }
    bool number_float(double d, const std::string&) {
        if (cut_number()) return true;
        return add(Value(d), tracker_.number_end()) != nullptr;
    }
    bool string(std::string& s) { return add(Value(std::move(s)), tracker_.last()) != nullptr; }
    bool binary(binary_t&) { return false; }  // never produced by JSON text

    bool start_object(std::size_t) { return open(Value(Object{})); }
    bool start_array(std::size_t) { return open(Value(Array{})); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& key) {
        Frame& frame = frames_.back();
        Position position = tracker_.last();
        if (options_.duplicate_keys == DuplicateKeys::Reject && frame.seen_before(key)) {
            error_ = with_location(fmt::format("duplicate field `{}`", key), path(false), position);
            return false;
        }
        frame.key = std::move(key);
        frame.key_position = position;
        frame.key_pending = true;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        Position position = tracker_.last();
        if (root_done_) {
            error_ = with_location("trailing characters", "", position);
        } else {
            error_ = with_location(nlohmann_message(ex.what()), path(true), position);
        }
        return false;
    }

    // The tree as far as it was built, and how many containers are open in it; see parse_prefix.
    Value take_prefix() { return std::move(root_); }
    std::size_t open_containers() const { return frames_.size(); }

    Result<Value> finish(bool parsed) {
        if (!parsed || !error_.empty()) {
            if (error_.empty()) error_ = with_location("syntax error", "", tracker_.last());
            return Error(error_);
        }
        return std::move(root_);
    }

private:
    struct Frame {
        Value* value;
        std::string key;
        Position key_position;
        bool key_pending = false;
        // Large objects switch from a linear scan to a set of their keys.
        std::unique_ptr<std::unordered_set<std::string>> keys;

        bool seen_before(const std::string& candidate) {
            const Object& object = *value->as_object();
            if (keys) return !keys->insert(candidate).second;
            for (const Member& m : object) {
                if (m.key == candidate) return true;
            }
            if (object.size() >= 16) {
                keys = std::make_unique<std::unordered_set<std::string>>();
                for (const Member& m : object) keys->insert(m.key);
                keys->insert(candidate);
            }
            return false;
        }
    };

    Value* add(Value value, Position position) {
        value.set_position(position);
        if (frames_.empty()) {
            root_ = std::move(value);
            root_done_ = root_.as_array() == nullptr && root_.as_object() == nullptr;
            return &root_;
        }
        Frame& frame = frames_.back();
        if (Array* array = frame.value->as_array()) {
            array->push_back(std::move(value));
            return &array->back();
        }
        frame.key_pending = false;
        return &frame.value->as_object()->append(std::move(frame.key), std::move(value), frame.key_position);
    }

    bool open(Value container) {
        Position position = tracker_.last();
        if (frames_.size() >= max_depth) {
            error_ = with_location("recursion limit exceeded", path(true), position);
            return false;
        }
        Value* placed = add(std::move(container), position);
        frames_.push_back(Frame{placed, {}, {}, false, nullptr});
        return true;
    }

    bool close() {
        frames_.pop_back();
        if (frames_.empty()) root_done_ = true;
        return true;
    }

    // The key path of the containers open now; `inner` adds the innermost pending key.
    std::string path(bool inner) const {
        std::string text;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& frame = frames_[i];
            bool innermost = i + 1 == frames_.size();
            if (const Array* array = frame.value->as_array()) {
                if (!innermost) text += fmt::format("[{}]", array->size() - 1);
            } else if (!innermost || (inner && frame.key_pending)) {
                const std::string& key = innermost ? frame.key : frame.value->as_object()->members().back().key;
                if (!text.empty()) text += '.';
                text += key;
            }
        }
        return text;
    }

    bool cut_number() const { return prefix_ && !frames_.empty() && tracker_.number_at_end(); }

    Tracker& tracker_;
    ParseOptions options_;
    bool prefix_ = false;
    std::vector<Frame> frames_;
    Value root_;
    bool root_done_ = false;
    std::string error_;
};

}  // namespace

Result<Value> parse(std::string_view text, ParseOptions options) {
    Tracker tracker{text.data(), text.data(), text.data() + text.size()};
    const char* end = tracker.end;
    Builder builder(tracker, options);
    bool parsed = nlohmann::json::sax_parse(TrackedIterator{&tracker.read}, TrackedIterator{&end}, &builder,
                                            nlohmann::json::input_format_t::json, true, false);
    return builder.finish(parsed);
}

Prefix parse_prefix(std::string_view text, ParseOptions options) {
    Tracker tracker{text.data(), text.data(), text.data() + text.size()};
    const char* end = tracker.end;
    Builder builder(tracker, options, true);
    bool parsed = nlohmann::json::sax_parse(TrackedIterator{&tracker.read}, TrackedIterator{&end}, &builder,
                                            nlohmann::json::input_format_t::json, true, false);
    Result<Value> whole = builder.finish(parsed);
    if (whole.ok()) return {std::move(*whole), 0, std::nullopt};
    const std::size_t open = builder.open_containers();
    return {builder.take_prefix(), open, whole.error()};
}

}  // namespace tavik::json
