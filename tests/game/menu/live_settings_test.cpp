// Stored records applied to the menus' live settings (clamps and fall-backs)
// and the live settings filled back into records.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "helper/json/codec.hpp"
#include "menu/live_settings.hpp"
#include "menu/save_exchange.hpp"

namespace tavik_quil::save {
namespace {
namespace json = tavik::json;

// A text that does not parse fails the test but still yields a default T, so the remaining cases
// run. The error is asked for only when there is one.
template <typename T>
T read(std::string_view text) {
    auto value = json::parse_as<T>(text);
    EXPECT_TRUE(value.ok()) << text << ": " << (value.ok() ? "" : value.error().to_string());
    return value.ok() ? *value : T{};
}

// Live settings far from every default, to see what a stored record leaves alone.
race::RaceSettings unusual_live() {
    race::RaceSettings live;
    live.cars = 5;
    live.laps = 7;
    live.difficulty = Difficulty::Easy;
    live.mode = PhysicsMode::Console;
    live.battle_bots = 2;
    live.one_star = false;
    live.contact = false;
    live.kmh = false;
    live.pickups = false;
    live.practice = true;
    live.clockwork = true;
    return live;
}

TEST(SaveApplySettings, CountsClampAndUnknownNamesKeepTheLiveValue) {
    // Each expected value is a function that starts from unusual_live and changes only what the
    // stored record should change. Anything not assigned there is therefore checked to have
    // stayed.
    struct Case {
        std::string_view stored;
        race::RaceSettings (*expected)();
    };
    const std::vector<Case> cases = {
        {R"({"cars": 0, "laps": 0, "difficulty": "Hard", "pickups": true})",
         [] {
             // Zero cars and zero laps rise to 1. The absent kmh turns true although the live
             // value was false, unlike the other absent fields, which keep the live value.
             race::RaceSettings s = unusual_live();
             s.cars = 1, s.laps = 1, s.difficulty = Difficulty::Hard, s.pickups = true, s.kmh = true;
             return s;  // no mode: Console stays; none battle values stay
         }},
        {R"({"cars": 40, "laps": 99, "difficulty": "hard", "pickups": false, "kmh": false, "mode": "JuniorRc",
             "battle_bots": 30, "one_star": null, "contact": true})",
         [] {
             // The upper bounds are 12 cars, 20 laps and 11 battle bots. A null one_star counts as
             // absent, so the live false remains.
             race::RaceSettings s = unusual_live();
             s.cars = 12, s.laps = 20, s.battle_bots = 11, s.contact = true;
             return s;  // "hard" and "JuniorRc" match no name
         }},
        {R"({"cars": 12, "laps": 20, "difficulty": "Extreme", "pickups": true, "kmh": true, "mode": "Junior RC",
             "battle_bots": 11, "one_star": true, "contact": false})",
         [] {
             // Values exactly on the upper bounds pass unchanged, and "Junior RC" with its space
             // is the spelling that matches.
             race::RaceSettings s = unusual_live();
             s.cars = 12, s.laps = 20, s.difficulty = Difficulty::Extreme, s.pickups = true, s.kmh = true;
             s.mode = PhysicsMode::JuniorRc, s.battle_bots = 11, s.one_star = true;
             return s;
         }},
        {R"({"cars": 2, "laps": 4294967295, "difficulty": "Medium", "pickups": false, "mode": "Simulation",
             "battle_bots": 0})",
         [] {
             // The largest 32-bit number of laps is cut to 20 and must not wrap round. Battle bots
             // may be 0, while cars and laps have a floor of 1.
             race::RaceSettings s = unusual_live();
             s.cars = 2, s.laps = 20, s.difficulty = Difficulty::Medium, s.kmh = true;
             s.mode = PhysicsMode::Simulation, s.battle_bots = 0;
             return s;
         }},
    };
    for (const Case& c : cases) {
        // Starts again from the unusual values, as apply_settings changes the record in place.
        race::RaceSettings live = unusual_live();
        apply_settings(read<Settings>(c.stored), live);
        EXPECT_EQ(live, c.expected()) << c.stored;
    }
    race::RaceSettings untouched = unusual_live();
    // With no stored record nothing is applied, not even the kmh default that an incomplete record
    // brings.
    apply_settings(std::nullopt, untouched);
    EXPECT_EQ(untouched, unusual_live());
}

TEST(SaveApplySettings, FilledSettingsApplyBackToTheStoredFields) {
    const race::RaceSettings live = unusual_live();
    const Settings stored = settings_from(live);
    EXPECT_EQ(stored, (Settings{.cars = 5, .laps = 7, .difficulty = "Easy", .pickups = false, .kmh = false,
                                .mode = "Console", .battle_bots = 2, .one_star = false, .contact = false}));
    // The name written must be the one that reading accepts, with the space, or the mode would be
    // lost on the next load.
    EXPECT_EQ(settings_from(race::RaceSettings{.mode = PhysicsMode::JuniorRc}).mode, "Junior RC");
    race::RaceSettings back;  // the one-race flags are not stored
    apply_settings(stored, back);
    // Practice and clockwork are true in the live settings but can't pass through the record, so
    // they come back with the defaults of a new RaceSettings.
    race::RaceSettings expected = live;
    expected.practice = false;
    expected.clockwork = false;
    EXPECT_EQ(back, expected);
}

TEST(SaveApplyAudioAndVideo, LevelsAndOptionsTakeTheirDefaultsAndBounds) {
    // Without a record every level is 10, which is also the upper bound: 15 comes down to 10. A
    // stored 0 is a real choice and stays 0.
    EXPECT_EQ(volume_levels(std::nullopt), (VolumeLevels{10, 10, 10}));
    EXPECT_EQ(volume_levels(Audio{15, 0, 10}), (VolumeLevels{10, 0, 10}));
    EXPECT_EQ(audio_from({3, 4, 5}), (Audio{3, 4, 5}));

    // One row gives the stored video record, the highest sample count the adapter allows and the
    // options expected from them.
    struct Case {
        std::optional<Video> stored;
        std::uint32_t max_msaa;
        menu::VideoOptions expected;
    };
    // The default of 8 samples is held to the adapter's maximum: 16 leaves 8, but 4 gives 4. A
    // stored 32 on a maximum of 8 also becomes 8, yet still counts as chosen. The chosen flags are
    // set only for fields the record holds, each on its own.
    const std::vector<Case> cases = {
        {std::nullopt, 16, {.msaa = 8, .shadows = ShadowQuality::Medium, .fullscreen = false, .show_fps = true}},
        {std::nullopt, 4, {.msaa = 4, .shadows = ShadowQuality::Medium, .fullscreen = false, .show_fps = true}},
        {Video{.fullscreen = true, .show_fps = false, .msaa = {}, .shadows = {}}, 16,
         {.msaa = 8, .shadows = ShadowQuality::Medium, .fullscreen = true, .show_fps = false}},
        {Video{.fullscreen = false, .show_fps = true, .msaa = 1, .shadows = ShadowQuality::Off}, 16,
         {.msaa = 1, .shadows = ShadowQuality::Off, .fullscreen = false, .show_fps = true, .msaa_chosen = true,
          .shadows_chosen = true}},
        {Video{.fullscreen = false, .show_fps = true, .msaa = 32, .shadows = ShadowQuality::High}, 8,
         {.msaa = 8, .shadows = ShadowQuality::High, .fullscreen = false, .show_fps = true, .msaa_chosen = true,
          .shadows_chosen = true}},
        {Video{.fullscreen = false, .show_fps = true, .msaa = {}, .shadows = ShadowQuality::Low}, 16,
         {.msaa = 8, .shadows = ShadowQuality::Low, .fullscreen = false, .show_fps = true, .shadows_chosen = true}},
    };
    for (const Case& c : cases) EXPECT_EQ(video_options(c.stored, c.max_msaa, false), c.expected);
    // A software renderer lowers only the choice the save does not hold.
    EXPECT_EQ(video_options(std::nullopt, 1, true),
              (menu::VideoOptions{.msaa = 1, .shadows = ShadowQuality::Low, .fullscreen = false, .show_fps = true}));
    // The stored High survives the software renderer, which would otherwise have brought the
    // shadows down to Low.
    EXPECT_EQ(video_options(Video{.fullscreen = false, .show_fps = true, .msaa = {}, .shadows = ShadowQuality::High}, 1, true)
                  .shadows,
              ShadowQuality::High);
    // Only what the player chose goes back: a default held to this adapter
    // (one sample, Low shadows on a software renderer) stays a default.
    menu::VideoOptions live{.msaa = 2, .shadows = ShadowQuality::Low, .fullscreen = true, .show_fps = false,
                            .msaa_chosen = true, .shadows_chosen = true};
    // Both chosen flags are set, so both values are written.
    EXPECT_EQ(video_from(live),
              (Video{.fullscreen = true, .show_fps = false, .msaa = 2, .shadows = ShadowQuality::Low}));
    // Clearing the flag is enough to leave the samples out of the record, although the live value
    // is still 2. Shadows keep their own flag and are still written.
    live.msaa_chosen = false;
    EXPECT_EQ(video_from(live), (Video{.fullscreen = true, .show_fps = false, .msaa = {}, .shadows = ShadowQuality::Low}));
    // These are the lowered defaults of a software renderer. Writing them would turn them into
    // choices and carry them over to a better adapter.
    const menu::VideoOptions unchosen = video_options(std::nullopt, 1, true);
    EXPECT_EQ(video_from(unchosen), (Video{.fullscreen = false, .show_fps = true, .msaa = {}, .shadows = {}}));
    // Each record leaves one field empty, and that field must still be empty afterwards. The
    // stored 4 lies below the maximum of 8, so the bound does not alter it.
    for (const Video& stored : {Video{false, true, 4, {}}, Video{true, false, {}, ShadowQuality::High}})
        EXPECT_EQ(video_from(video_options(stored, 8, true)), stored) << "a save read and written back is unchanged";
}

TEST(SaveApplyMulti, PlayersOpponentsAndModesTakeTheirBounds) {
    struct Case {
        std::string_view stored;
        std::uint64_t players;
        std::uint64_t opponents;
        Difficulty difficulty;
        bool trial;
        bool battle;
    };
    // Players are held between 2 and 8. A number of opponents outranks the bots flag: 0 stays 0
    // even with bots on, and only an absent or null number turns the flag into 4, or into 0
    // without it. Eight players have 9 opponents cut to 4, while five players keep their 6. When
    // trial and battle are both stored, trial wins.
    const std::vector<Case> cases = {
        {"{}", 2, 0, Difficulty::Medium, false, false},
        {R"({"players": 1, "opponents": null, "bots": true})", 2, 4, Difficulty::Medium, false, false},
        {R"({"players": 8, "opponents": 9})", 8, 4, Difficulty::Medium, false, false},
        {R"({"players": 9, "bots": true})", 8, 4, Difficulty::Medium, false, false},
        {R"({"players": 3, "opponents": 0, "bots": true})", 3, 0, Difficulty::Medium, false, false},
        {R"({"players": 5, "opponents": 6, "difficulty": "Hard"})", 5, 6, Difficulty::Hard, false, false},
        {R"({"players": 2, "difficulty": "easy", "trial": true, "battle": true})", 2, 0, Difficulty::Medium, true,
         false},
        {R"({"battle": true, "difficulty": "Extreme"})", 2, 0, Difficulty::Extreme, false, true},
    };
    for (const Case& c : cases) {
        // There is no live value to fall back on here, so an unknown difficulty such as "easy"
        // becomes Medium.
        const menu::SplitScreen live = menu::multi_from_save(read<Multi>(c.stored));
        EXPECT_EQ(live.players, c.players) << c.stored;
        EXPECT_EQ(live.opponents, c.opponents) << c.stored;
        EXPECT_EQ(live.difficulty, c.difficulty) << c.stored;
        EXPECT_EQ(live.trial, c.trial) << c.stored;
        EXPECT_EQ(live.battle, c.battle) << c.stored;
        EXPECT_EQ(live.slots, menu::SplitScreen{}.slots) << c.stored;
    }
    // No record at all differs from an empty one: it gives the defaults with 4 opponents, where
    // "{}" gives 0.
    const menu::SplitScreen none = menu::multi_from_save(std::nullopt);
    EXPECT_EQ(none, menu::SplitScreen{});
    EXPECT_EQ(none.players, 2u);
    EXPECT_EQ(none.opponents, 4u);
    // Checks the last of the eight slots, so the defaults are known to reach the end of the array.
    EXPECT_EQ(none.slots[7],
              (menu::PlayerSlot{.device = std::nullopt, .name = "", .car = 0, .mode = PhysicsMode::Arcade}));
}

TEST(SaveApplyMulti, SlotsTakeTheirDevicesAndModesByName) {
    Multi stored;
    // Nine slots that mix good and bad names. A pad needs "pad" and a number: "pad+0" is read as
    // 0, but "pad-1" and "gamepad" give no device. Mode names must match exactly, so "JuniorRc",
    // "arcade" and an empty text all end as Arcade.
    stored.slots = {
        {"Ann", "pad12", 3, "Junior RC"}, {"Bo", "keyboard", 1, "JuniorRc"}, {"Cy", "gamepad", 2, "Simulation"},
        {"Dee", "", 0, "Console"},        {"E", "wasd", 0, ""},               {"F", "arrows", 0, "Arcade"},
        {"G", "pad+0", 0, "arcade"},      {"H", "pad-1", 0, "Console"},       {"I", "pad5", 9, "Console"},
    };
    const menu::SplitScreen live = menu::multi_from_save(stored);
    using pad::ControlDevice;
    // A bad device or mode affects only its own field; the slot keeps its name, its car and its
    // place.
    const std::vector<menu::PlayerSlot> expected = {
        {ControlDevice(pad::Gamepad{12}), "Ann", 3, PhysicsMode::JuniorRc},
        {ControlDevice(pad::Keyboard{}), "Bo", 1, PhysicsMode::Arcade},
        {std::nullopt, "Cy", 2, PhysicsMode::Simulation},
        {std::nullopt, "Dee", 0, PhysicsMode::Console},
        {ControlDevice(pad::Wasd{}), "E", 0, PhysicsMode::Arcade},
        {ControlDevice(pad::Arrows{}), "F", 0, PhysicsMode::Arcade},
        {ControlDevice(pad::Gamepad{0}), "G", 0, PhysicsMode::Arcade},
        {std::nullopt, "H", 0, PhysicsMode::Console},
    };  // a ninth slot is beyond the eight
    // Asserted before the loop, which indexes both lists by the same number.
    ASSERT_EQ(live.slots.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(live.slots[i], expected[i]) << "slot " << i;

    Multi two;
    // One stored slot is enough to show that the list may be shorter than the eight live ones.
    two.slots = {{"Ann", "pad1", 1, "Console"}};
    const menu::SplitScreen partial = menu::multi_from_save(two);
    EXPECT_EQ(partial.slots[0].name, "Ann");
    EXPECT_EQ(partial.slots[1], menu::PlayerSlot{});  // beyond the stored ones: defaults
}

TEST(SaveApplyMulti, AFilledMultiStoresEveryLiveSlotAndAppliesBack) {
    menu::SplitScreen live;
    live.players = 3;
    live.opponents = 0;
    live.battle = true;
    live.difficulty = Difficulty::Hard;
    // The largest 64-bit number as a pad id shows that the id goes to text and back without losing
    // digits.
    live.slots[0] = {pad::ControlDevice(pad::Gamepad{18446744073709551615u}), "Ann", 4, PhysicsMode::JuniorRc};
    live.slots[1] = {pad::ControlDevice(pad::Arrows{}), "Bo", 2, PhysicsMode::Simulation};
    const Multi stored = multi_from(live);
    // The flag follows the number of opponents: false for 0, true for the 5 set at the end.
    EXPECT_FALSE(stored.bots);
    // The 0 is stored as a number and not left out, so reading it back does not depend on the
    // flag.
    EXPECT_EQ(stored.opponents, std::optional<std::uint64_t>(0));
    EXPECT_EQ(stored.difficulty, "Hard");
    ASSERT_EQ(stored.slots.size(), 8u);
    EXPECT_EQ(stored.slots[0], (MultiSlot{"Ann", "pad18446744073709551615", 4, "Junior RC"}));
    EXPECT_EQ(stored.slots[1], (MultiSlot{"Bo", "arrows", 2, "Simulation"}));
    // A slot nobody took is still written, with an empty device and the default mode, so every
    // slot keeps its position in the list.
    EXPECT_EQ(stored.slots[7], (MultiSlot{"", "", 0, "Arcade"}));
    // Compares the whole record, so a new field in SplitScreen that is not stored fails here once
    // it differs from its default.
    EXPECT_EQ(menu::multi_from_save(stored), live);
    live.opponents = 5;
    EXPECT_TRUE(multi_from(live).bots);
}

}  // namespace
}  // namespace tavik_quil::save
