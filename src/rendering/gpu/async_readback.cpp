// Read mappings of the device: a fence set at the request marks the GPU work
// the bytes depend on; a poll asks the fence without waiting and maps the range
// once it has passed.

#include "rendering/gpu/async_readback.hpp"

#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "rendering/gpu/device.hpp"

namespace tavik::gpu {

namespace {

constexpr std::string_view log_target = "tavik::rendering::gpu";

GLsync as_sync(void* fence) { return static_cast<GLsync>(fence); }

}  // namespace

// Registers the request and returns at once, never calling the callback itself: a later poll() or
// unmap() does. A buffer has at most one mapping, keyed by its id. An entry with a fence is
// pending; one with data and no fence is mapped.
void Device::map_read_async(BufferHandle handle, std::uint64_t offset, std::uint64_t size, MapCallback callback) {
    const Buffer& b = buffer(handle);
    Mapping mapping;
    mapping.offset = offset;
    mapping.size = size;
    mapping.callback = std::move(callback);
    const char* refusal = nullptr;
    // Testing the offset first keeps the subtraction from wrapping, and offset + size, which could
    // overflow, is never formed. In a 256-byte buffer at offset 192, a size of 64 passes and 65 is
    // refused.
    if (!has_flag(b.desc.usage, BufferUsage::MapRead)) refusal = "it is not a map-read buffer";
    else if (size == 0 || offset > b.desc.size || size > b.desc.size - offset) refusal = "the range is outside it";
    else if (mappings_.contains(handle.id)) refusal = "a mapping of it is already asked for or held";
    if (refusal != nullptr) {
        // Answered by the next poll, as a request the GPU turned down would be.
        log_error(log_target, "gpu: read mapping of {} bytes at {} of buffer '{}' refused: {}", size, offset,
                  b.desc.label, refusal);
        refused_maps_.push_back(std::move(mapping.callback));
        return;
    }
    // The fence covers only commands issued before it, so the copy that fills the buffer must come
    // before this request.
    mapping.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The fence must reach the GPU, or it is never signalled.
    glFlush();
    mappings_.emplace(handle.id, std::move(mapping));
}

void Device::poll() {
    std::vector<std::pair<MapCallback, MapResult>> answered;
    // The list is emptied before any callback runs, so a request refused inside a callback is
    // answered by the next poll.
    for (MapCallback& refused : std::exchange(refused_maps_, {})) answered.emplace_back(std::move(refused), MapResult::Failed);
    for (auto it = mappings_.begin(); it != mappings_.end();) {
        Mapping& m = it->second;
        if (m.fence == nullptr) {  // mapped already, waiting for unmap
            ++it;
            continue;
        }
        GLint status = GL_UNSIGNALED;
        glGetSynciv(as_sync(m.fence), GL_SYNC_STATUS, 1, nullptr, &status);
        if (status != GL_SIGNALED) {
            ++it;
            continue;
        }
        glDeleteSync(as_sync(m.fence));
        // Null marks the fence as spent: later polls skip the entry and drop_mapping() does not
        // delete the fence again.
        m.fence = nullptr;
        const Buffer& b = buffers_.at(it->first);
        void* data = glMapNamedBufferRange(b.name, static_cast<GLintptr>(m.offset), static_cast<GLsizeiptr>(m.size),
                                           GL_MAP_READ_BIT);
        if (data == nullptr) {
            log_error(log_target, "gpu: the driver could not map buffer '{}' for reading", b.desc.label);
            answered.emplace_back(std::move(m.callback), MapResult::Failed);
            // The callback has been moved out already, and with the entry gone the buffer can be
            // asked for again.
            it = mappings_.erase(it);
            continue;
        }
        m.data = static_cast<const std::byte*>(data);
        // The entry stays after its callback is taken, holding the mapped pointer until unmap().
        answered.emplace_back(std::exchange(m.callback, nullptr), MapResult::Mapped);
        ++it;
    }
    // After the walk: a callback may ask for or end mappings itself.
    for (auto& [callback, result] : answered) callback(result);
}

// Empty while the request is still pending. The span points into driver memory and is valid only
// until the mapping ends.
std::span<const std::byte> Device::mapped_range(BufferHandle handle) const {
    auto found = mappings_.find(handle.id);
    if (found == mappings_.end() || found->second.data == nullptr) return {};
    return {found->second.data, static_cast<std::size_t>(found->second.size)};
}

void Device::unmap(BufferHandle handle) {
    auto found = mappings_.find(handle.id);
    if (found == mappings_.end()) return;
    // Only a pending request is cancelled; a mapped one has had its answer. The callback is taken
    // out before the entry is erased and called afterwards, so it may request a new mapping of the
    // same buffer.
    MapCallback cancelled = found->second.data == nullptr ? std::move(found->second.callback) : MapCallback{};
    drop_mapping(handle.id);
    if (cancelled) cancelled(MapResult::Failed);
}

// Ends a mapping in either state without telling its callback. For a mapped one the buffer must
// still be in buffers_, since its name is looked up there.
void Device::drop_mapping(std::uint32_t buffer_id) {
    auto found = mappings_.find(buffer_id);
    if (found == mappings_.end()) return;
    Mapping& m = found->second;
    if (m.fence != nullptr) glDeleteSync(as_sync(m.fence));
    if (m.data != nullptr) glUnmapNamedBuffer(buffers_.at(buffer_id).name);
    mappings_.erase(found);
}

bool Device::refuse_while_mapped(BufferHandle destination, const char* what) const {
    // A pending request counts too, as a write now could change the bytes it is waiting for. True
    // tells the caller to leave the write out.
    if (!mappings_.contains(destination.id)) return false;
    log_error(log_target, "gpu: {} into buffer '{}' refused: a mapping of it is asked for or held", what,
              buffer(destination).desc.label);
    return true;
}

}  // namespace tavik::gpu
