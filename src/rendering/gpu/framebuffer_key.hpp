#pragma once
// FramebufferKey: what a framebuffer object attaches (texture ids and layers,
// colour slots in order, then depth), compared and hashed by value so that a
// pass finds its framebuffer without building a text key.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "helper/hash.hpp"

namespace tavik::gpu {

struct FramebufferKey {
    struct Attachment {
        std::uint32_t texture = 0;  // 0: none
        std::uint32_t layer = 0;
        friend bool operator==(const Attachment&, const Attachment&) = default;
    };
    // The colour slots a pass may use, as in the APIs the layer follows.
    static constexpr std::size_t max_colour_attachments = 8;

    std::array<Attachment, max_colour_attachments> colour{};
    std::uint32_t colour_count = 0;
    Attachment depth{};

    friend bool operator==(const FramebufferKey&, const FramebufferKey&) = default;
    // Whether the texture is one of the attachments.
    bool attaches(std::uint32_t texture_id) const {
        if (depth.texture == texture_id) return true;
        for (std::uint32_t i = 0; i < colour_count; ++i)
            if (colour[i].texture == texture_id) return true;
        return false;
    }
};

// Unused slots stay zero and the record has no padding: its bytes are its value.
static_assert(sizeof(FramebufferKey) == sizeof(std::uint32_t) * (2 * FramebufferKey::max_colour_attachments + 3));

struct FramebufferKeyHash {
    std::size_t operator()(const FramebufferKey& key) const noexcept {
        return static_cast<std::size_t>(
            hash::fnv1a_64(std::string_view(reinterpret_cast<const char*>(&key), sizeof key)));
    }
};

}  // namespace tavik::gpu
