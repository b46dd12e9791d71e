/*
 * Paints two 256 by 256 bitmaps out of simple shapes, one small function to an icon. Each drawing
 * function gets a Cell placed somewhere on the page and works in coordinates counted from that
 * cell's corner, x to the right and y downwards, so it knows nothing of its place on the page. The
 * two public functions hold the tables that pair places with drawing functions, run through them
 * on one canvas and hand back the finished bitmap. Shapes are laid over one another, so the order
 * of calls inside a function decides what stays visible.
 */
#include "sample/sample_icons.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include "sample/sample_canvas.hpp"

namespace dravon_converter::sample {

namespace {

using glm::vec2;

// Both pages share this width: four sign cells of 64 or eight weapon cells of 32 fill it exactly,
// while five menu cells of 48 take 240 and leave a strip of 16 unused.
constexpr std::uint32_t page_size = 256;
// The background of both pages and the colour the converter makes transparent, so painting with it
// over another shape cuts a hole in that shape.
constexpr Pixel black{0, 0, 0};
constexpr Pixel white{250, 250, 250};
constexpr Pixel sign_blue{30, 70, 200};
constexpr Pixel sign_red{220, 30, 30};
constexpr Pixel yellow{255, 230, 60};
constexpr Pixel gold{255, 200, 40};
constexpr Pixel steel{160, 175, 200};

// A filled arrow head whose point is at `tip`, pointing along `direction`.
void arrow_head(Cell& cell, vec2 tip, vec2 direction, float size, Pixel colour) {
    // The direction may have any length except zero, which cannot be normalised.
    const vec2 d = glm::normalize(direction);
    const vec2 across(-d.y, d.x);
    const vec2 base = tip - d * size;
    cell.polygon({tip, base + across * size * 0.8f, base - across * size * 0.8f}, colour);
}

// A stroke along the points ending in an arrow head beyond the last one.
void arrow(Cell& cell, std::initializer_list<vec2> points, float width, Pixel colour) {
    // At least two points are needed, since the last two give the head its direction, and those
    // two must differ.
    cell.path(points, width, colour);
    const vec2 last = *(points.end() - 1);
    const vec2 before = *(points.end() - 2);
    const vec2 d = glm::normalize(last - before);
    // The head is longer than its tip's lead over the last point, so its base lies 0.2 widths back
    // along the stroke and no gap opens. For direction_arrow, width 12 from (32, 58) to (32, 26),
    // the tip comes to y 9.2 and the base to y 28.4, reaching 15.36 to either side.
    arrow_head(cell, last + d * width * 1.4f, d, width * 1.6f, colour);
}

// ---- the track signs: white arrows on a blue board with a white rim ----

void sign_board(Cell& cell) {
    // The blue goes on second: set in by 4 on each side, it leaves the white showing as the rim.
    cell.rounded_rect({3, 3}, {61, 61}, 9, white);
    cell.rounded_rect({7, 7}, {57, 57}, 6, sign_blue);
}

// Read mirrored, the turns to the right are the signs for the left.
void bend_sign(Cell& cell) {
    sign_board(cell);
    arrow(cell, {{26, 54}, {26, 40}, {36, 26}}, 7, white);
}

void turn_sign(Cell& cell) {
    sign_board(cell);
    arrow(cell, {{24, 54}, {24, 32}, {38, 32}}, 7, white);
}

void hairpin_sign(Cell& cell) {
    sign_board(cell);
    std::vector<vec2> bend;
    // Nine points in steps of an eighth of a half turn, from pi to two pi. The legs drawn below
    // stand at x 21 and 41, which is the centre 31 less and plus the radius 10, so they carry on
    // from the arc's ends.
    for (int step = 0; step <= 8; ++step) {
        const float angle = std::numbers::pi_v<float> * (1.0f + static_cast<float>(step) / 8.0f);
        bend.push_back(vec2(31, 30) + along_angle(angle) * 10.0f);
    }
    cell.path(std::vector<vec2>{{21, 54}, {21, 30}}, 7, white);
    cell.path(bend, 7, white);
    arrow(cell, {{41, 30}, {41, 36}}, 7, white);
}

void double_bend_sign(Cell& cell) {
    sign_board(cell);
    // The first and last stretches both run straight up, so the road leaves in the direction it
    // came, shifted 13 to the right.
    arrow(cell, {{25, 55}, {25, 45}, {38, 34}, {38, 24}}, 7, white);
}

void straight_on_sign(Cell& cell) {
    sign_board(cell);
    // Both chevrons are symmetrical about x 32, the middle of the 64 wide cell, so this sign looks
    // the same when it is read mirrored.
    cell.path({{18, 34}, {32, 20}, {46, 34}}, 7, white);
    cell.path({{18, 50}, {32, 36}, {46, 50}}, 7, white);
}

void danger_sign(Cell& cell) {
    // There is no board behind this sign: whatever lies outside the triangle stays black and so
    // becomes transparent.
    cell.polygon({{32, 4}, {61, 58}, {3, 58}}, sign_red);
    cell.polygon({{32, 15}, {52, 52}, {12, 52}}, white);
    cell.line({32, 26}, {32, 40}, 5, {40, 40, 40});
    cell.disc({32, 46.5f}, 3, {40, 40, 40});
}

// Wrong way: the red disc with the white bar.
void no_entry_sign(Cell& cell) {
    cell.disc({32, 32}, 29, white);
    cell.disc({32, 32}, 26, sign_red);
    cell.rect({13, 27}, {51, 37}, white);
}

// The arrow that points the way: it is also the turning direction marker,
// light blue so that it is never taken for the amber countdown.
void direction_arrow(Cell& cell) { arrow(cell, {{32, 58}, {32, 26}}, 12, {120, 225, 255}); }

// ---- the weapon frame and the weapon icons ----

void weapon_frame(Cell& cell) {
    cell.rounded_rect({2, 2}, {62, 62}, 11, steel);
    cell.rounded_rect({7, 7}, {57, 57}, 7, {70, 90, 130});
    // Black again in the middle, so the frame is hollow once the converter has made black
    // transparent. The opening is 46 across, wide enough for a 32 by 32 weapon icon.
    cell.rounded_rect({9, 9}, {55, 55}, 6, black);
}

// A rocket from `tail` to `tip`: body, nose, fins and the flame behind.
void rocket(Cell& cell, vec2 tail, vec2 tip, float half_width, Pixel body) {
    // `tail` and `tip` must differ, and must lie more than two half widths apart or the nose would
    // use up the whole body.
    const vec2 d = glm::normalize(tip - tail);
    const vec2 across(-d.y, d.x);
    const float nose = half_width * 2.0f;
    const vec2 shoulder = tip - d * nose;
    // Flame and fins come before the body, which then hides the flame's base and the middle of the
    // fins. The flame's point lies 2.2 half widths behind `tail`, so a caller has to leave room
    // there: for firework_icon that is 7.7.
    cell.polygon({tail - d * half_width * 2.2f, tail + across * half_width * 0.7f, tail - across * half_width * 0.7f},
                 {255, 150, 30});
    cell.polygon({tail + across * half_width * 2.0f, tail + across * half_width + d * half_width * 2.5f,
                  tail - across * half_width + d * half_width * 2.5f, tail - across * half_width * 2.0f},
                 {240, 240, 90});
    cell.polygon({tail + across * half_width, shoulder + across * half_width, shoulder - across * half_width,
                  tail - across * half_width},
                 body);
    cell.polygon({tip, shoulder + across * half_width, shoulder - across * half_width}, white);
}

void shockwave_icon(Cell& cell) {
    cell.ring({16, 16}, 15, 13, {80, 160, 255});
    cell.ring({16, 16}, 10.5f, 8.5f, {140, 200, 255});
    cell.disc({16, 16}, 5, {230, 245, 255});
}

void putty_bomb_icon(Cell& cell) {
    cell.polygon({{17, 10}, {21, 6}, {25, 10}, {21, 14}}, {170, 170, 185});
    cell.disc({14, 19}, 10, {125, 125, 145});
    cell.disc({10, 15}, 3, {225, 225, 240});
    cell.path({{23, 8}, {26, 5}, {28, 5}}, 1.5f, {210, 170, 100});
    for (int k = 0; k < 4; ++k) {
        // The sparks lie on the diagonals, at 45, 135, 225 and 315 degrees. Each reaches only
        // about 2.5 along x and y from the fuse's end at (28, 4.5), which keeps them inside the
        // cell's near corner.
        const vec2 d = along_angle(std::numbers::pi_v<float> * (0.25f + 0.5f * static_cast<float>(k)));
        cell.line(vec2(28, 4.5f) + d * 1.0f, vec2(28, 4.5f) + d * 3.5f, 1.2f, {255, 150, 30});
    }
    // Last, to cover the inner ends of the sparks, which start 1 from the centre.
    cell.disc({28, 4.5f}, 1.8f, yellow);
}

void firework_icon(Cell& cell) { rocket(cell, {9, 23}, {27, 5}, 3.5f, {230, 50, 40}); }

void firework_pack_icon(Cell& cell) {
    // The fins reach twice the half width, 4.6, to either side, so rockets standing 10 apart keep
    // 0.8 free between them.
    rocket(cell, {6, 27}, {6, 5}, 2.3f, {230, 50, 40});
    rocket(cell, {16, 27}, {16, 3}, 2.3f, {60, 120, 240});
    rocket(cell, {26, 27}, {26, 5}, 2.3f, {60, 200, 60});
}

void water_balloons_icon(Cell& cell) {
    struct Balloon {
        vec2 centre;
        Pixel colour;
    };
    // The lower balloon is last in the list because it overlaps the two above: its top is at y 14,
    // their bottoms at y 17.
    for (const Balloon& b : {Balloon{{10, 11}, {70, 150, 255}}, Balloon{{22, 11}, {100, 180, 255}},
                             Balloon{{16, 20}, {40, 110, 240}}}) {
        cell.polygon({b.centre + vec2(0, 5), b.centre + vec2(2, 9), b.centre + vec2(-2, 9)}, b.colour);
        cell.ellipse(b.centre, {5, 6}, b.colour);
        cell.disc(b.centre + vec2(-2, -2.5f), 1.5f, {220, 240, 255});
    }
}

// Two pickups, one over the other.
void clone_pickup_icon(Cell& cell) {
    constexpr Pixel green{90, 230, 100};
    cell.rounded_rect({3, 3}, {20, 20}, 3, green);
    cell.rounded_rect({6, 6}, {17, 17}, 1.5f, {20, 70, 30});
    // The second pickup is painted whole over the first, whose lower right corner it hides from
    // (11, 11) on.
    cell.rounded_rect({11, 11}, {29, 29}, 3, green);
    cell.rounded_rect({14, 14}, {26, 26}, 1.5f, {30, 100, 40});
    cell.path({{17, 17.5f}, {18.5f, 16.2f}, {21.5f, 16.2f}, {23, 17.5f}, {23, 19}, {20, 21}, {20, 22.5f}}, 2, white);
    cell.disc({20, 25}, 1.2f, white);
}

void oil_slick_icon(Cell& cell) {
    // Dark violet and not black, as a black slick would turn transparent with the background.
    constexpr Pixel oil{95, 50, 125};
    cell.disc({13, 17}, 8, oil);
    cell.disc({21, 15}, 7, oil);
    cell.disc({19, 22}, 6, oil);
    cell.disc({9, 22}, 5, oil);
    cell.line({8, 16}, {13, 12}, 2, {90, 210, 130});
    cell.line({17, 12}, {23, 11}, 2, {240, 210, 70});
    cell.line({14, 23}, {21, 21}, 2, {90, 160, 255});
}

void electro_pulse_icon(Cell& cell) {
    cell.ring({16, 16}, 15, 13, {60, 200, 255});
    // The bolt's outline is concave and its points follow the edge round, so their order matters.
    cell.polygon({{19, 3}, {9, 18}, {15, 18}, {12, 29}, {23, 13}, {17, 13}, {21, 3}}, yellow);
}

void ball_bearing_icon(Cell& cell) {
    cell.disc({16, 16}, 12, {105, 110, 120});
    // Each lighter disc is smaller and moved to the upper left, which leaves the darker shade
    // showing at the lower right. This one is shifted by about 1.4 and has radius 10.5, so it just
    // stays within the 12 of the first.
    cell.disc({15, 15}, 10.5f, {160, 165, 175});
    cell.disc({13.5f, 13.5f}, 7, {200, 205, 215});
    cell.disc({11, 11}, 3.5f, {250, 250, 255});
}

void turbo_battery_icon(Cell& cell) {
    cell.rect({9, 5}, {13, 9}, {185, 185, 195});
    cell.rect({19, 5}, {23, 9}, {185, 185, 195});
    cell.rounded_rect({5, 9}, {27, 28}, 2.5f, {60, 190, 80});
    cell.polygon({{18, 11}, {11, 20}, {16, 20}, {14, 26}, {21, 17}, {16, 17}, {19, 11}}, yellow);
}

void global_pulse_icon(Cell& cell) {
    constexpr Pixel line{130, 210, 255};
    cell.disc({16, 16}, 11.5f, {30, 80, 160});
    cell.ring({16, 16}, 11.5f, 10, line);
    cell.ellipse_ring({16, 16}, {5, 11.5f}, 1.5f, line);
    cell.line({5, 16}, {27, 16}, 1.5f, line);
    for (const vec2 corner : {vec2(3, 3), vec2(29, 3), vec2(3, 29), vec2(29, 29)}) {
        // From (3, 3) the centre is 18.4 away; a stroke of 3.5 stops 14.9 from it, clear of the
        // globe's radius of 11.5.
        const vec2 towards = glm::normalize(vec2(16, 16) - corner);
        cell.line(corner, corner + towards * 3.5f, 2, yellow);
    }
}

// ---- the menu's title icons ----

void stopwatch_icon(Cell& cell) {
    cell.rect({20, 3}, {28, 7}, white);
    cell.rect({22, 7}, {26, 11}, white);
    cell.line({36, 12}, {39, 9}, 3, white);
    cell.ring({24, 27}, 17, 13.5f, white);
    // The face has the ring's inner radius, so the two meet with no black between them.
    cell.disc({24, 27}, 13.5f, {60, 50, 40});
    cell.line({24, 27}, {24, 16}, 3, gold);
    cell.line({24, 27}, {31, 31}, 2.5f, gold);
}

void car_icon(Cell& cell) {
    cell.polygon({{4, 33}, {4, 25}, {12, 23}, {18, 14}, {32, 14}, {38, 23}, {44, 25}, {44, 33}}, {255, 160, 40});
    cell.polygon({{14, 23}, {19.5f, 16.5f}, {24, 16.5f}, {24, 23}}, {150, 200, 255});
    cell.polygon({{26, 16.5f}, {31, 16.5f}, {35.5f, 23}, {26, 23}}, {150, 200, 255});
    for (const vec2 wheel : {vec2(13, 34), vec2(35, 34)}) {
        cell.disc(wheel, 6.5f, {215, 215, 215});
        cell.disc(wheel, 2.5f, {90, 90, 90});
    }
}

void track_icon(Cell& cell) {
    cell.ellipse_ring({24, 24}, {21, 15}, 7, {130, 130, 140});
    for (int k = 0; k < 12; ++k) {
        const float angle = std::numbers::pi_v<float> * static_cast<float>(k) / 6.0f;
        // Twelve dots, 30 degrees apart. Their radii 17.5 and 11.5 are the ring's 21 and 15 less
        // half its width of 7, and since they differ, x and y are scaled separately.
        cell.disc(vec2(24, 24) + vec2(std::cos(angle) * 17.5f, std::sin(angle) * 11.5f), 1, white);
    }
    // The finish line crosses the road at the foot of the oval, y 32 to 39, and covers the dot for
    // k = 3 at (24, 35.5). Two dark quarters on white make the chequer.
    cell.rect({21, 32}, {27, 39}, white);
    cell.rect({21, 32}, {24, 35.5f}, {50, 50, 50});
    cell.rect({24, 35.5f}, {27, 39}, {50, 50, 50});
}

void cup_icon(Cell& cell) {
    // The handles are full rings; the bowl painted afterwards hides their inner halves.
    cell.ring({12, 14}, 7, 4.5f, gold);
    cell.ring({36, 14}, 7, 4.5f, gold);
    cell.polygon({{12, 6}, {36, 6}, {34, 18}, {28, 26}, {20, 26}, {14, 18}}, gold);
    cell.line({17.5f, 9}, {18.5f, 17}, 2, {255, 240, 170});
    cell.rect({21.5f, 26}, {26.5f, 33}, gold);
    cell.rect({15, 33}, {33, 38}, gold);
    cell.rect({12, 38}, {36, 42}, gold);
}

void race_flag_icon(Cell& cell) {
    cell.line({8, 4}, {8, 45}, 3, {220, 220, 220});
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Squares of 7.5 by 7 laid edge to edge, so the flag spans x 10 to 40 and y 6 to 27.
            const vec2 low(10.0f + 7.5f * static_cast<float>(column), 6.0f + 7.0f * static_cast<float>(row));
            cell.rect(low, low + vec2(7.5f, 7), (row + column) % 2 == 0 ? white : Pixel{50, 50, 50});
        }
    }
}

// The standings: a podium of the first three.
void podium_icon(Cell& cell) {
    cell.rect({6, 24}, {18, 42}, {205, 205, 215});
    cell.rect({18, 12}, {30, 42}, gold);
    cell.rect({30, 30}, {42, 42}, {215, 130, 60});
    cell.line({24, 17}, {24, 27}, 2.5f, {110, 70, 0});
}

void settings_icon(Cell& cell) {
    constexpr Pixel metal{210, 210, 220};
    const vec2 centre(24, 24);
    for (int k = 0; k < 8; ++k) {
        const vec2 d = along_angle(std::numbers::pi_v<float> * static_cast<float>(k) / 4.0f);
        const vec2 across(-d.y, d.x);
        // A tooth starts at 12 from the centre, inside the disc of radius 14 painted next, so
        // teeth and wheel join without a seam.
        cell.polygon({centre + d * 12.0f + across * 3.5f, centre + d * 20.0f + across * 3.0f,
                      centre + d * 20.0f - across * 3.0f, centre + d * 12.0f - across * 3.5f},
                     metal);
    }
    cell.disc(centre, 14, metal);
    // Black makes the hub a hole, so it has to follow the metal disc.
    cell.disc(centre, 5.5f, black);
}

void name_icon(Cell& cell) {
    cell.disc({24, 15}, 8, {255, 220, 180});
    cell.rounded_rect({9, 26}, {39, 45}, 10, {255, 170, 60});
}

}  // namespace

legacy_writer::LegacyFileBuilder effects_page() {
    Canvas page(page_size, page_size, black);
    struct Drawn {
        vec2 cell;
        void (*draw)(Cell&);
    };
    // The sign cells of the upper half (the HUD reads signs 0 to 3 mirrored
    // from the cells of 4 to 7), then the frame and the weapon icons.
    static constexpr Drawn drawn[] = {
        {{0, 0}, bend_sign},
        {{64, 0}, turn_sign},
        {{128, 0}, straight_on_sign},
        {{192, 0}, double_bend_sign},
        {{0, 64}, direction_arrow},
        {{64, 64}, hairpin_sign},
        {{128, 64}, no_entry_sign},
        {{192, 64}, danger_sign},
        {{190, 157}, weapon_frame},
        {{0, 224}, shockwave_icon},
        {{32, 224}, putty_bomb_icon},
        {{64, 225}, firework_icon},
        {{96, 224}, firework_pack_icon},
        {{128, 224}, water_balloons_icon},
        {{160, 224}, clone_pickup_icon},
        {{192, 224}, oil_slick_icon},
        {{224, 224}, electro_pulse_icon},
        {{0, 192}, ball_bearing_icon},
        {{32, 192}, turbo_battery_icon},
        {{96, 192}, global_pulse_icon},
    };
    // The places are pixel positions, not grid indices, which lets the frame at (190, 157) and the
    // firework at (64, 225) sit off the regular grid. A changed place must still agree with where
    // the HUD looks.
    for (const Drawn& d : drawn) {
        Cell cell(page, d.cell);
        d.draw(cell);
    }
    return page.bmp();
}

legacy_writer::LegacyFileBuilder menu_icons_page() {
    Canvas page(page_size, page_size, black);
    using Draw = void (*)(Cell&);
    // Icon 6 is no page's.
    static constexpr std::array<Draw, 9> icons = {stopwatch_icon, car_icon, track_icon,    cup_icon, race_flag_icon,
                                                  podium_icon,    nullptr,  settings_icon, name_icon};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // The empty slot keeps its number so that the icons after it stay in their cells; its own
        // cell remains black. A null entry must not reach the call below.
        if (!icons[i]) continue;
        // Column and row come from the index, five to a row: icon 7 has column 2 and row 1 and
        // lands at (96, 48).
        Cell cell(page, vec2(static_cast<float>(i % 5) * 48.0f, static_cast<float>(i / 5) * 48.0f));
        icons[i](cell);
    }
    return page.bmp();
}

}  // namespace dravon_converter::sample
