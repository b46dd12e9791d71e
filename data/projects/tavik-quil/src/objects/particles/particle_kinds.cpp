/*
 * Serves fixed look-up data for particles and trails. Compact rows, with sprite rectangles in
 * texels, are converted once into a parameter table, and callers get references into it that last
 * as long as the program. The position of a row is its kind number, and the two predicates at the
 * end repeat kind numbers by hand, so rows, their order and those lists have to change together.
 */
#include "objects/particles/particle_kinds.hpp"

namespace tavik_quil::particles {

namespace {

// Turns texels of a 512 by 512 sheet into texture fractions: a left edge of 256 would become 0.5.
constexpr float texel = 1.0f / 512.0f;

// The rows are filled by position, so moving a field here silently shifts the meaning of the
// numbers below.
struct Row {
    float left, top, width, height;
    float size_first, size;
    float grow_base, grow_range;
    float r, g, b;
    std::uint32_t flags;
    float drag, friction, bounce;
    float life, life_range;
    float spin;
    float size_range;
};

// Kinds run from 0 to 32. A new row belongs at the end, because one put in the middle would
// renumber the kinds after it. The first two sizes are equal in every row but kind 20, which has 7
// and then 1.5.
constexpr std::array<Row, kind_count> rows = {{
    {481, 1, 30, 30, 0.012f, 0.012f, 0, 0, 1, 1, 1, 39, 0.02f, 0.1f, 0.5f, 0.5f, 0.05f, 0, 0},
    {481, 1, 30, 30, 0.012f, 0.012f, 0, 0, 1, 1, 1, 33, 0.02f, 0.1f, 0.5f, 0.3f, 0.02f, 0, 0},
    {449, 1, 30, 30, 0.05f, 0.05f, 0, 0, 1, 1, 1, 7, 0.1f, 0.6f, 0.2f, 10, 5, 0, 0},
    {417, 1, 30, 30, 0.1f, 0.1f, 0, 0, 1, 0.2f, 1, 7, 0.01f, 0.7f, 0.8f, 10, 0, 0, 0},
    {385, 1, 30, 30, 0.035f, 0.035f, 0, 0, 0.5f, 0.5f, 0.5f, 6, 0.02f, 0.7f, 0.5f, 1.5f, 0.5f, 0, 0},
    {481, 1, 30, 30, 0.02f, 0.02f, 0, 0, 1, 1, 1, 7, 0.02f, 0.7f, 0.5f, 0.5f, 0.1f, 0, 0},
    {417, 1, 30, 30, 0.04f, 0.04f, 0, 0, 1, 1, 1, 14, 0.02f, 1, 0.5f, 1, 0.3f, 15, 0},
    {449, 33, 30, 30, 0.008f, 0.008f, 0, 0, 0.75f, 0.75f, 1, 35, 0.02f, 0.1f, 0.5f, 0.15f, 0, 0, 0},
    {385, 33, 30, 30, 0.1f, 0.1f, 0, 0, 0.27f, 0.2f, 0.87f, 7, 0.001f, 0.8f, 0.2f, 2, 1, 0, 0},
    {417, 33, 30, 30, 0.035f, 0.035f, 0, 0, 1, 1, 1, 6, 0.001f, 0.4f, 0.2f, 1.5f, 0.5f, 0, 0},
    {1, 1, 126, 126, 0.06f, 0.06f, 0, 0.36f, 0.25f, 0.25f, 0.25f, 29, 0.002f, 0, 0, 0.5f, 0.1f, 6, 0.02f},
    {1, 1, 126, 126, 0.64f, 0.64f, 0.4f, 0.2f, 0.375f, 0.375f, 0.375f, 29, 0.02f, 0, 0, 2.6f, 0, 6, 0},
    {1, 1, 126, 126, 0.04f, 0.04f, 0, 0.36f, 0.25f, 0.25f, 0.25f, 25, 0, 0, 0, 1.5f, 0.1f, 6, 0.02f},
    {449, 33, 30, 30, 0.04f, 0.04f, 0, 0, 0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0.5f, 0, 0, 0},
    {449, 33, 30, 30, 0.04f, 0.04f, 0, 0, 0.5f, 0.5f, 0.5f, 3, 0.02f, 0.1f, 0.5f, 0.5f, 0.5f, 0, 0.08f},
    {385, 65, 30, 30, 0.18f, 0.18f, 0, 0, 1, 1, 1, 7, 0.016f, 0, 0.4f, 1.2f, 0.5f, 0, 0.02f},
    {481, 65, 30, 30, 0.2f, 0.2f, 0, 0, 1, 1, 1, 7, 0.012f, 0, 0.4f, 1.5f, 0.5f, 0, 0.05f},
    {129, 1, 126, 126, 0.12f, 0.12f, 0, 1.28f, 1, 1, 1, 25, 0.015f, 0, 0, 0.5f, 0, 6, 0},
    {129, 1, 126, 126, 0.08f, 0.08f, 0.12f, 0.05f, 1, 1, 1, 25, 0.015f, 0, 0, 0.5f, 0.3f, 32, 0},
    {483, 65, 28, 30, 0.08f, 0.08f, 0.3f, 0, 1, 1, 1, 17, 0, 0, 0, 0.5f, 0, 0, 0},
    {1, 1, 126, 126, 7, 1.5f, 1, 0, 1, 1, 1, 17, 0, 0, 0, 0.5f, 0, 0, 0},
    {385, 33, 30, 30, 0.03f, 0.03f, 0.08f, 0.08f, 0.125f, 0.125f, 0.16f, 19, 0.01f, 0.2f, 0.2f, 0.9f, 0, 0, 0},
    {385, 33, 30, 30, 0.03f, 0.03f, 1.28f, 0.64f, 0.03f, 0.03f, 0.04f, 27, 0.01f, 0.2f, 0.2f, 1, 0, 6, 0},
    {385, 33, 30, 30, 0.03f, 0.03f, 0.08f, 0.08f, 0.25f, 0.25f, 0.31f, 19, 0.005f, 0.2f, 0.2f, 1.3f, 0, 0, 0},
    {385, 33, 30, 30, 0.03f, 0.03f, 0.96f, 0.48f, 0.06f, 0.06f, 0.09f, 27, 0.005f, 0.2f, 0.2f, 1.3f, 0, 6, 0},
    {481, 1, 30, 30, 0.03f, 0.03f, 0, 0, 1, 1, 1, 39, 0.002f, 0, 0.8f, 4, 0.05f, 0, 0},
    {1, 1, 126, 126, 0.06f, 0.06f, 0, 0.36f, 0.25f, 0.25f, 0.25f, 29, 0.002f, 0, 0, 0.5f, 0.1f, 6, 0.02f},
    {1, 1, 126, 126, 0.06f, 0.06f, 0, 0.36f, 0.08f, 0.1f, 0.06f, 29, 0.002f, 0, 0, 0.5f, 0.1f, 6, 0.02f},
    {1, 1, 126, 126, 0.06f, 0.06f, 1.2f, 0.2f, 0.11f, 0.1f, 0.06f, 29, 0.002f, 0, 0, 0.5f, 0.1f, 6, 0.02f},
    {1, 1, 126, 126, 0.06f, 0.06f, 0, 0.36f, 0.25f, 0.25f, 0.25f, 29, 0.002f, 0, 0, 0.5f, 0.1f, 6, 0.02f},
    {1, 1, 126, 126, 0.06f, 0.06f, 0.6f, 0.2f, 0.06f, 0.03f, 0, 29, 0.002f, 0, 0, 0.5f, 0.1f, 6, 0.02f},
    {129, 1, 126, 126, 0.16f, 0.16f, 0.32f, 0, 1, 1, 1, 25, 0, 0, 0, 0.5f, 0, 9, 0.08f},
    {1, 1, 126, 126, 0.2f, 0.2f, 0.5f, 0.3f, 0.1f, 0.1f, 0.1f, 24, 0.004f, 0, 0, 1.8f, 0.5f, 3, 0.1f},
}};

// Only the sprite rectangle is scaled; the other values pass through unchanged. Designated
// initialisers must follow the declaration order of ParticleParams.
constexpr ParticleParams from_row(const Row& row) {
    return ParticleParams{
        .sprite = {row.left * texel, row.top * texel, row.width * texel, row.height * texel},
        .size_first = row.size_first,
        .size = row.size,
        .grow_base = row.grow_base,
        .grow_range = row.grow_range,
        .color = {row.r, row.g, row.b},
        .flags = row.flags,
        .drag = row.drag,
        .friction = row.friction,
        .bounce = row.bounce,
        .life = row.life,
        .life_range = row.life_range,
        .spin = row.spin,
        .size_range = row.size_range,
    };
}

// The loop covers kind_count entries, so a row left out of the list above would not fail to
// compile but give a kind whose values are all zero.
const std::array<ParticleParams, kind_count> table = [] {
    std::array<ParticleParams, kind_count> out{};
    for (std::size_t k = 0; k < kind_count; ++k) out[k] = from_row(rows[k]);
    return out;
}();

// These rectangles do not pass through from_row, so each is scaled in place. The first style uses
// one rectangle twice, while the second has two that lie side by side on the sheet.
const std::array<TrailStyle, trail_style_count> trail_styles = {{
    {{451 * texel, 67 * texel, 26 * texel, 26 * texel},
     {451 * texel, 67 * texel, 26 * texel, 26 * texel},
     {1.0f, 1.0f, 1.0f},
     0.3f,
     0.05f},
    {{449 * texel, 97 * texel, 30 * texel, 30 * texel},
     {481 * texel, 97 * texel, 30 * texel, 30 * texel},
     {0.53f, 0.53f, 0.67f},
     0.4f,
     0.1f},
}};

}  // namespace

// Uses at, so a kind outside the table throws std::out_of_range instead of reading past the end.
const ParticleParams& params(std::size_t kind) { return table.at(kind); }

// These are exactly the kinds whose flags value is even (6, 14, 6 and 24); every other row has an
// odd one. Changing a row's flags may mean changing this list.
bool fades_by_opacity(std::size_t kind) { return kind == 4 || kind == 6 || kind == 9 || kind == 32; }

// The kinds listed as false are exactly the rows with a spin of 0. A kind given a spin must leave
// the list, and a new kind without one must join it, since unlisted numbers count as rotated.
bool drawn_rotated(std::size_t kind) {
    switch (kind) {
        case 0: case 1: case 2: case 3: case 4: case 5:
        case 7: case 8: case 9:
        case 13: case 14: case 15: case 16:
        case 19: case 20: case 21:
        case 23:
        case 25:
            return false;
        default:
            return true;
    }
}

// An unknown style throws std::out_of_range, as an unknown kind does in params.
const TrailStyle& trail_style(std::size_t style) { return trail_styles.at(style); }

}  // namespace tavik_quil::particles
