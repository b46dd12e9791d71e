/*
 * Checks the map from ids to slot ranges and the growing GPU buffer that stores the slots. The map
 * cases compare contents built in different ways, and the buffer case uploads lists of several
 * lengths and reads one slot back.
 */
#include "rendering/draw_slots.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "gpu/gpu_fixture.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

TEST(SlotRangeMap, InsertAnswersTheReplacedPairAndEqualityNeedsTheSameIdsAndPairs) {
    SlotRangeMap map;
    EXPECT_EQ(map.insert(7, 0, 2), std::nullopt);
    EXPECT_EQ(map.insert(7, 4, 1), (SlotRangeMap::Range{0, 2}));
    EXPECT_EQ(map.find(7), (SlotRangeMap::Range{4, 1}));
    EXPECT_EQ(map.find(8), std::nullopt);
    map.insert(9, 5, 1);

    // Filled in the opposite order and without the replaced entry, so equality must rest on the
    // final contents.
    SlotRangeMap same;
    same.insert(9, 5, 1);
    same.insert(7, 4, 1);
    EXPECT_TRUE(map.equals(same));
    EXPECT_TRUE(same.equals(map));

    SlotRangeMap other_pair = same;
    other_pair.insert(9, 5, 2);
    EXPECT_FALSE(map.equals(other_pair));
    // Same size and same pairs, but one id differs, so comparing sizes or pairs alone would not be
    // enough.
    SlotRangeMap other_id;
    other_id.insert(7, 4, 1);
    other_id.insert(10, 5, 1);
    EXPECT_FALSE(map.equals(other_id));
    SlotRangeMap fewer;
    fewer.insert(7, 4, 1);
    EXPECT_FALSE(map.equals(fewer));
    EXPECT_FALSE(fewer.equals(map));
}

// The first field holds the slot's own index, so a slot read back shows which position it came
// from.
std::vector<DrawSlot> numbered_slots(std::size_t count) {
    std::vector<DrawSlot> slots(count);
    for (std::size_t i = 0; i < count; ++i) slots[i] = {static_cast<std::uint32_t>(i), 3, 1, 0};
    return slots;
}

TEST_F(GpuFixture, DrawSlotsGrowToPowersOfTwoAndNeverShrink) {
    DrawSlots store(*device);
    EXPECT_EQ(store.capacity(), 1024u);
    EXPECT_EQ(device->buffer_desc(store.buffer()).label, "Draw Slots Buffer");

    EXPECT_FALSE(store.upload(numbered_slots(1024), {})) << "1024 slots fit the first buffer";
    EXPECT_EQ(store.capacity(), 1024u);
    EXPECT_TRUE(store.upload(numbered_slots(1500), {}));
    EXPECT_EQ(store.capacity(), 2048u);
    EXPECT_EQ(device->buffer_desc(store.buffer()).size, 2048u * sizeof(DrawSlot));
    EXPECT_FALSE(store.upload(numbered_slots(10), {}));
    EXPECT_EQ(store.capacity(), 2048u);

    // Slot 9 is the last of the ten just uploaded.
    const auto bytes = device->read_buffer(store.buffer(), 9 * sizeof(DrawSlot), sizeof(DrawSlot));
    DrawSlot written;
    std::memcpy(&written, bytes.data(), sizeof written);
    EXPECT_EQ(written, (DrawSlot{9, 3, 1, 0}));
}

}  // namespace
}  // namespace tavik
