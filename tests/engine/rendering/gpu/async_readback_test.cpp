/*
 * Tests of asynchronous buffer mapping: a copy fills a readback buffer, a map request registers a
 * callback, polling the device delivers the answer, and the mapped bytes are then compared. The
 * fixture holds the source data, the readback buffer and the latest answer, which the callbacks
 * write by reference. A test must clear that answer before it makes a second request, because
 * polling stops as soon as it holds a value.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>

#include "gpu_fixture.hpp"
#include "engine/helper/log_watch.hpp"

namespace tavik::gpu {
namespace {

using testing::GpuFixture;
using testing_support::LogWatch;

// Copies at most 16 bytes over zeros, so a shorter span leaves the tail at zero: the 8 bytes
// mapped in the first test give {8, 9, 0, 0}.
std::array<std::uint32_t, 4> words(std::span<const std::byte> bytes) {
    std::array<std::uint32_t, 4> out{};
    std::memcpy(out.data(), bytes.data(), std::min(bytes.size(), sizeof out));
    return out;
}

class AsyncReadback : public GpuFixture {
protected:
    // The base SetUp has to run first, since it creates the device used here.
    void SetUp() override {
        GpuFixture::SetUp();
        const std::array<std::uint32_t, 4> values{7, 8, 9, 10};
        source = device->create_buffer({"source", 16, BufferUsage::Storage | BufferUsage::CopySrc},
                                       std::as_bytes(std::span(values)));
        readback = device->create_buffer({"readback", 16, BufferUsage::MapRead | BufferUsage::CopyDst});
    }

    // Polls until the callback answered; the GPU finishes a copy this small within a few polls.
    std::optional<MapResult> poll_until_answered() {
        // The bound keeps a request that is never answered from hanging the test; the result is
        // then empty and compares unequal to Mapped.
        for (int i = 0; i < 10'000 && !answer; ++i) device->poll();
        return answer;
    }

    BufferHandle source;
    BufferHandle readback;
    std::optional<MapResult> answer;
};

TEST_F(AsyncReadback, ACopiedRangeIsMappedThroughPollsAndUnmappedForTheNextCopy) {
    device->copy_buffer_to_buffer(source, 0, readback, 0, 16);
    // Bytes 4 to 11 hold the second and third words of 7, 8, 9, 10, so the view must start at the
    // requested offset to yield 8 and 9.
    device->map_read_async(readback, 4, 8, [&](MapResult r) { answer = r; });
    EXPECT_TRUE(device->mapped_range(readback).empty()) << "nothing is mapped before a poll answered";
    ASSERT_EQ(poll_until_answered(), MapResult::Mapped);
    const std::span<const std::byte> mapped = device->mapped_range(readback);
    ASSERT_EQ(mapped.size(), 8u);
    EXPECT_EQ(words(mapped)[0], 8u);
    EXPECT_EQ(words(mapped)[1], 9u);

    device->unmap(readback);
    EXPECT_TRUE(device->mapped_range(readback).empty());
    // Unmapped, the buffer takes copies again and can be mapped anew.
    const std::array<std::uint32_t, 4> next{1, 2, 3, 4};
    device->write_buffer(source, 0, std::as_bytes(std::span(next)));
    device->copy_buffer_to_buffer(source, 0, readback, 0, 16);
    // Without this reset the helper would return the first request's answer without polling.
    answer.reset();
    device->map_read_async(readback, 0, 16, [&](MapResult r) { answer = r; });
    ASSERT_EQ(poll_until_answered(), MapResult::Mapped);
    EXPECT_EQ(words(device->mapped_range(readback)), next);
    device->unmap(readback);
}

TEST_F(AsyncReadback, ACopyIntoABufferWhoseMappingIsAskedForOrHeldIsRefusedAndLogged) {
    device->copy_buffer_to_buffer(source, 0, readback, 0, 16);
    device->map_read_async(readback, 0, 16, [&](MapResult r) { answer = r; });
    const std::array<std::uint32_t, 4> other{5, 5, 5, 5};
    const BufferHandle other_source = device->create_buffer({"other", 16, BufferUsage::CopySrc},
                                                            std::as_bytes(std::span(other)));
    {
        LogWatch log;
        // No poll has run since the request, so this copy meets a mapping that is still pending;
        // the one further down meets a mapping that is held.
        device->copy_buffer_to_buffer(other_source, 0, readback, 0, 16);
        EXPECT_TRUE(log.saw(LogLevel::Error, "refused"));
    }
    ASSERT_EQ(poll_until_answered(), MapResult::Mapped);
    {
        LogWatch log;
        device->copy_buffer_to_buffer(other_source, 0, readback, 0, 16);
        EXPECT_TRUE(log.saw(LogLevel::Error, "refused"));
    }
    // Had either refused copy gone through, the words would read 5.
    EXPECT_EQ(words(device->mapped_range(readback)), (std::array<std::uint32_t, 4>{7, 8, 9, 10}));
    device->unmap(readback);
}

// Requests the buffer cannot take fail through their callback at the next poll.
TEST_F(AsyncReadback, RequestsABufferCannotTakeFailAtTheNextPoll) {
    struct Case {
        const char* name;
        bool map_read;
        std::uint64_t offset;
        std::uint64_t size;
    };
    // The second range ends at 8 + 16 = 24 in a 16-byte buffer; the third starts at 32, so its
    // small size does not help it.
    for (const Case& c : {Case{"not map-read", false, 0, 16}, Case{"past the end", true, 8, 16},
                          Case{"offset past the end", true, 32, 4}, Case{"empty", true, 0, 0}}) {
        SCOPED_TRACE(c.name);
        const BufferHandle target = device->create_buffer(
            {"target", 16, c.map_read ? BufferUsage::MapRead | BufferUsage::CopyDst : BufferUsage::CopyDst});
        // The callback writes here by reference, so the variable has to outlive the poll below.
        std::optional<MapResult> result;
        LogWatch log;
        device->map_read_async(target, c.offset, c.size, [&](MapResult r) { result = r; });
        EXPECT_TRUE(log.saw(LogLevel::Error, "refused"));
        EXPECT_FALSE(result) << "answered inside a poll, not inside the request";
        device->poll();
        EXPECT_EQ(result, MapResult::Failed);
        EXPECT_TRUE(device->mapped_range(target).empty());
        device->destroy(target);
    }
}

TEST_F(AsyncReadback, UnmapCancelsAPendingRequestAndDestroyEndsAMapping) {
    device->map_read_async(readback, 0, 16, [&](MapResult r) { answer = r; });
    device->unmap(readback);
    // Unmap itself delivers the failure, before any poll.
    EXPECT_EQ(answer, MapResult::Failed);
    device->poll();  // the cancelled request is not answered a second time
    EXPECT_EQ(answer, MapResult::Failed);

    answer.reset();
    device->map_read_async(readback, 0, 16, [&](MapResult r) { answer = r; });
    ASSERT_EQ(poll_until_answered(), MapResult::Mapped);
    device->destroy(readback);  // a held mapping goes with its buffer
    const BufferHandle next = device->create_buffer({"next", 16, BufferUsage::MapRead | BufferUsage::CopyDst});
    answer.reset();
    device->map_read_async(next, 0, 16, [&](MapResult r) { answer = r; });
    EXPECT_EQ(poll_until_answered(), MapResult::Mapped);
    device->unmap(next);
}

}  // namespace
}  // namespace tavik::gpu
