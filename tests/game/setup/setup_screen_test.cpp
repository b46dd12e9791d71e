// The setup screen read back from its overlays: the frame, texts and buttons
// with or without pictures, the cut of a long error message, the layout kept
// centred on a wide window, a click on a button, and the screen going on while
// the folder dialog is open.

#include "setup/setup_screen.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include "game/hud/overlay_reading.hpp"
#include "game/setup/setup_fixture.hpp"
#include "helper/utf8.hpp"
#include "hud/text.hpp"

namespace tavik_quil::setup {
namespace {

using testing::glyphs_of;
using testing::line_at;
using testing::words_at;
using testing::write_text;

// Tops of text rows in window pixels, right for overlays 480 high, where the layout is drawn at
// scale 1. Body lines follow every 20 pixels, so the third one is at 204 + 40 = 244.
constexpr float title_top = 166.0f;
constexpr float first_line_top = 204.0f;
constexpr float button_text_top = 347.5f;

// The two overlays of a screen over a frame of that size.
struct ScreenOverlays {
    // Two texture pages, which the tests index with `background_page` and `logo_page`. Shapes such
    // as the window fill are kept apart from these pages, so a page can be empty while the overlay
    // still draws something.
    Overlay2d pictures;
    Overlay2d front;

    // The handle numbers only have to differ from each other: the tests read vertices and glyphs
    // back and never look at a texture.
    explicit ScreenOverlays(glm::vec2 size)
        : pictures(Overlay2d::fitted({{0, 0}, size}, {{tavik::gpu::TextureHandle{31}, {}}, {tavik::gpu::TextureHandle{32}, {}}})),
          front(Overlay2d::fitted({{0, 0}, size}, {{tavik::gpu::TextureHandle{11}, {}}})) {}
};

// All button labels share one row, so they come back as one flat list: "Steam files" gives two
// entries, and nothing marks where one button ends and the next begins.
std::vector<std::string> words(const std::vector<testing::ShownGlyph>& glyphs, float y) {
    std::vector<std::string> out;
    for (const testing::Word& word : words_at(glyphs, y)) out.push_back(word.text);
    return out;
}

// The smallest box around every vertex of the overlay's shapes.
tavik::overlay::OverlayRect shape_bounds(const Overlay2d& overlay) {
    // Starts inside out, so that the first vertex sets both corners. An overlay without shapes
    // returns this inverted box, which matches none of the expected corners.
    tavik::overlay::OverlayRect bounds{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const auto& batch : overlay.shapes().batches())
        for (const auto& vertex : batch.vertices) {
            // Only shape vertices count here. Glyphs and pictures lie in the pages and can not
            // widen the box.
            bounds.min = glm::min(bounds.min, vertex.pos);
            bounds.max = glm::max(bounds.max, vertex.pos);
        }
    return bounds;
}

class SetupScreenTest : public testing::SetupTest {};

TEST_F(SetupScreenTest, WithoutPicturesTheFrameTextsAndButtonsAreDrawn) {
    setup::Setup setup = make_setup();
    frame(setup);
    ASSERT_TRUE(std::holds_alternative<ChooseSourceState>(setup.state()));
    ScreenOverlays overlays({640, 480});
    // The last argument says which pictures there are: `{}` means neither, `{true, true}` further
    // down means both.
    draw_setup_screen(overlays.pictures, overlays.front, {640, 480}, screen_texts(setup), setup.buttons(),
                      setup.selected(), {});

    EXPECT_TRUE(overlays.pictures.pages()[background_page].vertices.empty());
    EXPECT_TRUE(overlays.pictures.pages()[logo_page].vertices.empty());
    // The window fill, then the frame.
    const auto back = shape_bounds(overlays.pictures);
    EXPECT_EQ(back.min, glm::vec2(0, 0));
    EXPECT_EQ(back.max, glm::vec2(640, 480));
    ASSERT_FALSE(overlays.pictures.shapes().batches().empty());
    // The text panel and the bottom panel (the buttons lie inside the text panel).
    const auto front = shape_bounds(overlays.front);
    // The panels keep a margin of 10 on both sides of the 640 wide layout: 10 on the left, 640 -
    // 630 on the right.
    EXPECT_EQ(front.min, glm::vec2(10, 150));
    EXPECT_EQ(front.max, glm::vec2(630, 472));

    const auto glyphs = glyphs_of(overlays.front);
    EXPECT_EQ(line_at(glyphs, title_top), "Dravon files");
    EXPECT_EQ(line_at(glyphs, first_line_top), "Tavik-Quil plays with the files of the original Dravon.");
    EXPECT_EQ(line_at(glyphs, first_line_top + 20), "Steam files: not found - you choose the Dravon folder.");
    EXPECT_EQ(line_at(glyphs, first_line_top + 40), "Download: no download server is set up for this game.");
    EXPECT_EQ(line_at(glyphs, first_line_top + 60), "Arrows: select    Enter: OK    Backspace: quit");
    // A disabled button keeps its place and label, so "Download" is still in the row.
    EXPECT_EQ(words(glyphs, button_text_top),
              (std::vector<std::string>{"Steam", "files", "Download", "Play", "the", "sample", "Quit"}));
    // The disabled download button is greyed.
    for (const auto& glyph : glyphs) {
        // The row has to match too, because the title and some body lines also hold a "D". On the
        // button row only "Download" has one.
        if (glyph.min.y == button_text_top && glyph.code == 'D') {
            EXPECT_EQ(glyph.colour, Rgba(110, 110, 130, 255));
        }
    }

    ScreenOverlays shown({640, 480});
    draw_setup_screen(shown.pictures, shown.front, {640, 480}, screen_texts(setup), setup.buttons(), 0, {true, true});
    // One quad per picture. The sizes are asserted, not just expected, because single vertices are
    // indexed right after.
    ASSERT_EQ(shown.pictures.pages()[background_page].vertices.size(), 4u);
    EXPECT_EQ(shown.pictures.pages()[background_page].vertices[0].pos, glm::vec2(14, 11));
    ASSERT_EQ(shown.pictures.pages()[logo_page].vertices.size(), 4u);
    EXPECT_EQ(shown.pictures.pages()[logo_page].vertices[3].pos, glm::vec2(512, 125.625f));
}

TEST_F(SetupScreenTest, TheFramesGoOnWhileTheFolderDialogIsOpenAndTheScreenSaysItWaits) {
    const auto legacy = legacy_folder();
    // A dialog the player keeps open until the test lets it answer.
    const auto answer = std::make_shared<std::atomic<bool>>(false);
    // The lambda holds its own share of the flag, so the flag lives as long as the service does.
    // The loop blocks its caller: were it called within `frame`, that frame would never return,
    // since the flag is set only near the end of the test.
    services.choose_folder = [answer, legacy](std::string_view) {
        while (!answer->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return FolderChoice{FolderChoice::Kind::Chosen, legacy};
    };
    add_scene("frontend", true);
    setup::Setup setup = make_setup();
    frame(setup);
    // A click is followed by a frame before its effect is read, here and in the other tests.
    setup.click(SetupAction::SteamFiles);
    frame(setup);
    setup.click(SetupAction::ChooseFolder);
    frame(setup);
    ASSERT_TRUE(setup.folder_dialog_open());
    for (int i = 0; i < 20; ++i) frame(setup);  // each frame comes back at once
    EXPECT_TRUE(setup.folder_dialog_open());
    setup.click(SetupAction::Quit);  // nothing to click while the dialog is open
    frame(setup);
    EXPECT_FALSE(engine.quit_requested());

    // Drawn before the flag is set, as these texts exist only while the dialog is open.
    ScreenOverlays overlays({640, 480});
    draw_setup_screen(overlays.pictures, overlays.front, {640, 480}, screen_texts(setup), setup.buttons(),
                      setup.selected(), {});
    const auto glyphs = glyphs_of(overlays.front);
    EXPECT_EQ(line_at(glyphs, title_top), "Dravon not found");
    EXPECT_EQ(line_at(glyphs, first_line_top), "Dravon was not found in Steam.");
    EXPECT_EQ(line_at(glyphs, first_line_top + 20), "Waiting for the folder dialog:");
    EXPECT_EQ(line_at(glyphs, first_line_top + 40), "choose the Dravon folder (the one with levels and cars) there.");
    EXPECT_TRUE(words_at(glyphs, button_text_top).empty()) << "no buttons while it waits";

    // The flag goes first: until it is set the lambda has no answer to give.
    answer->store(true);
    answer_dialog(setup);
    ASSERT_TRUE(std::holds_alternative<ConvertingState>(setup.state()));
    EXPECT_EQ(std::get<ConvertingState>(setup.state()).job.folder(), legacy);
    run_job(setup);
}

// "Steam files" with no Steam files found asks for the folder by itself; where
// there is no folder dialog the typed prompt says first why it asks.
TEST_F(SetupScreenTest, TheTypedFolderPromptSaysSteamHadNone) {
    // Queued before the setup asks. This answer is what leads to the typed prompt, seen below as
    // `folder_entry()`.
    folder_choices.push_back({FolderChoice::Kind::NoDialog, {}});
    setup::Setup setup = make_setup();
    frame(setup);
    setup.click(SetupAction::SteamFiles);
    // No second click: the frames alone have to bring up the question.
    for (int i = 0; i < 3; ++i) frame(setup);
    answer_dialog(setup);
    ASSERT_TRUE(setup.folder_entry());

    ScreenOverlays overlays({640, 480});
    draw_setup_screen(overlays.pictures, overlays.front, {640, 480}, screen_texts(setup), setup.buttons(),
                      setup.selected(), {});
    const auto glyphs = glyphs_of(overlays.front);
    EXPECT_EQ(line_at(glyphs, title_top), "Dravon not found");
    EXPECT_EQ(line_at(glyphs, first_line_top), "Dravon was not found in Steam.");
    EXPECT_EQ(line_at(glyphs, first_line_top + 20), "Type the Dravon folder (the one with levels and cars):");
    // Nothing is typed yet, so the entry line shows only its cursor.
    EXPECT_EQ(line_at(glyphs, first_line_top + 40), "_");

    // A folder without the files: the prompt opened again names it instead.
    setup::SetupSignals typed;
    // The text arrives in one frame and the confirmation in the next, so the typed folder has to
    // be kept between frames.
    typed.typed = (root / "empty").string();
    frame(setup, typed);
    frame(setup, pressed(&setup::SetupSignals::confirm));
    ASSERT_TRUE(std::holds_alternative<NotFoundState>(setup.state()));
    // The second time of asking needs its own answer in the queue.
    folder_choices.push_back({FolderChoice::Kind::NoDialog, {}});
    setup.click(SetupAction::ChooseFolder);
    frame(setup);
    answer_dialog(setup);
    ASSERT_TRUE(setup.folder_entry());
    EXPECT_EQ(screen_texts(setup).lines.front(),
              (root / "empty").generic_string() + " has no Dravon files (levels and cars).");
}

// An error message past 90 characters goes on on the next line, whole: each
// line at most 90 characters (not bytes), broken after a space or "/" in its
// second half, else after its 90th character.
TEST_F(SetupScreenTest, ALongErrorMessageGoesOnOnTheNextLine) {
    const std::string prefix = "Can not write into ";
    // The process id keeps test runs at the same time out of each other's folders.
    const std::filesystem::path base = std::filesystem::temp_directory_path() / ("tq_setup_" + std::to_string(getpid()));
    struct Case {
        const char* name;
        std::string last_char;  // the message's 90th character
    };
    for (const Case& c : {Case{"plain", "x"}, Case{"two bytes", "\xc3\xa9"}}) {
        SCOPED_TRACE(c.name);
        // The path makes the message 91 characters long, its 90th being `last_char`.
        const std::string start = base.string() + "/";
        // The 2 stands for `last_char` and the closing "z". With a `start` of 20 characters the
        // padding is 91 - 19 - 20 - 2 = 50. The last "/" is then character 39, in the first half,
        // so the line can not break there and is cut after its 90th character.
        const std::size_t padding = 91 - prefix.size() - start.size() - 2;
        const std::filesystem::path folder = start + std::string(padding, 'a') + c.last_char + "z";
        std::filesystem::create_directories(folder);
        // A file takes the name the assets folder needs, which makes the project folder unusable
        // even for root.
        write_text(folder / "assets", "not a folder");
        // Leaves no user data folder to turn to, so the setup ends in `ErrorState`.
        remove_user_data_folder();
        setup::Setup setup = make_setup(folder.string());
        frame(setup);
        const auto* error = std::get_if<ErrorState>(&setup.state());
        ASSERT_TRUE(error);
        // Counts characters: with the two-byte letter the message is 92 bytes long but still 91
        // characters.
        ASSERT_EQ(text::char_count(error->message), 91u);

        const ScreenTexts texts = screen_texts(setup);
        ASSERT_GE(texts.lines.size(), 2u);
        // In the second case bytes 90 and 91 are one letter. A cut by bytes would leave half of it
        // at the end of the line.
        EXPECT_TRUE(tavik::utf8::is_valid(texts.lines[0]));
        EXPECT_EQ(texts.lines[0], text::first_chars(error->message, 90));
        EXPECT_EQ(texts.lines[1], "z");
        EXPECT_EQ(texts.title, "Can not start");

        ScreenOverlays overlays({640, 480});
        draw_setup_screen(overlays.pictures, overlays.front, {640, 480}, texts, setup.buttons(), 0, {});
        const std::string drawn = line_at(glyphs_of(overlays.front), first_line_top);
        EXPECT_TRUE(drawn.starts_with(prefix));
        // The drawing must not shorten the line a second time: 90 characters have to fit the
        // panel.
        EXPECT_FALSE(drawn.ends_with("..."));
        EXPECT_EQ(words(glyphs_of(overlays.front), button_text_top),
                  (std::vector<std::string>{"Try", "again", "Choose", "folder...", "Back", "Quit"}));
    }
    // Both cases made their folders under `base`, so one removal after the loop takes them all.
    std::filesystem::remove_all(base);
}

TEST(SetupMessageLines, LinesBreakAfterASpaceOrSlashInTheirSecondHalfAndStopAtSix) {
    const std::string a50(50, 'a');
    const std::string b60(60, 'b');
    struct Case {
        const char* what;
        std::string message;
        std::vector<std::string> lines;
    };
    // A space at the break is dropped, a slash stays on the upper line: 50 + 1 + 60 = 111
    // characters become 50 and 60, or 51 and 60. A space at character 3 is too early, so 103
    // characters split into 90 and 13. Of 600 characters six lines hold 540; the other 60 are
    // dropped, and "..." comes on top of the sixth line's 90.
    const Case cases[] = {
        {"short", "Download failed: no route", {"Download failed: no route"}},
        {"a space in the second half", a50 + " " + b60, {a50, b60}},
        {"a slash in the second half", a50 + "/" + b60, {a50 + "/", b60}},
        {"a space in the first half only", "aa " + std::string(100, 'c'),
         {"aa " + std::string(87, 'c'), std::string(13, 'c')}},
        {"past six lines", std::string(600, 'd'),
         {std::string(90, 'd'), std::string(90, 'd'), std::string(90, 'd'), std::string(90, 'd'), std::string(90, 'd'),
          std::string(90, 'd') + "..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(message_lines(c.message), c.lines);
    }
}

TEST_F(SetupScreenTest, AWideWindowKeepsTheLayoutCentred) {
    setup::Setup setup = make_setup();
    frame(setup);
    ScreenOverlays overlays({1280, 480});
    draw_setup_screen(overlays.pictures, overlays.front, {1280, 480}, screen_texts(setup), setup.buttons(), 0,
                      {true, true});
    // The layout stays 640 wide, so each side gets (1280 - 640) / 2 = 320 and every x moves by
    // that much.
    EXPECT_EQ(overlays.pictures.pages()[background_page].vertices[0].pos, glm::vec2(14 + 320, 11));
    EXPECT_EQ(shape_bounds(overlays.pictures).max, glm::vec2(1280, 480));  // the fill takes the whole window
    const auto front = shape_bounds(overlays.front);
    EXPECT_EQ(front.min, glm::vec2(10 + 320, 150));
    EXPECT_EQ(front.max, glm::vec2(630 + 320, 472));
    const auto glyphs = glyphs_of(overlays.front);
    // Half the title's width left of the middle: "Dravon files" has 12 characters of 11 pixels, so
    // it starts at 640 - 66 = 574.
    EXPECT_FLOAT_EQ(testing::line_x(glyphs, title_top), 640.0f - 12 * 11.0f / 2.0f);
}

TEST_F(SetupScreenTest, AClickOnAnEnabledButtonIsFound) {
    setup::Setup setup = make_setup();
    frame(setup);
    const std::vector<SetupButton> buttons = setup.buttons();
    ScreenOverlays overlays({1280, 960});  // scale 2
    const auto centre_of = [&](std::size_t index) {
        // `button_rect` is in layout units while clicks are in window pixels, so the rectangle is
        // mapped the way the drawing maps it. At scale 2 a click in layout units would miss.
        const auto rect = overlays.front.map_rect(OverlayAnchor::Centre, button_rect(index, buttons.size()));
        return (rect.min + rect.max) / 2.0f;
    };
    EXPECT_EQ(button_at(overlays.front, centre_of(2), buttons), 2u);
    EXPECT_EQ(button_at(overlays.front, centre_of(0), buttons), 0u);
    EXPECT_FALSE(button_at(overlays.front, centre_of(1), buttons));  // the disabled download
    // In layout units this is (320, 50), above the text panel that starts at 150.
    EXPECT_FALSE(button_at(overlays.front, {640, 100}, buttons));
    // The row of four runs from 45 to 595, which leaves 45 free on both sides of the 640 wide
    // layout.
    EXPECT_EQ(button_rect(0, 4).x, 45.0f);
    EXPECT_EQ(button_rect(3, 4).x + button_rect(3, 4).width, 595.0f);
}

}  // namespace
}  // namespace tavik_quil::setup
