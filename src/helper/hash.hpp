#pragma once
// Content hashes and ids: XXH3-128 as fixed hex text, FNV-1a, UUID v4 and v5.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavik::hash {

// XXH3-128 with seed 0, as 32 lower-case hex digits, high 64 bits first.
std::string xxh3_128_hex(std::span<const std::uint8_t> bytes);
std::string xxh3_128_hex(std::string_view bytes);

// XXH3-128 of bytes fed in pieces: the same digest as hashing their
// concatenation, without building it.
class Xxh3Stream {
public:
    Xxh3Stream();
    ~Xxh3Stream();
    Xxh3Stream(const Xxh3Stream&) = delete;
    Xxh3Stream& operator=(const Xxh3Stream&) = delete;

    void update(std::span<const std::uint8_t> bytes);
    // The digest of everything fed so far, in the form of `xxh3_128_hex`.
    std::string hex() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

std::uint32_t fnv1a_32(std::string_view bytes);
std::uint64_t fnv1a_64(std::string_view bytes);

}  // namespace tavik::hash

namespace tavik {

// A 128-bit UUID; text form is the canonical lower-case 8-4-4-4-12.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    static Uuid nil() { return {}; }
    // Random (version 4), from a generator each thread seeds once from the
    // system's random source: ids must be unique, not secret.
    static Uuid v4();
    // Name-based (SHA-1) UUID of `name` in the namespace `ns`.
    static Uuid v5(const Uuid& ns, std::string_view name);
    static std::optional<Uuid> parse(std::string_view text);
    // The DNS namespace of RFC 4122.
    static Uuid namespace_dns();

    std::string to_string() const;
    bool is_nil() const;
    friend bool operator==(const Uuid&, const Uuid&) = default;
    friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

}  // namespace tavik
