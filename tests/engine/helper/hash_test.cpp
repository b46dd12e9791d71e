/*
 * Pins digests and name-based ids to known constants and checks the streamed hash against the
 * one-shot one. Random ids have no constant to compare with, so their tests look at the fixed
 * bits, at distinctness and at the round trip through text.
 */
#include "helper/hash.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace tavik {
namespace {

TEST(Hash, Xxh3ReferenceValues) {
    // Reference digests of the XXH3-128 algorithm with seed 0.
    EXPECT_EQ(hash::xxh3_128_hex(""), "99aa06d3014798d86001c324468d497f");
    // 128 bits are 32 hex digits.
    EXPECT_EQ(hash::xxh3_128_hex("a").size(), 32u);
    EXPECT_NE(hash::xxh3_128_hex("a"), hash::xxh3_128_hex("b"));
}

TEST(Hash, FnvReferenceValues) {
    // With no byte to mix in, FNV-1a returns its offset basis unchanged.
    EXPECT_EQ(hash::fnv1a_32(""), 0x811c9dc5u);
    EXPECT_EQ(hash::fnv1a_32("a"), 0xe40c292cu);
    EXPECT_EQ(hash::fnv1a_64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(hash::fnv1a_64("a"), 0xaf63dc4c8601ec8cull);
}

TEST(Uuid, V5IsStableAndMatchesTheStandardExample) {
    // RFC 4122 v5 of "www.example.com" in the DNS namespace.
    EXPECT_EQ(Uuid::v5(Uuid::namespace_dns(), "www.example.com").to_string(),
              "2ed6657d-e927-568b-95e1-2665a8aea6a2");
}

// Pieces fed to the stream hash as their concatenation does, however cut.
TEST(Xxh3Stream, PiecesHashAsTheirConcatenation) {
    std::vector<std::uint8_t> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{240}, std::size_t{999}}) {
        hash::Xxh3Stream stream;
        stream.update(std::span(bytes).first(cut));
        // An empty update between the pieces must leave the state as it was.
        stream.update({});
        stream.update(std::span(bytes).subspan(cut));
        EXPECT_EQ(stream.hex(), hash::xxh3_128_hex(std::span<const std::uint8_t>(bytes))) << cut;
    }
    EXPECT_EQ(hash::Xxh3Stream().hex(), hash::xxh3_128_hex(std::string_view()));
}

// Random ids carry the version and variant bits, and threads draw different ones.
TEST(Uuid, V4IdsAreVersionFourAndDistinctAcrossThreads) {
    std::set<Uuid> seen;
    for (int i = 0; i < 10000; ++i) {
        const Uuid u = Uuid::v4();
        // The high half of byte 6 holds the version, and the top two bits of byte 8 are binary 10.
        EXPECT_EQ(u.bytes[6] >> 4, 4);
        EXPECT_EQ(u.bytes[8] >> 6, 2);
        seen.insert(u);
    }
    std::vector<Uuid> other;
    // Joined at once, so other is complete before it is read. Generators seeded alike in both
    // threads would repeat the same ids here.
    std::thread([&other] {
        for (int i = 0; i < 10000; ++i) other.push_back(Uuid::v4());
    }).join();
    seen.insert(other.begin(), other.end());
    EXPECT_EQ(seen.size(), 20000u);
}

TEST(Uuid, V4ParseRoundTrip) {
    Uuid a = Uuid::v4();
    EXPECT_NE(a, Uuid::v4());
    // Index 14 starts the third group: 8 digits, a hyphen, 4 digits and a hyphen come before it.
    EXPECT_EQ(a.to_string()[14], '4');
    auto parsed = Uuid::parse(a.to_string());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, a);
    EXPECT_FALSE(Uuid::parse("not-a-uuid"));
    // A valid id with one character too many: parse must judge the whole text, not accept a good
    // beginning.
    EXPECT_FALSE(Uuid::parse("2ed6657d-e927-568b-95e1-2665a8aea6a2x"));
    EXPECT_TRUE(Uuid::nil().is_nil());
}

}  // namespace
}  // namespace tavik
