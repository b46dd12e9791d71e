#pragma once
// Reading GPU results back without ever waiting for the GPU, in the model of
// the APIs the renderer is written for: ask for a read mapping of a buffer,
// poll the device without blocking (the request's callback runs inside the poll
// once the GPU work recorded before the request has finished), read the mapped
// bytes, then unmap. While a mapping is asked for or held the buffer takes no
// copies: such a copy is refused and logged.
//
// The read-back bookkeeping of the renderer (the GPU timer and the visibility
// read-back) records and maps through ReadbackCommands only, so that its state
// machines can be driven by a fake in tests; the Device is the real one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "rendering/gpu/handles.hpp"

namespace tavik::gpu {

enum class MapResult : std::uint8_t { Mapped = 1, Failed = 2 };
using MapCallback = std::function<void(MapResult)>;

class ReadbackCommands {
public:
    virtual ~ReadbackCommands() = default;

    virtual void copy_buffer_to_buffer(BufferHandle source, std::uint64_t source_offset, BufferHandle destination,
                                       std::uint64_t destination_offset, std::uint64_t size) = 0;
    // Writes the timestamps (u64 nanoseconds each) into the buffer once the GPU has them.
    virtual void resolve_query_set(QuerySetHandle set, std::uint32_t first, std::uint32_t count,
                                   BufferHandle destination, std::uint64_t destination_offset) = 0;
    // Asks for bytes [offset, offset + size) of a map-read buffer. The callback
    // runs exactly once, inside a later poll() (or unmap(), which cancels a
    // request with Failed); a request the buffer cannot take fails that way too.
    virtual void map_read_async(BufferHandle buffer, std::uint64_t offset, std::uint64_t size,
                                MapCallback callback) = 0;
    // Runs the callbacks of the requests whose GPU work has finished; never waits.
    virtual void poll() = 0;
    // The mapped bytes of a buffer whose callback reported Mapped; empty otherwise.
    virtual std::span<const std::byte> mapped_range(BufferHandle buffer) const = 0;
    // Ends a mapping, or cancels a request that has not been answered yet.
    virtual void unmap(BufferHandle buffer) = 0;
};

}  // namespace tavik::gpu
