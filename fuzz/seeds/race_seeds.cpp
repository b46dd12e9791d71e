// Seeds of the game's track readers: generated rings as the converter writes
// their texts, glb headers whole, short and lying about their chunk, and start
// grids with and without their clockwork slots.

#include "game/race/glb_bytes.hpp"
#include "game/race/grid_texts.hpp"
#include "game/race/track_builders.hpp"
#include "seeds/seed_makers.hpp"

namespace tavik::fuzz {

namespace {

std::vector<std::uint8_t> joined(const tavik_quil::testing::TrackTexts& texts) {
    std::string all;
    // The order of the five texts is part of the seed's form, as nothing in the joined bytes names
    // them.
    for (const json::Value* text : {&texts.zones, &texts.path, &texts.signs, &texts.ai_nodes, &texts.throws}) {
        // A zero byte goes between texts, not before the first. JSON does not allow a raw one
        // inside a text, so the split is unambiguous.
        if (!all.empty()) all.push_back('\0');
        all += tavik_quil::testing::text_of(*text);
    }
    return text_bytes(all);
}

}  // namespace

Seeds track_json_seeds() {
    using namespace tavik_quil::testing;
    RingSpec small;
    small.nodes = 8;
    small.zones = 2;
    // The copy keeps the two zones of the small ring; only the node count and the fork change.
    RingSpec fork = small;
    fork.nodes = 12;
    fork.fork_at = 4;
    TrackTexts signed_track = ring_texts(small);
    signed_track.signs = json::Array{json::Object{{"order", 0}, {"sign", 3}, {"id", 0}, {"center", vec({0, 0, 0})},
                                                  {"axes", json::Array{vec({1, 0, 0}), vec({0, 1, 0}), vec({0, 0, 1})}},
                                                  {"half_size", vec({2, 2, 2})}}};
    // Valid JSON with another list's records, so the throws reader meets the wrong shape.
    signed_track.throws = signed_track.zones;
    // The last seed passes its length, 2 + 1 + 2 = 5, because a plain literal would end at the
    // zero byte after "[]".
    return {joined(ring_texts(small)), joined(ring_texts(fork)), joined(signed_track),
            text_bytes(std::string("[]\0{}", 5))};
}

Seeds glb_probe_seeds() {
    using namespace tavik_quil::testing;
    GlbSpec lying;
    lying.claimed_length = 0xFFFFFFFFu;
    GlbSpec binary;
    binary.chunk_type = 0x004E4942;
    std::vector<std::uint8_t> short_file = glb_bytes();
    // A glb begins with a 12-byte header and an 8-byte chunk header, so 19 bytes end one short of
    // the 20 needed.
    short_file.resize(19);
    return {glb_bytes(), glb_bytes(lying), glb_bytes(binary), short_file};
}

Seeds grid_seeds() {
    using tavik_quil::testing::grid_text;
    // The third text has slots of two and four numbers, and 1e39, which no float can hold.
    return {text_bytes(grid_text(-90.0, {{5, 0, -6}, {3.8f, 0, -4}, {2.6f, 0, -6}})),
            text_bytes(grid_text(0.0, {{0, 0, 0}}, {{1, 0, 1}, {2, 0, 2}})),
            text_bytes(R"({"yaw": 1e300, "slots": [[1, 2], [1e39, 0, 0], [0, 0, 0, 7]]})"),
            text_bytes(R"({"slots": "none"})")};
}

}  // namespace tavik::fuzz
