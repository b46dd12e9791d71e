#pragma once
// A check over every key of a stored record: the record's own default object
// with one key left out reads as its key table says (the value given, or the
// missing-field error naming the key), and with one key given a value of the
// wrong kind it fails.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "helper/json/codec.hpp"
#include "helper/json/write.hpp"

namespace tavik::testing_support {

// The value a key left out of a present object reads as, written compactly;
// "default" is the value of the record the check starts from.
using LeftOut = std::map<std::string, std::string>;

inline std::string compact_json(const json::Value& value) { return *json::to_text(value, {.pretty = false}); }

template <typename R>
void check_record_keys(const R& record, const LeftOut& left_out) {
    const json::Value whole = json::to_value(record);
    for (const auto& member : whole.as_object()->members()) {
        const std::string& key = member.key;
        json::Value without = whole;
        without.as_object()->erase(key);
        auto read = json::read<R>(without);
        const auto expected = left_out.find(key);
        if (expected == left_out.end()) {
            ASSERT_FALSE(read.ok()) << key;
            EXPECT_EQ(read.error().message(), "missing field `" + key + "`");
        } else {
            ASSERT_TRUE(read.ok()) << key << ": " << read.error().message();
            const std::string value = compact_json(*json::to_value(*read).as_object()->find(key));
            EXPECT_EQ(value, expected->second == "default" ? compact_json(member.value) : expected->second) << key;
        }
        json::Value wrong = whole;
        wrong.as_object()->set(key, member.value.is_number() ? json::Value("text") : json::Value(12.5));
        EXPECT_FALSE(json::read<R>(wrong).ok()) << key;
    }
}

// Every key of the record may be left out and keeps the record's value.
inline LeftOut every_key_of(const json::Value& whole) {
    LeftOut all;
    for (const auto& member : whole.as_object()->members()) all[member.key] = "default";
    return all;
}

}  // namespace tavik::testing_support
