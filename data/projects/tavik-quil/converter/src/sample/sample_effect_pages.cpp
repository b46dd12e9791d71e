#include "sample/sample_effect_pages.hpp"

#include <cstddef>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace dravon_converter::sample {

namespace {

using glm::vec2;

constexpr Pixel black{0, 0, 0};

// Discs of the shades from the rim in to the middle, each a step smaller, so
// that the shape is brightest in the middle and fades out towards its rim.
void glow(Cell& cell, vec2 centre, float radius, std::initializer_list<Pixel> rim_to_middle) {
    const auto steps = static_cast<float>(rim_to_middle.size());
    float step = 0.0f;
    for (const Pixel& shade : rim_to_middle) {
        cell.disc(centre, radius * (steps - step) / steps, shade);
        step += 1.0f;
    }
}

// Overlapping glows of the same shades, laid shade by shade so that no lump's
// rim covers another's middle: a cloud.
void puff(Cell& cell, std::initializer_list<vec2> lumps, float radius, std::initializer_list<Pixel> rim_to_middle) {
    const auto steps = static_cast<float>(rim_to_middle.size());
    float step = 0.0f;
    for (const Pixel& shade : rim_to_middle) {
        for (const vec2 lump : lumps) cell.disc(lump, radius * (steps - step) / steps, shade);
        step += 1.0f;
    }
}

// A star of `points` points round `centre`.
std::vector<vec2> star(vec2 centre, int points, float outer, float inner) {
    std::vector<vec2> corners;
    for (int k = 0; k < 2 * points; ++k) {
        const float angle = std::numbers::pi_v<float> * (static_cast<float>(k) / static_cast<float>(points) - 0.5f);
        corners.push_back(centre + along_angle(angle) * (k % 2 == 0 ? outer : inner));
    }
    return corners;
}

constexpr std::initializer_list<Pixel> grey_smoke = {{40, 40, 40}, {80, 80, 80}, {120, 120, 120}, {160, 160, 160}};

// ---- the large cells ----

void smoke(Cell& cell) { puff(cell, {{24, 26}, {38, 24}, {32, 38}, {26, 36}}, 15, grey_smoke); }

void fire(Cell& cell) {
    puff(cell, {{26, 28}, {38, 28}, {32, 38}, {32, 24}}, 16,
         {{120, 30, 0}, {210, 80, 10}, {255, 150, 30}, {255, 210, 100}, {255, 245, 210}});
}

// The shock wave: blue rings round a white middle.
void shock(Cell& cell) {
    cell.ring({32, 32}, 29, 25, {40, 90, 200});
    cell.ring({32, 32}, 21, 17, {90, 160, 255});
    glow(cell, {32, 32}, 12, {{120, 180, 255}, {190, 225, 255}, {250, 250, 255}});
}

// ---- the particles' cells, 16 by 16 ----

// A star of streaks round a white-hot middle.
void spark(Cell& cell) {
    constexpr Pixel streak{240, 200, 80};
    cell.line({2.5f, 8}, {13.5f, 8}, 1.5f, streak);
    cell.line({8, 2.5f}, {8, 13.5f}, 1.5f, streak);
    cell.line({4.5f, 4.5f}, {11.5f, 11.5f}, 1, {200, 150, 40});
    cell.line({4.5f, 11.5f}, {11.5f, 4.5f}, 1, {200, 150, 40});
    glow(cell, {8, 8}, 4.5f, {{250, 200, 60}, {255, 240, 150}, {255, 255, 240}});
}

void snow(Cell& cell) { glow(cell, {8, 8}, 5.5f, {{90, 90, 105}, {180, 180, 200}, {250, 250, 255}}); }

// Grass and popcorn: a tuft of blades.
void grass(Cell& cell) {
    constexpr Pixel blade{70, 170, 50};
    cell.path({{8, 14}, {5, 3}}, 1.5f, blade);
    cell.path({{8, 14}, {8, 2}}, 1.5f, {100, 200, 70});
    cell.path({{8, 14}, {12, 4}}, 1.5f, blade);
}

void gravel(Cell& cell) {
    cell.polygon({{4, 6}, {8, 3}, {12, 5}, {13, 10}, {9, 13}, {4, 11}}, {125, 120, 110});
    cell.polygon({{6, 6}, {8, 4.5f}, {10, 6}, {8, 8}}, {175, 170, 160});
}

void water(Cell& cell) {
    constexpr Pixel blue{60, 130, 230};
    cell.polygon({{8, 2}, {11.5f, 8}, {4.5f, 8}}, blue);
    cell.disc({8, 9.5f}, 4, blue);
    cell.disc({6.5f, 8.5f}, 1.3f, {200, 230, 255});
}

void dirt(Cell& cell) {
    cell.disc({7, 9}, 4, {105, 70, 35});
    cell.disc({10, 7}, 3, {135, 95, 55});
}

// The electric and blue particles: a blue-white glow.
void electric(Cell& cell) {
    cell.line({3, 8}, {13, 8}, 1, {120, 150, 255});
    cell.line({8, 3}, {8, 13}, 1, {120, 150, 255});
    glow(cell, {8, 8}, 4.5f, {{60, 90, 220}, {150, 180, 255}, {235, 240, 255}});
}

void orange_glow(Cell& cell) { glow(cell, {8, 8}, 5.5f, {{150, 60, 0}, {240, 130, 20}, {255, 210, 120}}); }

// The red particle and the star: a red star round a light middle.
void red_star(Cell& cell) {
    cell.polygon(star({8, 8.5f}, 5, 7, 3), {230, 40, 40});
    cell.disc({8, 8.5f}, 2, {255, 190, 180});
}

// The two lightning strips, 7 columns each from columns 1 and 8, rows 1 to 15.
void lightning(Cell& cell) {
    cell.path({{4.5f, 1}, {2.5f, 4}, {5.5f, 7}, {2.5f, 10}, {5, 13}, {3.5f, 16}}, 1.5f, {235, 230, 255});
    cell.path({{11.5f, 1}, {9.5f, 4}, {12.5f, 7}, {9.5f, 10}, {12, 13}, {10.5f, 16}}, 1.5f, {120, 170, 255});
}

// The white trail, with the laser's column through its middle (column 6):
// red edges fading to a light middle.
void trail_and_laser(Cell& cell) {
    glow(cell, {7, 8}, 8, {{170, 20, 10}, {240, 70, 40}, {255, 160, 130}, {255, 230, 215}});
}

void smoke_trail(Cell& cell) { glow(cell, {8, 8}, 7, grey_smoke); }

struct Drawn {
    vec2 cell;
    void (*draw)(Cell&);
};

legacy_writer::LegacyFileBuilder drawn_page(std::uint32_t size, std::span<const Drawn> drawn) {
    Canvas page(size, size, black);
    for (const Drawn& d : drawn) {
        Cell cell(page, d.cell);
        d.draw(cell);
    }
    return page.bmp();
}

// ---- the glow pages ----

// White, yellow, orange and blue glows along the top row, in cells of `cell_size` texels.
legacy_writer::LegacyFileBuilder glow_row(std::uint32_t size, float cell_size) {
    struct Shades {
        Pixel rim, middle;
    };
    static constexpr Shades shades[] = {{{90, 90, 90}, {255, 255, 255}},
                                        {{120, 90, 10}, {255, 250, 190}},
                                        {{140, 50, 0}, {255, 200, 120}},
                                        {{30, 60, 160}, {200, 225, 255}}};
    Canvas page(size, size, black);
    float left = 0.0f;
    for (const Shades& s : shades) {
        const auto between = [&](float t) {
            Pixel p{};
            for (std::size_t c = 0; c < 3; ++c) {
                p[c] = static_cast<std::uint8_t>(static_cast<float>(s.rim[c]) +
                                                 (static_cast<float>(s.middle[c]) - static_cast<float>(s.rim[c])) * t);
            }
            return p;
        };
        Cell cell(page, {left, 0.0f});
        glow(cell, vec2(cell_size / 2.0f), cell_size * 0.42f, {between(0.0f), between(0.35f), between(0.7f), between(1.0f)});
        left += cell_size;
    }
    return page.bmp();
}

// ---- the car boxes ----

constexpr Pixel box_colour{250, 185, 40};

// A box front drawn as it stands (x to the right, y down, 0 to 84), put into
// its cell turned a quarter: the face's top edge runs down the cell's right edge.
class BoxFront {
public:
    BoxFront(Canvas& canvas, vec2 origin) : canvas_(canvas), origin_(origin) {}

    void polygon(std::initializer_list<vec2> corners, Pixel colour) {
        std::vector<vec2> turned;
        turned.reserve(corners.size());
        for (const vec2 c : corners) turned.push_back(on_page(c));
        canvas_.polygon(turned, colour);
    }
    void rect(vec2 low, vec2 high, Pixel colour) { polygon({low, {high.x, low.y}, high, {low.x, high.y}}, colour); }
    void disc(vec2 centre, float radius, Pixel colour) { canvas_.disc(on_page(centre), radius, colour); }

private:
    vec2 on_page(vec2 p) const { return origin_ + vec2(static_cast<float>(car_box_cell) - p.y, p.x); }

    Canvas& canvas_;
    vec2 origin_;
};

void box_front(BoxFront& box, Pixel paint) {
    constexpr float edge = static_cast<float>(car_box_cell);
    box.rect({0, 0}, {edge, edge}, box_colour);
    box.rect({6, 6}, {edge - 6, 62}, {95, 140, 200});
    box.rect({6, 62}, {edge - 6, edge - 6}, {70, 75, 85});
    // The car, side on, facing right.
    box.polygon({{12, 56}, {12, 44}, {24, 41}, {31, 31}, {53, 31}, {61, 41}, {72, 44}, {72, 56}}, paint);
    box.polygon({{27, 41}, {33, 34}, {41, 34}, {41, 41}}, {170, 210, 245});
    box.polygon({{44, 34}, {51, 34}, {57, 41}, {44, 41}}, {170, 210, 245});
    for (const float x : {25.0f, 59.0f}) {
        box.disc({x, 57}, 7, {30, 30, 32});
        box.disc({x, 57}, 3, {190, 190, 195});
    }
}

}  // namespace

legacy_writer::LegacyFileBuilder particle_page() {
    static constexpr Drawn drawn[] = {
        {{0, 0}, smoke},           {{64, 0}, fire},         {{0, 64}, shock},
        {{192, 0}, gravel},        {{208, 0}, grass},       {{224, 0}, snow},
        {{240, 0}, spark},         {{192, 16}, water},      {{208, 16}, dirt},
        {{224, 16}, electric},     {{192, 32}, orange_glow}, {{208, 32}, lightning},
        {{224, 32}, trail_and_laser}, {{240, 32}, red_star}, {{224, 48}, smoke_trail},
        {{240, 48}, smoke_trail},
    };
    return drawn_page(256, drawn);
}

legacy_writer::LegacyFileBuilder glow_page() { return glow_row(256, 64); }

legacy_writer::LegacyFileBuilder sprite_page() { return glow_row(64, 16); }

legacy_writer::LegacyFileBuilder car_box_page(std::span<const Pixel> paints) {
    Canvas page(256, 256, black);
    for (std::size_t car = 0; car < paints.size() && car < 9; ++car) {
        BoxFront box(page, vec2(static_cast<float>(car % 3 * 85 + 1), static_cast<float>(car / 3 * 85 + 1)));
        box_front(box, paints[car]);
    }
    return page.bmp();
}

}  // namespace dravon_converter::sample
