// The track page and the race summary panel as the overlay records them: the
// track's race, variant and records (times cut to the millisecond), the
// practice star, the battle arena's lines, the hints, and the summary's rows
// and loading bar.

#include "menu/track_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "game/hud/overlay_reading.hpp"
#include "game/menu/menu_script.hpp"
#include "menu/race_summary.hpp"

namespace tavik_quil::menu {
namespace {

using tavik_quil::testing::glyphs_of;
using tavik_quil::testing::line_at;
using tavik_quil::testing::line_x;
using tavik_quil::testing::ShownGlyph;
using P = MenuPage;

// Draws menu pages into an in-memory Overlay2d and reads them back as glyphs, which line_at joins
// into text by height. track_page records draw_menu on a new overlay at each call, so a test can
// change one Menu step by step and draw it again. draw_summary does the same for race_summary's
// rows through draw_mode_page, but keeps the overlay too, because the loading bar and picture are
// checked in its shapes and pages. The expected lines sit at fixed heights, so a moved row shows
// up as an empty or wrong line.
Overlay2d menu_overlay() {
    // The summary test reads pages()[3], the loading picture, so the list needs its four entries
    // and their order.
    return Overlay2d({{0, 0}, {640, 480}}, 1.0f, 0.0f,
                     {{tavik::gpu::TextureHandle{11}, {}},
                      {tavik::gpu::TextureHandle{22}, {}},
                      {tavik::gpu::TextureHandle{33}, {}},
                      {tavik::gpu::TextureHandle{44}, {}}});
}

std::vector<ShownGlyph> track_page(const Menu& menu, std::span<const LevelEntry> tracks) {
    Overlay2d overlay = menu_overlay();
    MenuCanvas canvas{overlay, true, true};
    draw_menu(canvas, menu, {}, tracks);
    return glyphs_of(overlay);
}

// A car folder no label names: the records show it as it is.
constexpr std::string_view car = "unlabelled_car";

// Everything else keeps its default, and the expected texts lean on that: the mode lines read "3
// laps" and "Arcade" without a test setting either.
Menu on_track_page(GameMode mode) {
    Menu menu;
    menu.page = P::SelectTrack;
    menu.mode = mode;
    return menu;
}

TEST(RaceTimeText, WholeMinutesSecondsAndMillisecondsCutNotRounded) {
    struct Case {
        double seconds;
        const char* text;
    };
    // 83.4567 s is 1 min, 23 s and 456.7 ms, cut to 456. Rounding 59.9999 would carry into a new
    // minute, and 3600 s stays 60 minutes because there is no hour field. The double product of
    // 1.001 and 1000 falls just short of 1001, so plain truncation would print 000 instead of 001.
    // Negative and NaN times read as zero.
    const Case cases[] = {
        {83.4567, "01:23:456"}, {1.001, "00:01:001"},  {59.9999, "00:59:999"}, {3600.0, "60:00:000"},
        {-2.0, "00:00:000"},    {std::numeric_limits<double>::quiet_NaN(), "00:00:000"},
    };
    for (const Case& c : cases) EXPECT_EQ(race_time_text(c.seconds), c.text) << c.seconds;
}

TEST(TrackPage, TheTracksRaceVariantAndRecordsForTheLapCount) {
    const auto tracks = testing::two_tracks();
    Menu menu = on_track_page(GameMode::SingleRace);
    menu.settings.laps = 3;
    menu.settings.cars = 6;
    menu.settings.mode = PhysicsMode::JuniorRc;
    menu.save.tracks["garden1"].best_lap = save::Record{83.4567, std::string(car), "ANN"};
    // best_race is keyed by lap count. This entry for five laps also serves the mirrored check
    // below: read by mistake there, it would show 05:00:000.
    menu.save.tracks["garden1"].best_race[5] = save::Record{300.0, std::string(car), "ANN"};
    const auto glyphs = track_page(menu, tracks);
    EXPECT_EQ(line_at(glyphs, 44.0f), "Select Track");
    EXPECT_EQ(line_at(glyphs, 150.0f), "Garden  (800 m)");
    EXPECT_FLOAT_EQ(line_x(glyphs, 150.0f), 100.0f);
    EXPECT_EQ(line_at(glyphs, 166.0f), "3 laps, 6 cars, Junior RC");
    EXPECT_EQ(line_at(glyphs, 182.0f), "Normal");
    EXPECT_EQ(line_at(glyphs, 198.0f), "Best lap   01:23:456  unlabelled_car");
    // A best race of five laps is not the three-lap race's.
    EXPECT_EQ(line_at(glyphs, 214.0f), "Best race  -  (3 laps)");
    // The row at 230 belongs to the practice star, so a single race leaves it empty.
    EXPECT_EQ(line_at(glyphs, 230.0f), "");
    EXPECT_EQ(line_at(glyphs, 460.0f), "< 1 / 2 >  Up: mirrored  Down: reversed   Enter: race");
    for (const ShownGlyph& g : glyphs) {
        // An exact comparison works because the row's glyphs sit at a whole-number height. The
        // loop can't pass for want of glyphs: the line at 150 was already found to hold the
        // track's name.
        if (g.min.y == 150.0f) {
            EXPECT_EQ(g.colour, colour::orange);
        }
    }

    // The mirrored variant keeps records of its own.
    menu.mirrored = true;
    menu.settings.laps = 5;
    // The variant's records live under the folder name with a suffix. 125.5 s is 2 min 5.5 s,
    // hence 02:05:500, and the best lap stays "-" since this key has only a race record.
    menu.save.tracks["garden1_mirrored"].best_race[5] = save::Record{125.5, std::string(car), "BO"};
    const auto mirrored = track_page(menu, tracks);
    EXPECT_EQ(line_at(mirrored, 182.0f), "Mirrored");
    EXPECT_EQ(line_at(mirrored, 198.0f), "Best lap   -");
    EXPECT_EQ(line_at(mirrored, 214.0f), "Best race  02:05:500  unlabelled_car (5 laps)");

    // One lap is a lap, not "1 laps".
    menu.settings.laps = 1;
    const auto one = track_page(menu, tracks);
    EXPECT_EQ(line_at(one, 166.0f), "1 lap, 6 cars, Junior RC");
    EXPECT_EQ(line_at(one, 214.0f), "Best race  -  (1 lap)");
}

TEST(TrackPage, EachModesLineAndThePracticeStar) {
    const auto tracks = testing::two_tracks();
    struct Case {
        GameMode mode;
        const char* line;
    };
    // A time trial and a practice run name no lap count; the other two modes put the laps first.
    const Case cases[] = {
        {GameMode::TimeTrial, "Time Trial, Arcade"},
        {GameMode::Practice, "Practice - find the star, Arcade"},
        {GameMode::Clockwork, "3 laps, 30 Clockworks, Arcade"},
        {GameMode::Championship, "3 laps, 8 cars, Arcade"},
    };
    for (const Case& c : cases) {
        Menu menu = on_track_page(c.mode);
        EXPECT_EQ(line_at(track_page(menu, tracks), 166.0f), c.line);
    }

    Menu practice = on_track_page(GameMode::Practice);
    // The cursor counts from 0 and the page from 1, so this selects the second entry, shown as "<
    // 2 / 2 >".
    practice.track_cursor[0] = 1;
    practice.reversed = false;
    EXPECT_EQ(line_at(track_page(practice, tracks), 230.0f), "Practice star not found");
    practice.save.practice_stars = {"toy1"};
    const auto found = track_page(practice, tracks);
    EXPECT_EQ(line_at(found, 150.0f), "Toy  (600 m)");
    EXPECT_EQ(line_at(found, 230.0f), "Practice star found");
    EXPECT_EQ(line_at(found, 460.0f), "< 2 / 2 >  Up: mirrored  Down: reversed   Enter: race");

    // An entry with its three optional fields empty offers no variants, so the Up and Down hints
    // go. The cursor still stands at 1 although the list has one entry, and the page must show "<
    // 1 / 1 >" rather than read past the end.
    const std::vector<LevelEntry> plain{{"plain", "Plain", std::nullopt, std::nullopt, std::nullopt, 40, 100.0f}};
    EXPECT_EQ(line_at(track_page(practice, plain), 460.0f), "< 1 / 1 >   Enter: race");
}

TEST(TrackPage, SplitScreenLinesCountPlayersAndBots) {
    const auto tracks = testing::two_tracks();
    Menu menu = on_track_page(GameMode::SingleRace);
    menu.split = true;
    menu.split_setup.players = 3;
    menu.split_setup.opponents = 5;
    // Split screen takes its bots and difficulty from split_setup, not from the settings that a
    // single player's race uses.
    menu.split_setup.difficulty = Difficulty::Easy;
    EXPECT_EQ(line_at(track_page(menu, tracks), 166.0f), "3 laps, 3 players, 5 bots (Easy)");
    // A trial drops the bots from the line even though opponents is still 5.
    menu.split_setup.trial = true;
    menu.mode = GameMode::TimeTrial;
    EXPECT_EQ(line_at(track_page(menu, tracks), 166.0f), "Time Trial, 3 players");
}

TEST(TrackPage, TheBattleArenaAndEmptyLists) {
    const auto arenas = testing::one_arena();
    Menu menu = on_track_page(GameMode::BattleTag);
    menu.settings.battle_bots = 4;
    menu.settings.difficulty = Difficulty::Extreme;
    const auto glyphs = track_page(menu, arenas);
    EXPECT_EQ(line_at(glyphs, 150.0f), "Battle Tag, Arena");
    EXPECT_EQ(line_at(glyphs, 166.0f), "4 bots (Extreme), Arcade");
    EXPECT_EQ(line_at(glyphs, 182.0f), "Hold the star for 2:00 to win");
    EXPECT_EQ(line_at(glyphs, 460.0f), "< 1 / 1 >   Enter: battle");
    // The same Menu now ignores the 4 Extreme bots in its settings: the line shows split_setup's 6
    // bots and its untouched difficulty, Medium.
    menu.split = true;
    menu.split_setup.players = 2;
    menu.split_setup.opponents = 6;
    EXPECT_EQ(line_at(track_page(menu, arenas), 166.0f), "2 players, 6 bots (Medium)");

    // With nothing to list, the first row turns into a message, and the game mode decides whether
    // it speaks of arenas or tracks.
    EXPECT_EQ(line_at(track_page(menu, {}), 150.0f), "No arenas - convert the battle levels first");
    EXPECT_EQ(line_at(track_page(on_track_page(GameMode::SingleRace), {}), 150.0f),
              "No tracks - convert the levels first");
}

struct Summary {
    Overlay2d overlay = menu_overlay();
    std::vector<ShownGlyph> glyphs;
};

Summary draw_summary(const RaceSummary& summary, float loaded) {
    Summary drawn;
    // The canvas draws into the overlay that is handed back, so the glyphs can only be gathered
    // after the page is drawn.
    MenuCanvas canvas{drawn.overlay, true, true, true};
    draw_mode_page(canvas, summary, loaded, "Loading");
    drawn.glyphs = glyphs_of(drawn.overlay);
    return drawn;
}

// The horizontal extent of the loading bar's vertices; none when it is not drawn.
std::optional<std::pair<float, float>> bar_extent(const Overlay2d& overlay) {
    // The bar is recognised by its colour alone. Another shape in exactly this colour would widen
    // the measured extent.
    const Rgba bar(28, 44, 144, 255);
    std::optional<std::pair<float, float>> extent;
    for (const auto& batch : overlay.shapes().batches()) {
        for (const auto& vertex : batch.vertices) {
            if (vertex.rgba != bar) continue;
            // Both ends start from the first matching vertex; starting from 0 would leave a false
            // left edge, since the bar begins at 14.
            if (!extent) extent = std::pair{vertex.pos.x, vertex.pos.x};
            extent->first = std::min(extent->first, vertex.pos.x);
            extent->second = std::max(extent->second, vertex.pos.x);
        }
    }
    return extent;
}

TEST(RaceSummary, ARaceOnAVariantShowsItsRowsAndWhetherItWasWon) {
    const auto tracks = testing::two_tracks();
    const auto cars = testing::three_cars();
    save::SaveData save;
    // The suffixes have a fixed order, reversed before mirrored, and the win is stored for this
    // variant alone.
    save.tracks["garden1_reversed_mirrored"].won = true;
    // The scene number picks both track and variant: 13 is the garden reversed and mirrored, shown
    // as "R M", and 10 further down is its normal run. The car is given by folder, while its row
    // shows the name.
    SummaryStart start{.mode = GameMode::SingleRace, .settings = {}, .scene = 13, .car = cars[1].folder, .players = 1, .stage = std::nullopt};
    start.settings.laps = 4;
    const RaceSummary summary = race_summary(start, tracks, cars, save);
    const Summary drawn = draw_summary(summary, 0.5f);
    const auto& g = drawn.glyphs;
    // Labels end at 312 and values start at 328, two cells on.
    EXPECT_EQ(line_at(g, 150.0f), "Game Mode:  Single Race");
    EXPECT_EQ(line_at(g, 174.0f), "Track:  Garden R M");
    EXPECT_EQ(line_at(g, 198.0f), "Length:  800 m");
    EXPECT_EQ(line_at(g, 222.0f), "Players:  1");
    EXPECT_EQ(line_at(g, 246.0f), "Laps:  4");
    EXPECT_EQ(line_at(g, 270.0f), "Car:  " + cars[1].name);
    EXPECT_EQ(line_at(g, 294.0f), "Won Race:  Yes");
    // The values in cyan.
    EXPECT_FLOAT_EQ(line_x(g, 150.0f), 312.0f - 8.0f * 10.0f);
    for (const ShownGlyph& glyph : g) {
        // The height limit keeps the "Loading" line at 445 out of the colour check.
        if (glyph.min.x >= 328.0f && glyph.min.y < 400.0f) {
            EXPECT_EQ(glyph.colour, Rgba(0, 255, 255, 255));
        }
    }
    EXPECT_EQ(line_at(g, 445.0f), "Loading");
    // Four vertices are one quad, so the picture is drawn exactly once.
    EXPECT_EQ(drawn.overlay.pages()[3].vertices.size(), 4u);  // the loading picture
    EXPECT_EQ(drawn.overlay.pages()[3].vertices[0].pos, glm::vec2(14.0f, 11.0f));

    // On the normal variant the same track was never won.
    start.scene = 10;
    const Summary normal = draw_summary(race_summary(start, tracks, cars, save), 0.5f);
    EXPECT_EQ(line_at(normal.glyphs, 174.0f), "Track:  Garden");
    EXPECT_EQ(line_at(normal.glyphs, 294.0f), "Won Race:  No");
}

TEST(RaceSummary, TheLoadingBarIsAsWideAsTheLoadedFraction) {
    const RaceSummary summary;
    // The full bar is 612 wide, from 14 to 626, which leaves the same margin on both sides of the
    // 640 screen. A quarter gives 153, and 3.0 must stop at 612.
    for (const float loaded : {0.25f, 0.5f, 1.0f, 3.0f}) {
        const auto extent = bar_extent(draw_summary(summary, loaded).overlay);
        ASSERT_TRUE(extent) << loaded;
        EXPECT_FLOAT_EQ(extent->first, 14.0f);
        EXPECT_FLOAT_EQ(extent->second - extent->first, 612.0f * std::min(loaded, 1.0f)) << loaded;
    }
    // Nothing loaded means no bar at all, not one of zero width. NaN fails every ordered
    // comparison, so clamping with comparisons alone need not catch it.
    EXPECT_FALSE(bar_extent(draw_summary(summary, 0.0f).overlay));
    EXPECT_FALSE(bar_extent(draw_summary(summary, std::numeric_limits<float>::quiet_NaN()).overlay));
}

TEST(RaceSummary, BattlesShowTheHoldingTimeAndFreeRunsNoTrackRows) {
    const auto arenas = testing::one_arena();
    SummaryStart start{.mode = GameMode::BattleTag, .settings = {}, .scene = 30, .car = "", .players = 3, .stage = std::nullopt};
    start.settings.battle = true;
    const Summary battle = draw_summary(race_summary(start, arenas, {}, {}), 0.0f);
    EXPECT_EQ(line_at(battle.glyphs, 150.0f), "Game Mode:  Battle Tag");
    EXPECT_EQ(line_at(battle.glyphs, 174.0f), "Track:  Arena");
    EXPECT_EQ(line_at(battle.glyphs, 198.0f), "Time:  2:00");
    EXPECT_EQ(line_at(battle.glyphs, 222.0f), "Players:  3");
    // A battle shows neither laps nor car, so the rows end after the players.
    EXPECT_EQ(line_at(battle.glyphs, 246.0f), "");

    SummaryStart cup_race{.mode = GameMode::Championship, .settings = {}, .scene = 20, .car = "x", .players = 1, .stage = std::nullopt};
    // The stage takes the row at 174 and pushes the track down to 198, one step of 24. The single
    // race below keeps this value set, and its track must move back up.
    cup_race.stage = std::pair<std::uint64_t, std::uint64_t>{2, 4};
    const Summary cup = draw_summary(race_summary(cup_race, testing::two_tracks(), {}, {}), 0.0f);
    EXPECT_EQ(line_at(cup.glyphs, 174.0f), "Stage:  2 of 4");
    EXPECT_EQ(line_at(cup.glyphs, 198.0f), "Track:  Toy");
    // Only a championship race has a stage.
    cup_race.mode = GameMode::SingleRace;
    EXPECT_EQ(line_at(draw_summary(race_summary(cup_race, testing::two_tracks(), {}, {}), 0.0f).glyphs, 174.0f),
              "Track:  Toy");

    // Scene 99 is looked up in empty lists. No track is found, so the track and length rows are
    // left out and the players move up to 174.
    const Summary showroom = draw_summary(
        race_summary({.mode = GameMode::CarShowroom, .settings = {}, .scene = 99, .car = "", .players = 1,
                      .stage = std::nullopt},
                     {}, {}, {}),
        0.0f);
    EXPECT_EQ(line_at(showroom.glyphs, 150.0f), "Game Mode:  Car Showroom");
    EXPECT_EQ(line_at(showroom.glyphs, 174.0f), "Players:  1");
    EXPECT_EQ(line_at(showroom.glyphs, 198.0f), "");
}

}  // namespace
}  // namespace tavik_quil::menu
