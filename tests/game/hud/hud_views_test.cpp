// The HUD's views and layouts over the real overlay: the full HUD of a race
// and of battle tag, the compact HUD, the single view's modes, the split
// screen and the split view, and a race without racers.

#include "hud/hud.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/hud/overlay_reading.hpp"
#include "hud/compact_layout.hpp"
#include "hud/full_layout.hpp"
#include "hud/views.hpp"
#include "engine/helper/log_watch.hpp"
#include "interface/engine.hpp"
#include "state/state.hpp"

namespace tavik_quil::hud {
namespace {

using testing::glyphs_of;
using testing::line_at;
using testing::line_x;
using testing::Word;
using testing::words_at;
using Words = std::vector<Word>;

constexpr Rgba orange{255, 170, 34, 255};

// The order matters: page 0 is the font's and page 1 the effects', and the tests read icons from
// pages()[1]. The two handles differ so that painted batches can be told apart by texture.
const std::vector<tavik::overlay::OverlayTexture> pages{{tavik::gpu::TextureHandle{11}, {}},
                                                        {tavik::gpu::TextureHandle{22}, {}}};

// Every overlay here is 480 pixels high, which gives a scale of 1, so expected positions on the
// whole screen are pixels and virtual units at once. A wider window only moves the right-anchored
// items.
Overlay2d screen_overlay(float width, float height) { return Overlay2d::fitted({{0, 0}, {width, height}}, pages); }

// Fields not set here keep their defaults, so a test sets only what it checks: no finish time
// means still racing, and the speed reads 0.
RacerStanding racer_named(std::string name, bool player, std::uint32_t place) {
    RacerStanding racer;
    racer.name = std::move(name);
    racer.player = player;
    racer.place = place;
    return racer;
}

// The clock stands at 30 seconds unless a test moves it. Indices into this list are what holder,
// watched and the cells refer to.
Standings race_of(std::vector<RacerStanding> racers) {
    Standings race;
    race.racers = std::move(racers);
    race.running = true;
    race.clock = 30.0;
    return race;
}

// A triangle of the "3" in front of the viewer.
CountdownModels countdown_three() {
    CountdownModels models;
    CountdownTriangle triangle;
    triangle.vertices = {CountdownVertex{{-10, 20, 0}, {255, 0, 0, 255}}, CountdownVertex{{10, 20, 0}, {255, 0, 0, 255}},
                         CountdownVertex{{0, 40, 0}, {255, 0, 0, 255}}};
    // The models are indexed by the number they show. Only the 3 has a triangle, so a shape from
    // these models means that exactly this number was picked, as for a countdown of 2.5.
    models.models[3] = {triangle};
    return models;
}

// Sums over all batches, so a check does not depend on how the shapes are split into draws.
std::size_t vertices_in(const tavik::overlay::OverlayList& list) {
    std::size_t n = 0;
    for (const auto& batch : list.batches()) n += batch.vertices.size();
    return n;
}

TEST(FullHud, ARaceOnAWideScreenKeepsItsItemsAtTheEdges) {
    // A two-digit place moves its suffix: "th" stands at x 52 here, while a single digit has it at
    // 40.
    RacerStanding racer = racer_named("Ann", true, 12);
    racer.laps = 1;
    racer.last_lap = 61.5;
    racer.best_lap = 60.25;
    racer.lap_start = 100.0;
    racer.speed = 10.0f;
    Standings race = race_of({racer});
    race.clock = 130.5;
    race.settings.kmh = true;
    Overlay2d overlay = screen_overlay(1280, 480);
    // The second option is the frame rate: 75 is shown at row 404, while nullopt below leaves the
    // counter out.
    draw_full_hud(overlay, race, 0, {nullptr, 75u, 0.0, false});
    const auto glyphs = glyphs_of(overlay);

    // Right-anchored items sit 640 - x from the right edge: "Last Lap" at 1280 - 80.
    EXPECT_EQ(words_at(glyphs, 16), (Words{{16, "Lap"}, {1200, "Last"}, {1240, "Lap"}}));
    // The lap shown is the one being driven, laps done plus one: 1 done of 3 reads "2/3". The nine
    // glyphs of the time are 8 wide, so they run from 1192 to 1264, 16 short of the right edge.
    EXPECT_EQ(words_at(glyphs, 32), (Words{{16, "2/3"}, {1192, "01:01:500"}}));
    EXPECT_EQ(words_at(glyphs, 72), (Words{{1192, "01:00:250"}}));
    // The running lap is the race clock less the lap's start: 130.5 - 100 = 30.5 seconds.
    EXPECT_EQ(words_at(glyphs, 112), (Words{{1192, "00:30:500"}}));
    EXPECT_EQ(words_at(glyphs, 152), (Words{{1192, "02:10:500"}}));
    EXPECT_EQ(words_at(glyphs, 392), (Words{{16, "12"}, {52, "th"}, {144, "fps"}}));
    EXPECT_EQ(words_at(glyphs, 404), (Words{{144, "75"}}));
    // The number is aligned by its right end: "17" runs from 1216 to 1232, one glyph before the
    // unit. The single "0" of the practice test starts at 584 and ends at 592, also one glyph
    // before its unit.
    EXPECT_EQ(words_at(glyphs, 448), (Words{{1216, "17"}, {1240, "km/h"}}));
    EXPECT_TRUE(words_at(glyphs, 128).empty()) << "a player's name only in split-screen cells";
    // The weapon frame and the direction marker on the effects page.
    EXPECT_EQ(overlay.pages()[1].vertices.size(), 8u);

    // Finished: the lap clock stops at 0, the race time is the finish time, the lap count stays at the last lap.
    race.racers[0].laps = 3;
    // The finish time differs from the clock on purpose: the clock still stands at 130.5, so a
    // race time of 02:10:500 below would mean that the finish was ignored.
    race.racers[0].finish_time = 200.0;
    Overlay2d finished = screen_overlay(1280, 480);
    draw_full_hud(finished, race, 0, {nullptr, std::nullopt, 0.0, false});
    const auto after = glyphs_of(finished);
    EXPECT_EQ(words_at(after, 32)[0], (Word{16, "3/3"}));
    EXPECT_EQ(words_at(after, 112), (Words{{1192, "00:00:000"}}));
    EXPECT_EQ(words_at(after, 152), (Words{{1192, "03:20:000"}}));
    EXPECT_TRUE(words_at(after, 404).empty()) << "no fps counter unless asked";
}

TEST(FullHud, BattleTagShowsTheHolderTheTimesAndTheWayToTheStar) {
    Standings race = race_of({racer_named("Ann", true, 2), racer_named("Bo", false, 1)});
    // The holder and the times go by racer index: Bo, index 1, holds the star with 70.5 seconds.
    // Only racer 0 has a pointer, so the holder's view has to do without one.
    race.battle = BattleStandings{.holder = 1, .times = {50.0, 70.5}, .star_pointers = {StarPointer{0.5f, 81.0f}}};
    Overlay2d overlay = screen_overlay(640, 480);
    draw_full_hud(overlay, race, 0, {nullptr, std::nullopt, 0.0, false});
    const auto glyphs = glyphs_of(overlay);
    EXPECT_EQ(words_at(glyphs, 16), (Words{{16, "Time"}, {592, "Star"}}));
    EXPECT_EQ(words_at(glyphs, 32), (Words{{16, "00:50:000"}, {608, "Bo"}}));
    // The holder's time stands under the holder's name, while the left column keeps the viewer's
    // own 50 seconds.
    EXPECT_EQ(words_at(glyphs, 48), (Words{{552, "01:10:500"}}));
    // The pointer's 81 reads as "40m": half of it is 40.5, and the fraction is not shown.
    EXPECT_EQ(words_at(glyphs, 84), (Words{{308, "40m"}}));
    EXPECT_EQ(words_at(glyphs, 392), (Words{{16, "2"}, {40, "nd"}}));
    // Frame and arrow on page 1; no lap times.
    EXPECT_EQ(overlay.pages()[1].vertices.size(), 8u);
    EXPECT_TRUE(words_at(glyphs, 152).empty());

    // The holder's own view: its time in orange and the star in place of the arrow.
    Overlay2d holder = screen_overlay(640, 480);
    draw_full_hud(holder, race, 1, {nullptr, std::nullopt, 0.0, false});
    const auto own = glyphs_of(holder);
    EXPECT_EQ(words_at(own, 32), (Words{{16, "01:10:500"}, {608, "Bo"}}));
    EXPECT_EQ(std::find_if(own.begin(), own.end(), [](const auto& g) { return g.min.y == 32; })->colour, orange);
    EXPECT_TRUE(words_at(own, 84).empty());
    // Each icon is a quad of four vertices, so the 8 of the chasing view drop to 4 when the arrow
    // goes.
    EXPECT_EQ(holder.pages()[1].vertices.size(), 4u) << "the frame only";

    // Nobody holds the star.
    race.battle->holder.reset();
    // Without a holder the viewer's own time stays, but row 48 has no holder's time to show.
    Overlay2d open = screen_overlay(640, 480);
    draw_full_hud(open, race, 0, {nullptr, std::nullopt, 0.0, false});
    EXPECT_EQ(words_at(glyphs_of(open), 32), (Words{{16, "00:50:000"}, {560, "nobody"}}));
    EXPECT_TRUE(words_at(glyphs_of(open), 48).empty());
}

TEST(CompactHud, PlaceNameAndLapOrFinishTime) {
    Standings race = race_of({racer_named("Ann", true, 3), racer_named("A bot with a long name", false, 12)});
    race.racers[0].laps = 1;
    // Four decimals show that milliseconds are cut, not rounded: 83.4567 seconds read 01:23:456,
    // where rounding would give 457.
    race.racers[1].finish_time = 83.4567;
    Overlay2d overlay = screen_overlay(640, 480);
    draw_compact_hud(overlay, race, 0);
    auto glyphs = glyphs_of(overlay);
    EXPECT_EQ(words_at(glyphs, 16), (Words{{16, "3rd"}, {80, "Ann"}}));
    EXPECT_EQ(words_at(glyphs, 52), (Words{{80, "Lap"}, {128, "2/3"}}));

    Overlay2d bot = screen_overlay(640, 480);
    draw_compact_hud(bot, race, 1);
    glyphs = glyphs_of(bot);
    // Two digits push the suffix to x 48; the name keeps 18 characters.
    EXPECT_EQ(words_at(glyphs, 16).front(), (Word{16, "12th"}));
    // The first 18 characters are "A bot with a long ", ending in a space. "long" starts at
    // character 13, counted from 0, and glyphs are 16 wide, which puts it at 80 + 208 = 288;
    // "name" is cut off whole.
    EXPECT_EQ(words_at(glyphs, 16).back(), (Word{80 + 13 * 16, "long"}));
    EXPECT_EQ(words_at(glyphs, 52), (Words{{80, "01:23:456"}}));

    // The list of times is empty, so racer 1 has no entry and reads 02:00:000. The finish time
    // still set on this racer must not show in battle.
    race.battle = BattleStandings{.holder = std::nullopt, .times = {}, .star_pointers = {}};
    Overlay2d battle = screen_overlay(640, 480);
    draw_compact_hud(battle, race, 1);
    EXPECT_EQ(words_at(glyphs_of(battle), 52), (Words{{80, "02:00:000"}}));
}

TEST(HudViews, WithoutRacersOnlyTheNoticeTheStatusLineAndTheCountdownAreDrawn) {
    Hud hud("assets");
    hud.notice = "Get ready";
    hud.notice_time = 2.0f;
    hud.status_line = "Quil v1";
    Standings race;
    race.countdown = 2.5;
    const CountdownModels models = countdown_three();
    for (const bool cells : {false, true}) {
        // Both cells name racers that do not exist, so composing has to get by without looking
        // them up in the empty field.
        if (cells) race.screen_cells = {{0, {0, 0.5f, 1, 0.5f}}, {1, {0, 0, 1, 0.5f}}};
        Overlay2d overlay = screen_overlay(640, 480);
        hud.compose(overlay, race, 60, models);
        const auto glyphs = glyphs_of(overlay);
        // Nine characters of 16 units are 144 wide, so the centred line starts at 320 - 72 = 248.
        EXPECT_EQ(words_at(glyphs, 80), (Words{{248, "Get"}, {312, "ready"}}));
        EXPECT_EQ(line_at(glyphs, 468.5f), "Quil v1");
        EXPECT_FLOAT_EQ(line_x(glyphs, 468.5f), 599);
        // With cells, the results of the empty field come on top.
        EXPECT_EQ(glyphs.size(), cells ? 8u + 6u + 7u + 10u : 8u + 6u);
        // A lower bound is enough, since the countdown may add more shapes than the model's one
        // triangle.
        EXPECT_GE(vertices_in(overlay.shapes()), 3u) << "the countdown's triangle";
        EXPECT_TRUE(overlay.pages()[1].vertices.empty());
    }
    race.countdown = 0.0;
    race.clock = 2.0;
    // The loop's last turn left two cells in the race; without clearing them this would compose
    // the split screen again instead of the single view.
    race.screen_cells.clear();
    Overlay2d later = screen_overlay(640, 480);
    hud.compose(later, race, 60, models);
    EXPECT_TRUE(later.shapes().empty()) << "the countdown is over";
}

TEST(HudViews, TheSingleViewShowsTheWatchedOrTheFirstPlayerRacer) {
    // The bot comes first, so falling back to the first player (index 1) can be told from simply
    // taking index 0.
    Standings race = race_of({racer_named("Bot", false, 1), racer_named("Ann", true, 2)});
    EXPECT_EQ(shown_racer(race), 1u);
    race.watched = 0;
    EXPECT_EQ(shown_racer(race), 0u);
    race.watched = 7;
    EXPECT_EQ(shown_racer(race), 1u) << "a watched index past the field falls back";
    // With no player in the field the first racer is shown; only an empty field gives no racer at
    // all.
    EXPECT_EQ(shown_racer(race_of({racer_named("Bot", false, 1)})), 0u);
    EXPECT_EQ(shown_racer(Standings{}), std::nullopt);

    Hud hud("assets");
    hud.show_fps = false;
    race.watched = 0;
    Overlay2d watching = screen_overlay(640, 480);
    hud.compose(watching, race, 60, {});
    auto glyphs = glyphs_of(watching);
    EXPECT_EQ(line_at(glyphs, 88), "Watching Bot - B: next car");
    // The line has 26 glyphs of 8 units, 208 in all, so centring starts it at (640 - 208) / 2 =
    // 216.
    EXPECT_FLOAT_EQ(line_x(glyphs, 88), 216);
    EXPECT_EQ(words_at(glyphs, 392), (Words{{16, "1"}, {40, "st"}}));
    EXPECT_TRUE(line_at(glyphs, 120).empty()) << "no results while racing";

    // Once the shown racer finished, the HUD's own results.
    race.watched.reset();
    // Having a finish time is what counts as finished, although 90 lies past the race clock of 30.
    race.racers[1].finish_time = 90.0;
    Overlay2d finished = screen_overlay(640, 480);
    hud.compose(finished, race, 60, {});
    EXPECT_EQ(line_at(glyphs_of(finished), 120), "Results");
    hud.own_results = false;
    Overlay2d cup = screen_overlay(640, 480);
    hud.compose(cup, race, 60, {});
    EXPECT_TRUE(line_at(glyphs_of(cup), 120).empty()) << "the championship shows its own";
}

TEST(HudViews, PracticeAndPlaygroundShowOnlyTheSpeedLightsAndTheCounter) {
    Standings race = race_of({racer_named("Ann", true, 1)});
    race.countdown = 2.5;
    Hud hud("assets");
    for (const bool playground : {false, true}) {
        // Exactly one of the two modes is on in each turn, so each has to hide the race's items by
        // itself.
        race.settings.practice = !playground;
        race.settings.playground = playground;
        Overlay2d overlay = screen_overlay(640, 480);
        hud.compose(overlay, race, 42, countdown_three());
        const auto glyphs = glyphs_of(overlay);
        EXPECT_TRUE(words_at(glyphs, 16).empty());
        // The counter moves from x 144 to 16, since no place is drawn at the left edge in these
        // modes.
        EXPECT_EQ(words_at(glyphs, 392), (Words{{16, "fps"}}));
        EXPECT_EQ(words_at(glyphs, 404), (Words{{16, "42"}}));
        EXPECT_EQ(words_at(glyphs, 448), (Words{{584, "0"}, {600, "mph"}}));
        // The playground has the weapon frame and no countdown.
        EXPECT_EQ(overlay.pages()[1].vertices.size(), playground ? 4u : 0u);
    }
}

// Four split-screen cells: three players and a bot. Each cell maps the
// virtual screen onto its quarter; every glyph and icon still goes to its
// page's one mesh, so the whole HUD costs one draw per page.
TEST(HudViews, FourSplitScreenCellsDrawEachHudInItsQuarterWithOneDrawPerPage) {
    Standings race = race_of({racer_named("Ann", true, 1), racer_named("Bo", true, 2), racer_named("Cy", true, 3),
                              racer_named("Bot", false, 4)});
    // Cells are fractions of the window with y counted from the bottom: the first two, at y 0.5,
    // are the upper row, and the last two start at pixel row 240.
    race.screen_cells = {{0, {0, 0.5f, 0.5f, 0.5f}}, {1, {0.5f, 0.5f, 0.5f, 0.5f}}, {2, {0, 0, 0.5f, 0.5f}},
                         {3, {0.5f, 0, 0.5f, 0.5f}}};
    Hud hud("assets");
    Overlay2d overlay = screen_overlay(640, 480);
    hud.compose(overlay, race, 60, {});
    const auto glyphs = glyphs_of(overlay);
    // Scale 0.5: "Lap" at virtual (16, 16) of each player's cell.
    EXPECT_EQ(words_at(glyphs, 8), (Words{{8, "Lap"}, {280, "Last"}, {300, "Lap"}, {328, "Lap"}, {600, "Last"}, {620, "Lap"}}));
    // Row 64 is virtual row 128 at half scale, the row that stays empty when one player has the
    // whole screen.
    EXPECT_EQ(words_at(glyphs, 64), (Words{{8, "Ann"}, {328, "Bo"}})) << "the players' names";
    EXPECT_EQ(words_at(glyphs, 240 + 64), (Words{{8, "Cy"}}));
    // The first player's cell alone counts the frames.
    EXPECT_EQ(words_at(glyphs, 196), (Words{{8, "1"}, {20, "st"}, {72, "fps"}, {328, "2"}, {340, "nd"}}));
    // The bot's cell, bottom right: the compact HUD.
    EXPECT_EQ(words_at(glyphs, 248), (Words{{8, "Lap"}, {280, "Last"}, {300, "Lap"}, {328, "4th"}, {360, "Bot"}}));

    tavik::overlay::OverlayList list;
    // Painting consumes the overlay, so the glyphs had to be read back before this.
    std::move(overlay).paint_all(list);
    std::size_t font_draws = 0, effects_draws = 0;
    for (const auto& batch : list.batches()) {
        // Each batch is one draw, and the comparison adds 0 or 1. Batches with any other texture
        // count for neither page.
        font_draws += batch.texture == pages[0];
        effects_draws += batch.texture == pages[1];
    }
    EXPECT_EQ(font_draws, 1u);
    EXPECT_EQ(effects_draws, 1u);
}

TEST(HudViews, TheSplitViewGivesEveryWatchedCarTheCompactHudAtFullHeight) {
    Standings race = race_of({racer_named("Ann", true, 1), racer_named("Bot", false, 2)});
    // Each cell is 320 by 480 pixels, so the second repeats the first 320 further right: 16
    // becomes 336 and 80 becomes 400.
    race.split_cells = {{0, {0, 0, 0.5f, 1}}, {1, {0.5f, 0, 0.5f, 1}}};
    race.free_cells = {{0.5f, 0.5f, 0.5f, 0.5f}};
    Hud hud("assets");
    Overlay2d overlay = screen_overlay(640, 480);
    hud.compose(overlay, race, 60, {});
    const auto glyphs = glyphs_of(overlay);
    // Scale 480 / 480 = 1 in each cell, anchored to the cell's left.
    EXPECT_EQ(words_at(glyphs, 16), (Words{{16, "1st"}, {80, "Ann"}, {336, "2nd"}, {400, "Bot"}}));
    // The counter appears once for the window, not once in each cell.
    EXPECT_EQ(words_at(glyphs, 8), (Words{{560, "fps"}, {592, "60"}}));
}

TEST(Hud, ForASceneFindsTheAssetsBesideItAndTellsAMirroredLevel) {
    // The backslashes have to be understood as folder separators on every platform, and the asset
    // folder comes back with forward slashes. The mixed case checks that a mirrored level is told
    // regardless of case.
    const Hud hud = Hud::for_scene(std::string("C:\\games\\quil\\garden1_Mirrored.scene"), "garden1_MIRRORED");
    EXPECT_EQ(hud.asset_folder(), "C:/games/quil/assets");
    EXPECT_TRUE(hud.mirrored);
    EXPECT_TRUE(hud.menu_closed);
    EXPECT_TRUE(hud.own_results);
    EXPECT_TRUE(hud.show_fps);
    EXPECT_FALSE(hud.pages_failed());
    const Hud plain = Hud::for_scene(std::nullopt, "garden1");
    EXPECT_EQ(plain.asset_folder(), "assets");
    EXPECT_FALSE(plain.mirrored);
    // A scene path without a folder gives the same relative folder as no scene at all.
    EXPECT_EQ(Hud::for_scene(std::string("level.scene"), "mirrored").asset_folder(), "assets");
}

TEST(Hud, AdvanceSumsTheClockAndGivesEveryRacerItsLights) {
    Hud hud("assets");
    Standings race = race_of({racer_named("Ann", true, 1), racer_named("Bot", false, 2)});
    race.racers[0].gauge = 2.5f;
    hud.advance(race, 0.1f);
    hud.advance(race, 0.15f);
    // The steps are floats summed as doubles, so the expected value is built the same way; a plain
    // 0.25 would be off by about 7e-9 and fail the comparison.
    EXPECT_DOUBLE_EQ(hud.clock, 0.1f + double(0.15f));
    // Stops the test here on a wrong size, since the lines below index both entries.
    ASSERT_EQ(hud.speed_lights.size(), 2u);
    EXPECT_FLOAT_EQ(hud.speed_lights[0][0], 1.0f);
    // Each light takes one unit of the gauge: 2.5 fills the first, and 2.5 - 2 = 0.5 is left for
    // the third.
    EXPECT_FLOAT_EQ(hud.speed_lights[0][2], 0.5f);
    EXPECT_FLOAT_EQ(hud.speed_lights[1][0], 0.0f);
}

// An engine that cannot make the pages (here one without a GPU) leaves the race
// without a HUD after one warning; the HUD's clock still runs.
TEST(Hud, PagesThatDoNotLoadWarnOnceAndDrawNothing) {
    const tavik::testing_support::LogWatch watch;
    auto state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    Hud hud("no/such/assets");
    const Standings race = race_of({racer_named("Ann", true, 1)});
    // Three frames try the failed pages again and again, yet only one warning may come of it.
    // Drawing also advances the clock: 3 x 0.5 = 1.5.
    for (int frame = 0; frame < 3; ++frame) hud.draw(engine, race, 60, 0.5f);
    EXPECT_TRUE(hud.pages_failed());
    EXPECT_DOUBLE_EQ(hud.clock, 1.5);
    EXPECT_TRUE(engine.overlay().empty());
    const auto records = watch.since();
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const tavik::LogRecord& r) {
                                // Only the start and the end of the message are fixed; the reason
                                // between them is left open.
                                return r.level == tavik::LogLevel::Warning &&
                                       r.message.starts_with("hud: no/such/assets/gfx/font.png: ") &&
                                       r.message.ends_with(" - re-convert to get the HUD pages");
                            }),
              1);
}

}  // namespace
}  // namespace tavik_quil::hud
