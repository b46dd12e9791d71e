/*
 * Hashes bytes with XXH3-128, in one call or through a stream, and with FNV-1a, and makes, parses
 * and prints UUIDs. Both XXH3 routes format the digest in the same way, so their results can be
 * compared as text. Random ids come from a generator owned by the calling thread and need no lock;
 * name-based ids and the text forms go through libuuid.
 */
#include "helper/hash.hpp"

#include <uuid/uuid.h>
// The state's layout, so a stream holds it by value.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <cstring>
#include <random>

#include <fmt/format.h>

namespace tavik::hash {

std::string xxh3_128_hex(std::span<const std::uint8_t> bytes) {
    const XXH128_hash_t h = XXH3_128bits(bytes.data(), bytes.size());
    // Each half is padded to 16 digits; without the zeros a small half would shorten the text and
    // blur where the halves meet.
    return fmt::format("{:016x}{:016x}", h.high64, h.low64);
}

std::string xxh3_128_hex(std::string_view bytes) {
    return xxh3_128_hex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

struct Xxh3Stream::State {
    XXH3_state_t xxh;
};

// The reset prepares the state for seed 0 and has to come before the first update.
Xxh3Stream::Xxh3Stream() : state_(std::make_unique<State>()) { XXH3_128bits_reset(&state_->xxh); }

// Defined where State is complete, since unique_ptr needs the full type to delete it.
Xxh3Stream::~Xxh3Stream() = default;

void Xxh3Stream::update(std::span<const std::uint8_t> bytes) {
    // An empty span may carry a null pointer, and adding no bytes leaves the digest as it is.
    if (!bytes.empty()) XXH3_128bits_update(&state_->xxh, bytes.data(), bytes.size());
}

std::string Xxh3Stream::hex() const {
    const XXH128_hash_t h = XXH3_128bits_digest(&state_->xxh);
    return fmt::format("{:016x}{:016x}", h.high64, h.low64);
}

std::uint32_t fnv1a_32(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    // The bytes are read as unsigned: a negative char would be sign-extended and flip the upper
    // bits of h.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::uint64_t fnv1a_64(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace tavik::hash

namespace tavik {

Uuid Uuid::v4() {
    // libuuid makes system calls for every id; a load makes many ids.
    thread_local std::mt19937_64 generator = [] {
        std::random_device source;
        std::seed_seq seed{source(), source(), source(), source(), source(), source(), source(), source()};
        return std::mt19937_64(seed);
    }();
    Uuid u;
    const std::uint64_t halves[2] = {generator(), generator()};
    std::memcpy(u.bytes.data(), halves, sizeof halves);
    // Keeps the low four bits and sets the high four: 0xAB becomes 0x4B.
    u.bytes[6] = static_cast<std::uint8_t>((u.bytes[6] & 0x0F) | 0x40);  // version 4
    u.bytes[8] = static_cast<std::uint8_t>((u.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return u;
}

Uuid Uuid::v5(const Uuid& ns, std::string_view name) {
    Uuid u;
    uuid_generate_sha1(u.bytes.data(), ns.bytes.data(), name.data(), name.size());
    return u;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    // The length check keeps the copy within the buffer, which exists because uuid_parse needs a
    // terminated string and a view may have no terminator.
    if (text.size() != 36) return std::nullopt;
    char buffer[37];
    text.copy(buffer, 36);
    buffer[36] = '\0';
    Uuid u;
    if (uuid_parse(buffer, u.bytes.data()) != 0) return std::nullopt;
    return u;
}

// Dereferences without a check, so it is only for constant, well-formed text.
static Uuid from_text(const char* text) { return *Uuid::parse(text); }
Uuid Uuid::namespace_dns() { return from_text("6ba7b810-9dad-11d1-80b4-00c04fd430c8"); }

std::string Uuid::to_string() const {
    char buffer[37];
    uuid_unparse_lower(bytes.data(), buffer);
    return buffer;
}

bool Uuid::is_nil() const { return uuid_is_null(bytes.data()) != 0; }

}  // namespace tavik
