/*
 * Checks box_blur against a plain re-summing of the same means, and wood_logo on a small painted
 * page. The page helpers build a list whose sixth slot is page f, and write_logo puts a white logo
 * picture into a project folder. wood_logo then gets the list, the folder and a reporter, changes
 * the list in place and tells its outcome through the reporter's messages. The tests judge it by
 * those messages and by the PNG bytes of page f, decoded again where pixels matter.
 */
#include "convert/wood_logo.hpp"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "converter/test_support.hpp"
#include "helper/atomic_file.hpp"

namespace dravon_converter::frontend {
namespace {

using texture::RgbaPicture;
using testing::scratch_dir;
using testing::texts_of;

// The blur written the slow way: every mean summed afresh over the samples inside the line.
std::vector<float> slow_blur(std::vector<float> field, std::uint32_t radius_code) {
    const int n = static_cast<int>(relief_size);
    // Half the code, rounded down, is the reach to each side: code 2 gives 1 and a window of 3
    // samples, code 4 gives 2 and a window of 5.
    const int h = static_cast<int>(radius_code / 2);
    for (int round = 0; round < 3; ++round) {
        // Each round runs along the rows first, then along the columns of that result.
        for (const bool across : {true, false}) {
            // The means go into a second buffer, since writing them into the field would feed
            // blurred samples into the next mean of the same line.
            std::vector<float> out(field.size());
            for (int line = 0; line < n; ++line) {
                for (int i = 0; i < n; ++i) {
                    double sum = 0;
                    int count = 0;
                    // At a line's end the window shrinks and the count with it: with h = 1 and i =
                    // 0 it covers samples 0 and 1 and divides by 2, not 3.
                    for (int j = std::max(i - h, 0); j <= std::min(i + h, n - 1); ++j, ++count) {
                        sum += field[across ? line * n + j : j * n + line];
                    }
                    out[across ? line * n + i : i * n + line] = static_cast<float>(sum / count);
                }
            }
            field = out;
        }
    }
    return field;
}

TEST(WoodLogo, BoxBlurIsThreeRoundsOfMeansOverTheSamplesInsideEachLine) {
    std::vector<float> field(std::size_t{relief_size} * relief_size);
    // 7919 leaves 41 when divided by 101, so the values jump along a line (-0.5, -0.09, 0.32,
    // -0.28, ...) and stay within -0.5 to 0.5. A window that is one sample off gives a visibly
    // different mean.
    for (std::size_t i = 0; i < field.size(); ++i) field[i] = static_cast<float>((i * 7919) % 101) / 100.0f - 0.5f;
    field[0] = 40.0f;  // a spike in the corner, where the lines are cut short
    for (const std::uint32_t code : {2u, 4u}) {
        const std::vector<float> fast = box_blur(field, code);
        const std::vector<float> slow = slow_blur(field, code);
        ASSERT_EQ(fast.size(), slow.size());
        // A tolerance, because float sums taken in another order may round differently.
        for (std::size_t i = 0; i < fast.size(); ++i) ASSERT_NEAR(fast[i], slow[i], 1e-4) << "code " << code << " at " << i;
    }
}

constexpr std::array<std::uint8_t, 4> wood{120, 80, 40, 255};

// Page f: the counter region (rows 128 to 255) is wood with a red old logo in its rows 18 to 105.
texture::TexturePage counter_page() {
    // The upper half is blue, a colour the counter region never has, so a write above row 128
    // would show.
    RgbaPicture page = RgbaPicture::filled(128, 256, {0, 0, 200, 255});
    for (std::uint32_t y = 128; y < 256; ++y) {
        const bool old_logo = y - 128 >= 18 && y - 128 <= 105;
        for (std::uint32_t x = 0; x < 128; ++x) {
            const std::array<std::uint8_t, 4> colour = old_logo ? std::array<std::uint8_t, 4>{255, 0, 0, 255} : wood;
            std::copy(colour.begin(), colour.end(), page.pixel(x, y));
        }
    }
    return {"frontendf", texture::encode_png_rgba(page).value(), 128, 256, false};
}

// Page f sits at index 5; the five slots before it stay empty.
texture::TextureList pages_with_f() {
    texture::TextureList pages(6);
    pages[5] = counter_page();
    return pages;
}

// A failed ASSERT leaves just this helper, not the test that called it.
void write_logo(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height) {
    RgbaPicture logo = RgbaPicture::filled(width, height, {255, 255, 255, 255});
    const auto png = texture::encode_png_rgba(logo).value();
    std::filesystem::create_directories(path.parent_path());
    // The length is passed along because PNG data holds zero bytes, which would end a plain C
    // string.
    ASSERT_TRUE(tavik::atomic_file::write(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())).ok());
}

TEST(WoodLogo, TheNewLogoIsCarvedIntoCleanWoodAndTheRestOfThePageStays) {
    const auto project = scratch_dir() / "project";
    write_logo(project / "tavik-quil_alpha.png", 124, 31);
    texture::TextureList pages = pages_with_f();
    auto [reporter, receiver] = make_reporter();
    wood_logo(pages, project, reporter);
    const auto messages = testing::drain(receiver);
    EXPECT_TRUE(texts_of(messages, MessageKind::Warning).empty());
    EXPECT_EQ(texts_of(messages, MessageKind::Info).back(),
              "  wood logo: tavik-quil_alpha.png carved into frontendf at (0, 128) 128×128 (the DRAVON logo of the counter)");

    // The result is read back from the page's PNG bytes, as wood_logo leaves it there and not in a
    // pixel buffer.
    const RgbaPicture page = texture::decode_picture_rgba(pages[5]->png).value();
    ASSERT_EQ(page.width, 128u);
    ASSERT_EQ(page.height, 256u);
    // Row 127 is the last one above the counter region and must still be the blue of the page.
    EXPECT_EQ(std::vector<std::uint8_t>(page.pixel(0, 127), page.pixel(0, 127) + 4),
              (std::vector<std::uint8_t>{0, 0, 200, 255}));
    int close_to_wood = 0;
    for (std::uint32_t y = 128; y < 256; ++y) {
        for (std::uint32_t x = 0; x < 128; ++x) {
            const std::uint8_t* p = page.pixel(x, y);
            // The old logo is 255, 0, 0 while the wood has a red of 120, so this condition catches
            // what is left of the logo but not the wood, lighter or darker by some steps.
            ASSERT_FALSE(p[0] > 200 && p[1] < 40) << "the old logo shows at (" << x << ", " << y << ")";
            ASSERT_EQ(p[3], 255);
            // The bytes are widened to int before the subtraction, so a darker pixel gives a
            // negative difference and not a wrapped one.
            if (std::abs(p[0] - wood[0]) <= 3 && std::abs(p[1] - wood[1]) <= 3 && std::abs(p[2] - wood[2]) <= 3) ++close_to_wood;
        }
    }
    // The corners, outside the rings, keep the wood; the pressed-in middle is darker.
    const std::uint8_t* corner = page.pixel(1, 129);
    EXPECT_NEAR(corner[0], wood[0], 3);
    EXPECT_NEAR(corner[1], wood[1], 3);
    // The region's centre is at (64, 192) on the page; this pixel lies 20 rows above it. The
    // wood's channels add up to 240, so the sum here must be below 230.
    const std::uint8_t* ring = page.pixel(64, 192 - 20);
    EXPECT_LT(ring[0] + ring[1] + ring[2], wood[0] + wood[1] + wood[2] - 10);
    // More than 4096 of the 16384 pixels must still look like wood, but not all of them, or
    // nothing was carved.
    EXPECT_GT(close_to_wood, 128 * 128 / 4);
    EXPECT_LT(close_to_wood, 128 * 128);
}

TEST(WoodLogo, EveryFailureIsOneWarningAndTheOldLogoStays) {
    const auto dir = scratch_dir();
    write_logo(dir / "good/tavik-quil_alpha.png", 124, 31);
    write_logo(dir / "tall/tavik-quil_alpha.png", 1, 60);  // 29760 rows high once 496 wide
    testing::write_file(dir / "broken/tavik-quil_alpha.png", "not a picture");
    struct Case {
        const char* project;
        texture::TextureList pages;
        std::string warning_start;
    };
    // 200 rows leave 72 below row 128, too few for the counter region of 128.
    texture::TextureList small(6);
    small[5] = texture::TexturePage{"frontendf", texture::encode_png_rgba(RgbaPicture::filled(128, 200, wood)).value(), 128,
                                    200, false};
    texture::TextureList undecodable = pages_with_f();
    // The page keeps its stated 128×256, so the failure has to come from decoding the three bytes.
    undecodable[5]->png = {1, 2, 3};
    const Case cases[] = {
        {"good", texture::TextureList(5), "  wood logo: page f missing - the old logo stays"},
        {"good", texture::TextureList(6), "  wood logo: page f missing - the old logo stays"},
        {"missing", pages_with_f(), "  wood logo: " + (dir / "missing/tavik-quil_alpha.png").string() + ": "},
        {"broken", pages_with_f(), "  wood logo: " + (dir / "broken/tavik-quil_alpha.png").string() + ": cannot decode"},
        {"good", undecodable, "  wood logo: page f: "},
        {"good", small, "  wood logo: page f: 128×200 is smaller than 128×256 - the old logo stays"},
        {"tall", pages_with_f(), "  wood logo: tavik-quil_alpha.png: 1×60 gives a logo 29760 rows high - the old logo stays"},
    };
    for (const Case& c : cases) {
        // A copy is handed over so that the case keeps the untouched page for the comparison
        // below.
        texture::TextureList pages = c.pages;
        auto [reporter, receiver] = make_reporter();
        wood_logo(pages, dir / c.project, reporter);
        const auto warnings = texts_of(testing::drain(receiver), MessageKind::Warning);
        ASSERT_EQ(warnings.size(), 1u) << c.warning_start;
        // Some warnings end in the text of the underlying error, so the start alone is compared.
        EXPECT_TRUE(warnings[0].starts_with(c.warning_start)) << warnings[0];
        EXPECT_EQ(reporter.warnings(), 1u);
        ASSERT_EQ(pages.size(), c.pages.size());
        // The first case has no sixth slot and the second an empty one, so there is no PNG to
        // compare.
        if (c.pages.size() > 5 && c.pages[5]) {
            EXPECT_EQ(pages[5]->png, c.pages[5]->png) << c.warning_start;
        }
    }
}

}  // namespace
}  // namespace dravon_converter::frontend
