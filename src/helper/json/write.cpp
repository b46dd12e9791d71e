/*
 * Turns a value tree into JSON text, compact or indented, by recursive descent into one output
 * buffer. Each step returns false on failure, which unwinds the recursion at once, while a stack
 * of keys and indexes tells the error message where the bad value sits. Strings are checked as
 * UTF-8 before they are quoted, and non-finite floats or too deep nesting are refused. Number
 * formatting and quoting are free functions that do no such checks themselves.
 */
#include "helper/json/write.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "helper/json/cursor.hpp"
#include "helper/json/parse.hpp"
#include "helper/utf8.hpp"

namespace tavik::json {
namespace {

class Writer {
public:
    explicit Writer(WriteOptions options) : options_(options) {}

    // The depth counts enclosing containers: the root is written at 0, and a container passes its
    // own level, depth + 1, to its contents. Scalars add no level, so only arrays and objects test
    // the limit.
    bool write(const Value& value, std::size_t depth) {
        switch (value.type()) {
            case Type::Null: out_ += "null"; return true;
            case Type::Bool: out_ += *value.as_bool() ? "true" : "false"; return true;
            case Type::Int: append_integer(*value.as_i64()); return true;
            case Type::UInt: append_integer(*value.as_u64()); return true;
            case Type::Float: return write_float(*value.as_f64());
            case Type::String: return write_string(*value.as_string());
            case Type::Array: return write_array(*value.as_array(), depth + 1);
            case Type::Object: return write_object(*value.as_object(), depth + 1);
        }
        return false;
    }

    // Empties the writer's buffer into the result, so it is meant to be called once, after write
    // succeeded.
    std::string take() { return std::move(out_); }
    const std::string& error() const { return error_; }

private:
    template <typename I>
    void append_integer(I i) {
        // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so the conversion
        // can't run out of room.
        char buffer[24];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, i);
        out_.append(buffer, end);
    }

    bool write_float(double d) {
        // JSON has no notation for NaN or infinity, so they must stop here rather than reach the
        // output.
        if (!std::isfinite(d)) {
            return fail(fmt::format("invalid value: floating point `{}`, expected a finite number", number_text(d)));
        }
        out_ += number_text(d);
        return true;
    }

    bool write_string(std::string_view s) {
        for (std::size_t i = 0; i < s.size();) {
            if (static_cast<unsigned char>(s[i]) < 0x80) {
                ++i;
                continue;
            }
            // A length of 0 marks an invalid sequence; otherwise the whole sequence is skipped.
            // The check finishes before anything is appended, since quoting copies bytes from 0x80
            // up unchanged.
            std::size_t n = utf8::sequence_length(s, i);
            if (n == 0) {
                return fail(fmt::format("invalid value: string with a byte 0x{:02x} that is not UTF-8, expected a UTF-8 string",
                                        static_cast<unsigned char>(s[i])));
            }
            i += n;
        }
        append_quoted(out_, s);
        return true;
    }

    bool write_array(const Array& array, std::size_t depth) {
        if (depth > max_depth) return fail("recursion limit exceeded");
        if (array.empty()) {
            out_ += "[]";
            return true;
        }
        out_ += '[';
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (i != 0) out_ += ',';
            newline(depth);
            // Indexes are stored plus one because 0 marks a key: element 0 is pushed as 1.
            path_.push_back(PathPart{{}, i + 1});
            // A failure leaves the path entry in place. That is harmless because fail() has
            // already built the message and the writer is dropped afterwards.
            if (!write(array[i], depth)) return false;
            path_.pop_back();
        }
        newline(depth - 1);
        out_ += ']';
        return true;
    }

    bool write_object(const Object& object, std::size_t depth) {
        if (depth > max_depth) return fail("recursion limit exceeded");
        if (object.empty()) {
            out_ += "{}";
            return true;
        }
        // Sorting pointers leaves the caller's object in its own order and copies no values.
        std::vector<const Member*> members;
        members.reserve(object.size());
        for (const Member& m : object) members.push_back(&m);
        if (options_.sort_keys) {
            // Stability keeps repeated keys in their original order, so the last one still wins
            // when the text is read as a map.
            std::stable_sort(members.begin(), members.end(),
                             [](const Member* a, const Member* b) { return a->key < b->key; });
        }
        out_ += '{';
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i != 0) out_ += ',';
            newline(depth);
            // Pushed before the key is written, so an invalid key is reported under its own path
            // too.
            path_.push_back(PathPart{members[i]->key, 0});
            if (!write_string(members[i]->key)) return false;
            out_ += options_.pretty ? ": " : ":";
            if (!write(members[i]->value, depth)) return false;
            path_.pop_back();
        }
        // The closing brace lines up with the line that opened the object: at depth 1 it gets no
        // indent, while members get two spaces.
        newline(depth - 1);
        out_ += '}';
        return true;
    }

    void newline(std::size_t depth) {
        if (!options_.pretty) return;
        out_ += '\n';
        out_.append(depth * 2, ' ');
    }

    // Joins the path parts: key cars, stored index 3 and key name become cars[2].name. Returning
    // false lets callers fail in one statement.
    bool fail(std::string message) {
        std::string path;
        for (const PathPart& part : path_) {
            if (part.index_plus_one != 0) {
                path += fmt::format("[{}]", part.index_plus_one - 1);
            } else {
                if (!path.empty()) path += '.';
                path += part.key;
            }
        }
        error_ = with_location(message, path, {});
        return false;
    }

    WriteOptions options_;
    std::string out_;
    struct PathPart {
        // Borrowed from the member being written, which outlives the entry because the tree isn't
        // changed during writing.
        std::string_view key;
        std::size_t index_plus_one;  // 0: a key
    };
    std::vector<PathPart> path_;
    std::string error_;
};

}  // namespace

std::string number_text(double value) {
    if (std::isnan(value)) return "NaN";
    // Handled before the suffix step below, which would otherwise turn inf into inf.0.
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The shortest form that reads back to the same double needs at most 24 characters, as in
    // -2.2250738585072014e-308.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, end);
    // Keeps a float recognisable as one: 1200.0 converts to 1200 and gets .0 back, while 1e+300
    // stays as it is.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

void append_quoted(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the c < 0x20 test as
        // control characters.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    // One hex digit per half byte: 0x1f gives 1, then f, after the fixed 00.
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

Result<std::string> to_text(const Value& value, WriteOptions options) {
    Writer writer(options);
    // Text written before a failure is discarded with the writer; the caller gets the error alone.
    if (!writer.write(value, 0)) return Error(writer.error());
    return writer.take();
}

}  // namespace tavik::json
