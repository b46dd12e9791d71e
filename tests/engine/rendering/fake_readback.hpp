#pragma once
// A stand-in for the GPU's read-back side: it records copies and query
// resolves, and answers a mapping request at the poll the test chooses, with
// the contents the test gives.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "rendering/gpu/async_readback.hpp"

namespace tavik::testing_support {

// Records copies and answers mappings when the test says so.
class FakeReadback final : public gpu::ReadbackCommands {
public:
    void copy_buffer_to_buffer(gpu::BufferHandle, std::uint64_t, gpu::BufferHandle destination, std::uint64_t,
                               std::uint64_t size) override {
        if (mapping_asked_or_held(destination)) ++copies_into_mapped;
        copies.push_back({destination, size});
    }
    void resolve_query_set(gpu::QuerySetHandle, std::uint32_t first, std::uint32_t count,
                           gpu::BufferHandle destination, std::uint64_t) override {
        if (mapping_asked_or_held(destination)) ++copies_into_mapped;
        resolves.push_back({first, count});
    }
    bool mapping_asked_or_held(gpu::BufferHandle buffer) const {
        if (buffer == mapped_buffer) return true;
        for (const Request& r : requests)
            if (r.buffer == buffer) return true;
        return false;
    }
    void map_read_async(gpu::BufferHandle buffer, std::uint64_t, std::uint64_t size, gpu::MapCallback callback) override {
        requests.push_back({buffer, size, std::move(callback)});
    }
    void poll() override {
        ++polls;
        if (!answer || requests.empty()) return;
        Request request = std::move(requests.front());
        requests.pop_front();
        if (*answer == gpu::MapResult::Mapped) mapped_buffer = request.buffer;
        request.callback(*std::exchange(answer, std::nullopt));
    }
    std::span<const std::byte> mapped_range(gpu::BufferHandle buffer) const override {
        if (buffer != mapped_buffer) return {};
        return std::as_bytes(std::span(contents));
    }
    void unmap(gpu::BufferHandle buffer) override {
        if (buffer == mapped_buffer) mapped_buffer = {};
        ++unmaps;
    }

    struct Copy {
        gpu::BufferHandle destination;
        std::uint64_t size;
    };
    struct Request {
        gpu::BufferHandle buffer;
        std::uint64_t size;
        gpu::MapCallback callback;
    };
    std::vector<Copy> copies;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resolves;
    std::deque<Request> requests;
    std::optional<gpu::MapResult> answer;  // what the next poll answers, once
    std::vector<std::uint64_t> contents;   // the bytes a mapping shows
    gpu::BufferHandle mapped_buffer;
    int copies_into_mapped = 0;  // what the real device refuses
    int polls = 0;
    int unmaps = 0;
};

}  // namespace tavik::testing_support
