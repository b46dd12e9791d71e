/*
 * Checks how legacy bitmaps become PNG texture pages and how numbered pages are found on disk. The
 * first tests load single bitmaps as colour-keyed, plain RGB or cloud textures and decode the
 * resulting PNG again to compare pixels. The FixedPages tests call load_texture_page with page
 * numbers, and check the lines it reports and the slots it fills in a list indexed by page number.
 * A page that is unknown, missing or undecodable costs a warning and leaves its slot empty, or the
 * list too short to have one.
 */
#include "convert/texture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"
#include "engine/state/resources/picture_bytes.hpp"

namespace dravon_converter::texture {
namespace {

using Rgb = std::array<std::uint8_t, 3>;
using testing::bmp_file;

// Takes the pixels row by row from the top, width * height of them, and returns the path so that a
// call can stand inside a loader's argument.
std::filesystem::path write_bmp(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                                const std::vector<Rgb>& pixels) {
    return bmp_file(width, height, pixels).write(path);
}

std::array<std::uint8_t, 4> pixel_of(const TexturePage& page, std::uint32_t x, std::uint32_t y) {
    const RgbaPicture picture = decode_picture_rgba(page.png).value();
    const std::uint8_t* p = picture.pixel(x, y);
    // The values are copied out because `p` points into a picture that ends with this function.
    return {p[0], p[1], p[2], p[3]};
}

TEST(LegacyBitmaps, OnlyPureBlackIsTheColourKey) {
    const auto dir = testing::scratch_dir();
    // Three columns, two rows: the BMP's bottom-up rows come back from the top.
    const auto path = write_bmp(dir / "Wall.BMP", 3, 2, {{0, 0, 0}, {0, 0, 1}, {200, 10, 20}, {1, 2, 3}, {9, 9, 9}, {0, 0, 0}});
    const auto page = load_bitmap(path);
    ASSERT_TRUE(page.ok()) << page.error().to_string();
    // The page is named after the file without its extension, and keeps its letter case.
    EXPECT_EQ(page->name, "Wall");
    EXPECT_EQ(page->width, 3u);
    EXPECT_EQ(page->height, 2u);
    EXPECT_TRUE(page->has_transparency);
    EXPECT_EQ(pixel_of(*page, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixel_of(*page, 1, 0), (std::array<std::uint8_t, 4>{0, 0, 1, 255}));
    EXPECT_EQ(pixel_of(*page, 2, 0), (std::array<std::uint8_t, 4>{200, 10, 20, 255}));
    EXPECT_EQ(pixel_of(*page, 2, 1), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));

    const auto opaque = load_bitmap(write_bmp(dir / "bright.bmp", 1, 1, {{0, 0, 1}}));
    ASSERT_TRUE(opaque.ok());
    // The flag tells whether some pixel was in fact keyed: a blue of 1 is enough to keep a pixel
    // opaque.
    EXPECT_FALSE(opaque->has_transparency);

    // The RGB loader keys nothing and writes no alpha channel.
    const auto rgb = load_bitmap_rgb(path);
    ASSERT_TRUE(rgb.ok());
    EXPECT_FALSE(rgb->has_transparency);
    // Byte 25 follows 8 bytes of signature, 8 of chunk length and type, 8 of width and height and
    // 1 of bit depth.
    EXPECT_EQ(rgb->png[25], 2);  // PNG colour type 2: RGB
    EXPECT_EQ(pixel_of(*rgb, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
}

TEST(LegacyBitmaps, UnreadableAndUndecodableFilesNameThePath) {
    const auto dir = testing::scratch_dir();
    const auto missing = load_bitmap(dir / "absent.bmp");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().to_string().find("absent.bmp"), std::string::npos);
    testing::write_file(dir / "broken.bmp", "BM not really");
    const auto broken = load_bitmap(dir / "broken.bmp");
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().message(), "cannot decode " + (dir / "broken.bmp").string());
    // A header promising more rows than the file holds is refused, not filled in.
    auto cut = bmp_file(4, 4, std::vector<Rgb>(16, Rgb{5, 5, 5}));
    cut.truncate(60);
    EXPECT_FALSE(load_bitmap(cut.write(dir / "cut.bmp")).ok());
}

TEST(LegacyBitmaps, BoxBlurRepeatsTheEdges) {
    const std::vector<float> row = {0.0f, 0.0f, 3.0f};
    // The arguments are width, height and radius. With radius 1 a value is the mean of three, and
    // a neighbour outside repeats the edge: the last one is (0 + 3 + 3) / 3 = 2. Filling with
    // zeros instead would give 1. The column runs the same sums in the other direction.
    EXPECT_EQ(box_blur(row, 3, 1, 1), (std::vector<float>{0.0f, 1.0f, 2.0f}));
    const std::vector<float> column = {3.0f, 0.0f, 0.0f};
    EXPECT_EQ(box_blur(column, 1, 3, 1), (std::vector<float>{2.0f, 1.0f, 0.0f}));
}

TEST(LegacyBitmaps, CloudsFadeToTheAverageColourOverBlack) {
    const auto dir = testing::scratch_dir();
    const auto plain = load_cloud_bitmap(write_bmp(dir / "sky.bmp", 2, 1, {{10, 20, 30}, {50, 60, 70}}), 3);
    ASSERT_TRUE(plain.ok());
    // A cloud page is marked transparent even with no black in it, unlike the colour-keyed one,
    // while its pixels keep their colours and full alpha.
    EXPECT_TRUE(plain->has_transparency);
    EXPECT_EQ(pixel_of(*plain, 0, 0), (std::array<std::uint8_t, 4>{10, 20, 30, 255}));
    EXPECT_EQ(pixel_of(*plain, 1, 0), (std::array<std::uint8_t, 4>{50, 60, 70, 255}));

    std::vector<Rgb> pixels(9 * 9, Rgb{0, 0, 0});
    pixels[0] = {100, 0, 0};
    // The mean covers the two coloured pixels and not all 81: red is 100 / 2 = 50 and green 101 /
    // 2 = 50.5. The odd 101 tells truncating from rounding, which would give 51.
    pixels[1] = {0, 101, 0};
    const auto cloud = load_cloud_bitmap(write_bmp(dir / "cloud.bmp", 9, 9, pixels), 1);
    ASSERT_TRUE(cloud.ok());
    // Black takes the truncated mean (50, 50, 0) and is transparent; a coloured pixel
    // next to black fades.
    EXPECT_EQ(pixel_of(*cloud, 8, 8), (std::array<std::uint8_t, 4>{50, 50, 0, 0}));
    EXPECT_LT(pixel_of(*cloud, 0, 0)[3], 255);
    // Fading changes the alpha alone; the pixel's own red stays.
    EXPECT_EQ(pixel_of(*cloud, 0, 0)[0], 100);
}

// Holds the folders, the reporter's two ends and the texture list that the page tests share. `own`
// is built from `game` and has to be declared after it. The list and the reporter's warning count
// carry over from one load() to the next within a test.
class FixedPages : public ::testing::Test {
protected:
    std::filesystem::path game = testing::scratch_dir();
    std::filesystem::path own = game / "levels" / "Lake1";
    std::pair<Reporter, ReportReceiver> channel = make_reporter();
    TextureList list;

    std::vector<std::string> load(std::string_view folder_name, std::vector<std::int32_t> pages) {
        load_texture_page(game, own, folder_name, pages, list, channel.first);
        // Draining here means that a call returns just its own lines, also when a test loads
        // several times.
        return testing::texts(testing::drain(channel.second));
    }
};

TEST_F(FixedPages, UnknownPagesAreNeverLookedUp) {
    const auto lines = load("town1", {5, 25, 30, 31, 33});
    EXPECT_EQ(lines, (std::vector<std::string>{"  page 5: unknown file - untextured", "  page 25: unknown file - untextured",
                                              "  page 30: unknown file - untextured", "  page 31: unknown file - untextured",
                                              "  page 33: unknown file - untextured"}));
    EXPECT_EQ(channel.first.warnings(), 5u);
    // An unknown page does not even make the list grow to its number.
    EXPECT_TRUE(list.empty());
}

TEST_F(FixedPages, PagesComeFromTheirFolderOrTheFallbacksIgnoringCase) {
    write_bmp(game / "GFX" / "Shadow.BMP", 2, 2, std::vector<Rgb>(4, Rgb{0, 0, 0}));
    write_bmp(own / "WATER.bmp", 1, 1, {{1, 2, 3}});
    write_bmp(game / "Cars" / "MISC" / "fxpage2.bmp", 1, 1, {{1, 2, 3}});
    testing::write_file(game / "GFX" / "fxpage3.bmp", "not a picture");
    // A page whose file is found gives two lines, with the result in the second, and a missing one
    // gives a single line: 4 * 2 + 1 = 9. The lines follow the order of the request, not the page
    // numbers.
    const auto lines = load("LAKE1", {26, 31, 28, 29, 27});
    ASSERT_EQ(lines.size(), 9u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[1], "  26  shadow.bmp     2×2 (not a level page)  color key");
    EXPECT_EQ(lines[3], "  31  water.bmp      1×1 (not a level page)");
    EXPECT_EQ(lines[5], "  28  fxpage2.bmp    1×1 (not a level page)");
    EXPECT_EQ(lines[7].rfind("  page 29 fxpage3.bmp: cannot decode ", 0), 0u) << lines[7];
    EXPECT_EQ(lines[8], "  page 27: fxpage1.bmp missing - untextured");
    // The list grows to the highest page loaded, 31, plus one. Pages that failed below that number
    // are empty slots, so later pages keep their index.
    ASSERT_EQ(list.size(), 32u);
    EXPECT_TRUE(list[26].has_value());
    EXPECT_TRUE(list[31].has_value());
    EXPECT_FALSE(list[27].has_value());
    EXPECT_FALSE(list[29].has_value());
}

// A level's own page that claims more than it holds, or more than a picture may
// take to decode, is refused by the engine's checks before anything is decoded:
// the page is left untextured, its line names the file and the reason.
TEST_F(FixedPages, AHostilePageIsRefusedBeforeItIsDecoded) {
    namespace files = tavik::testing_support::picture_files;
    struct Case {
        const char* what;
        files::Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"127-byte bitmap of another compression", files::bmp_claiming(8192, 8192, 0x80000000u, 127),
         "the bmp claims 8192x8192 pixels"},
        {"plain bitmap", files::bmp_claiming(8192, 8192, 0, 127), "the bmp claims 8192x8192 pixels"},
        {"png of 16384 squared", files::png_claiming(16384, 16384, 1040500),
         "would take 2048 MiB to decode, more than the 1024 MiB a picture may take"},
        {"png chunk past the end", files::png_chunk_past_the_end(), "declares 1509949440 bytes, but only 20 are left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Page 31 is used by each case, so the list is emptied to keep one case from hiding the
        // result of another.
        list.clear();
        // Building the string from iterators keeps the zero bytes, where a plain C string would
        // end at the first.
        testing::write_file(own / "WATER.bmp", std::string(c.bytes.begin(), c.bytes.end()));
        const auto lines = load("LAKE1", {31});
        const auto told = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("  page 31 water.bmp: cannot decode ");
        });
        ASSERT_NE(told, lines.end()) << ::testing::PrintToString(lines);
        EXPECT_NE(told->find(c.reason), std::string::npos) << *told;
        // Either outcome counts as untextured: a list that did not grow to slot 31, or an empty
        // slot. The size is tested first so that the index is valid.
        EXPECT_TRUE(list.size() <= 31 || !list[31].has_value());
    }
}

TEST_F(FixedPages, TheFrontEndsBoxPagesAreNeverTakenFromGfx) {
    // Page 27 is fxpage1.bmp for an ordinary level and box1.bmp for the front end, so the folder
    // name passed to load() decides which file is looked for, in any letter case.
    own = game / "Levels" / "FrontEnd";
    write_bmp(game / "gfx" / "box1.bmp", 1, 1, {{1, 1, 1}});
    EXPECT_EQ(load("frontend", {27}), std::vector<std::string>{"  page 27: box1.bmp missing - untextured"});
    // The same picture is accepted from levels/shared, which shows that the failure before came
    // from the place and not from the file.
    write_bmp(game / "levels" / "shared" / "box1.bmp", 1, 1, {{1, 1, 1}});
    const auto lines = load("FrontEnd", {27});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "  27  box1.bmp       1×1 (not a level page)");
}

}  // namespace
}  // namespace dravon_converter::texture
