/*
 * Checks the way of a texture from file bytes to pixels and mip levels, along with the helpers
 * that name and cache it. Pictures are built in memory and passed to Texture::from_file, which
 * must shrink them to a limit, detect transparency, hash the file and refuse files that hold less
 * than their header claims. Mip tests set a texture's picture directly and compare the levels with
 * sums done by hand. The last tests cover loading through resource_utils, cache keys and paths
 * taken from model files.
 */
#include "state/resources/texture.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/state/resources/picture_bytes.hpp"
#include "state/resources/utilities/resource_utils.hpp"

namespace tavik {
namespace {

using testing_support::png_bytes;
using namespace testing_support::picture_files;

// Fills every byte, alpha included, with 9. The tests using it look at level counts and sizes, so
// the content does not matter.
image::Image blank(std::uint32_t w, std::uint32_t h) {
    return image::Image{image::PixelKind::Rgba8, w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 9)};
}

TEST(TextureTest, LimitScalesTheLargerSideDownToItAndKeepsSmallerPictures) {
    struct Case {
        int width, height;
        std::uint32_t limit;
        std::uint32_t want_width, want_height;
    };
    const Case cases[] = {
        {4096, 2048, 1024, 1024, 512},  // both sides shrink by the same factor
        {1024, 1024, 1024, 1024, 1024},  // a side equal to the limit stays that size
        {300, 200, 0, 300, 200},         // 0: no limit
        {500, 100, 1024, 500, 100},      // smaller than the limit on both sides
        {100, 2000, 1000, 50, 1000},     // portrait: the height is the larger side
    };
    for (const auto& c : cases) {
        auto t = Texture::from_file("pic", png_bytes(c.width, c.height, 3), std::string("png"), c.limit);
        ASSERT_TRUE(t) << t.error().to_string();
        EXPECT_EQ(t->width, c.want_width) << c.width << "x" << c.height << " at " << c.limit;
        EXPECT_EQ(t->height, c.want_height) << c.width << "x" << c.height << " at " << c.limit;
        // The input has three channels but the stored picture has four bytes per pixel: 1024x512
        // takes 2,097,152 bytes. This also shows that the pixels were shrunk and not just the
        // recorded size.
        EXPECT_EQ(t->picture.bytes.size(), std::size_t(c.want_width) * c.want_height * 4);
    }
}

TEST(TextureTest, TransparencyNeedsAnAlphaChannelWithAPixelBelowOpaque) {
    struct Case {
        int channels;
        int last_alpha;
        bool transparent;
    };
    const Case cases[] = {
        {4, -1, false},  // every alpha byte 255
        {4, 254, true},  // one pixel of alpha 254
        {2, 0, true},    // grey with alpha
        {1, -1, false},  // grey without alpha is never transparent
        {3, -1, false},
    };
    for (const auto& c : cases) {
        // No format name is given, so it has to be recognised from the bytes. In the transparent
        // cases a single pixel among 64 is enough to set the flag.
        auto t = Texture::from_file("pic", png_bytes(8, 8, c.channels, 255, c.last_alpha), std::nullopt, 0);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->transparent, c.transparent) << c.channels << " channels, last alpha " << c.last_alpha;
        EXPECT_EQ(t->picture.kind, image::PixelKind::Rgba8);
    }
}

// Equal bytes under two names share a hash, and other pixels under the same name do not. The id
// and uuid belong to each texture, so they differ even for equal files.
TEST(TextureTest, HashFollowsTheFileBytesNotTheName) {
    const auto bytes = png_bytes(4, 4, 3);
    auto a = Texture::from_file("a", bytes, std::nullopt, 0);
    auto b = Texture::from_file("b", bytes, std::nullopt, 0);
    auto c = Texture::from_file("a", png_bytes(4, 4, 3, 10), std::nullopt, 0);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->hash, b->hash);
    EXPECT_EQ(a->hash.size(), 32u);
    EXPECT_NE(a->hash, c->hash);
    EXPECT_NE(a->id, b->id);
    EXPECT_NE(a->uuid, b->uuid);
}

TEST(TextureTest, UndecodableBytesAndUnknownFormatsAreErrors) {
    const std::vector<std::uint8_t> junk{1, 2, 3, 4, 5};
    EXPECT_FALSE(Texture::from_file("junk", junk, std::nullopt, 0));
    // A valid PNG under an unknown format name fails: the given name is not ignored in favour of
    // what the bytes show.
    EXPECT_FALSE(Texture::from_file("pic", png_bytes(2, 2, 3), std::string("xyz"), 0));
    EXPECT_FALSE(Texture::from_file("empty", {}, std::string("png"), 0));
}

// Formats that store pixels as they are decode cut files by filling in what
// is missing: the file must hold what its header claims, and no header may
// claim more pixels than a picture may have.
// A header found by fuzzing: the decoder takes it for 302 columns of no rows and reports success.
Bytes pnm_of_zero_rows() {
    const std::string header = "P6\n302_ J\t2\n25'\n";
    Bytes bytes(header.begin(), header.end());
    // The 16 bytes of header are followed by 30 zeros, so there is data behind the header and the
    // refusal rests on the row count.
    bytes.resize(46, 0);
    return bytes;
}

// Found by fuzzing: 17 bytes claiming 4351x8239 pixels, which the decoder filled in.
Bytes tga_cut_inside_its_header() {
    // These 17 bytes are one short of a TGA header, which is why the table below expects "at least
    // 18 bytes".
    return {0x00, 0x00, 0x0a, 0x00, 0x20, 0x08, 0x02, 0x00, 0x00, 0xff, 0xff, 0x00, 0xff, 0x10, 0x2f, 0x20, 0x08};
}

// Found by hand: 21 bytes of header claiming an 8192x8192 canvas and no frame.
Bytes gif_header_only() {
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    put16(b, 8192);
    put16(b, 8192);
    b.insert(b.end(), {0x00, 0, 0, 0x2C, 0, 0, 0, 0, 0, 0x20});
    return b;
}

TEST(TextureTest, PicturesShrunkToTheSizeLimitKeepTheirShapeWhateverTheRatio) {
    // 97 to 64 and 95 to 63 are among the ratios that made the resampler abort.
    for (const auto& [width, height] : {std::pair{97u, 97u}, std::pair{16u, 95u}, std::pair{3u, 97u}}) {
        // BMP rows are padded to a multiple of four bytes. At a width of 97 that is 291 rounded up
        // to 292, so the file holds all its rows and is not refused as cut.
        auto texture = Texture::from_file("pic", bmp(width, height, (width * 3 + 3) / 4 * 4 * height), std::nullopt, 64);
        ASSERT_TRUE(texture) << width << "x" << height << ": " << texture.error().to_string();
        // The larger side has to land exactly on the limit, for the upright pictures as well as
        // the square one.
        EXPECT_EQ(std::max(texture->picture.width, texture->picture.height), 64u) << width << "x" << height;
    }
}

TEST(TextureTest, PicturesClaimingMorePixelsThanTheFileHoldsAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;  // nullptr: decodes
    };
    // The sizes sit at the edge of what is accepted. A 3x2 BMP has rows of 9 bytes plus 3 of
    // padding, and the last padding may be left out: 12 + 9. The 64x64 BMP needs 54 + 64 * 192 =
    // 12342 bytes and has one less. A run-length TGA packet covers up to 128 pixels in 4 bytes, so
    // 512 pixels take four packets: 18 + 16 = 34. For GIF, 1024 bytes for 2048x2048 is one byte
    // per 4096 pixels; at that rate 1024x1024 needs 256, and 300 are given.
    const Case cases[] = {
        {"whole bmp", bmp(3, 2, 2 * 12), nullptr},
        {"bmp without the last row's padding", bmp(3, 2, 12 + 9), nullptr},
        {"bmp header only", bmp(16384, 16384, 0), "the bmp claims 16384x16384 pixels, which take at least"},
        {"cut bmp", bmp(64, 64, 64 * 192 - 1), "take at least 12342 bytes, but it holds 12341"},
        {"whole tga", tga(4, 4, false, 48), nullptr},
        {"cut tga", tga(4, 4, false, 47), "take at least 66 bytes"},
        {"whole run-length tga", tga(256, 2, true, 16), nullptr},
        {"cut run-length tga", tga(256, 2, true, 12), "take at least 34 bytes"},
        {"whole pnm", pnm(4, 4, 48), nullptr},
        {"cut pnm", pnm(1000, 1000, 1), "claims 1000x1000 pixels"},
        {"webp header of 16384x16384", webp_header(16384, 16384), "more than the 1024 MiB a texture may take"},
        {"pnm whose header the decoder reads as zero rows", pnm_of_zero_rows(), "it holds none"},
        {"run-length tga cut inside its header", tga_cut_inside_its_header(), "take at least 18 bytes"},
        {"one-pixel gif", gif(1, 1, {0x44, 0x01}), nullptr},
        {"gif header of 8192x8192", gif_header_only(), "claims 8192x8192 pixels but holds no frame"},
        {"gif of 2048x2048 with two bytes of data", gif(2048, 2048, {0x44, 0x01}),
         "take at least 1024 bytes of image data in its first frame, but it holds 2"},
        {"gif of 1024x1024 with enough data for its canvas", gif(1024, 1024, Bytes(300, 0x44)), nullptr},
    };
    for (const auto& c : cases) {
        auto texture = Texture::from_file("pic", c.bytes, std::nullopt, 0);
        // A case without an error text must decode, and the loop goes on to the next one.
        if (!c.error) {
            ASSERT_TRUE(texture) << c.what << ": " << texture.error().to_string();
            continue;
        }
        ASSERT_FALSE(texture) << c.what << " decoded as " << texture->width << "x" << texture->height;
        // Looks for a part of the message, so the text around it may change while the numbers stay
        // fixed.
        EXPECT_NE(texture.error().to_string().find(c.error), std::string::npos)
            << c.what << ": " << texture.error().to_string();
    }
}

TEST(TextureTest, MipChainHalvesUntilASideReachesOneAndStopsAtTenLevels) {
    Texture t = Texture::create("mips");
    t.picture = blank(256, 256);
    // The chain leaves out the full-size picture: 256 gives 128, 64 and so on down to 1, which
    // makes 8 levels.
    auto levels = t.mip_chain();
    ASSERT_EQ(levels.size(), 8u);
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i].width, 128u >> i);
    EXPECT_EQ(levels.back().height, 1u);

    // Without the cap this size would give 12 levels. The tenth is 4096 >> 10 = 4 pixels wide.
    t.picture = blank(4096, 4096);
    levels = t.mip_chain();
    ASSERT_EQ(levels.size(), 10u);
    EXPECT_EQ(levels.back().width, 4u);

    // One side is already 1, so there is nothing to halve, even though the other side is 64.
    t.picture = blank(1, 64);
    EXPECT_TRUE(t.mip_chain().empty());
}

// Each level comes from the one before by a 2:1 reduction with the texture's
// filter: the triangle weighs the four nearest columns and rows 1, 3, 3, 1
// (edges clamped), the box the two it covers; colour is weighed by alpha.
TEST(TextureTest, MipLevelsAreTwoToOneReductionsWithTheTexturesFilter) {
    const auto luma = [](std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t> bytes) {
        return image::Image{image::PixelKind::Luma8, w, h, std::move(bytes)};
    };
    Texture t = Texture::create("mips");
    // Both rows are equal, so the columns decide. Triangle, left pixel: (0 * 1 + 0 * 3 + 64 * 3 +
    // 128 * 1) / 8 = 40, the first column counting twice at the edge. Right pixel: (64 + 128 * 3 +
    // 255 * 3 + 255) / 8 = 183.5, rounded to 184. The box takes (0 + 64) / 2 = 32 and (128 + 255)
    // / 2 = 191.5, rounded to 192.
    t.picture = luma(4, 2, {0, 64, 128, 255, 0, 64, 128, 255});
    auto levels = t.mip_chain();
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].kind, image::PixelKind::Luma8);
    EXPECT_EQ(levels[0].bytes, (std::vector<std::uint8_t>{40, 184}));
    t.filter = TextureFilter::Box;
    EXPECT_EQ(t.mip_chain()[0].bytes, (std::vector<std::uint8_t>{32, 192}));

    // One opaque red pixel among transparent green ones: the level is red.
    t.filter = TextureFilter::Triangle;
    // With edges clamped, each of the four pixels weighs a quarter, so alpha is 255 / 4, rounded
    // to 64. Green has alpha 0 and adds nothing to the colour; a plain average would have mixed it
    // in.
    t.picture = image::Image{image::PixelKind::Rgba8, 2, 2, {255, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0}};
    levels = t.mip_chain();
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].bytes, (std::vector<std::uint8_t>{255, 0, 0, 64}));

    // A thin picture keeps its values down to the level where a side is 1.
    t.picture = luma(2, 65538, std::vector<std::uint8_t>(2 * 65538, 90));
    // Halving brings the width to 1 at once, so the chain ends after one level of 65538 / 2 =
    // 32769 rows. Any value other than 90 would mean that the weights do not add up to one.
    levels = t.mip_chain();
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].width, 1u);
    EXPECT_EQ(levels[0].height, 32769u);
    EXPECT_EQ(levels[0].bytes, std::vector<std::uint8_t>(32769, 90));
}

TEST(TextureTest, ChannelTextureTakesOneByteOfEachPixel) {
    Texture source = Texture::create("src");
    source.picture = image::Image{image::PixelKind::Rgba8, 2, 1, {10, 20, 30, 40, 50, 60, 70, 80}};
    // Assigning the picture does not fill in these two fields, so the test sets them to match it.
    source.width = 2;
    source.height = 1;
    source.file = ResourceFile{"a.png", "", ""};
    source.transparent = true;
    // Channel 1 is the second byte of each four, 20 and 60. The result holds no alpha, so it must
    // not take over the source's transparent flag, while the file record does carry over.
    const Texture green = Texture::from_channel("g", source, 1, 0);
    EXPECT_EQ(green.picture.kind, image::PixelKind::Luma8);
    EXPECT_EQ(green.picture.bytes, (std::vector<std::uint8_t>{20, 60}));
    EXPECT_FALSE(green.transparent);
    ASSERT_TRUE(green.file);
    EXPECT_EQ(green.file->path, "a.png");
    EXPECT_EQ(green.hash.size(), 32u);
}

TEST(TextureTest, LoadTextureRecordsItsFileAndBuildsMipsOnRequest) {
    auto with_mips = resource_utils::load_texture(0, true, png_bytes(16, 8, 4), "wood", "models/wood.png", "png");
    ASSERT_TRUE(with_mips);
    // The result is a shared handle, and its fields are reached through read().
    auto t = with_mips->read();
    ASSERT_TRUE(t->file);
    EXPECT_EQ(t->file->path, "models/wood.png");
    EXPECT_TRUE(t->create_mipmaps);
    EXPECT_TRUE(t->changed);
    EXPECT_EQ(t->mipmaps.size(), 3u);  // 8x4, 4x2, 2x1

    // Without the request the level list stays empty, and the flag says so too. This call also
    // leaves out the format name and still has to load.
    auto plain = resource_utils::load_texture(0, false, png_bytes(16, 8, 4), "wood", "wood.png", std::nullopt);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->read()->mipmaps.empty());
    EXPECT_FALSE(plain->read()->create_mipmaps);
}

TEST(TextureTest, CacheKeySeparatesSizeLimitsAndMipSettings) {
    using resource_utils::texture_cache_key;
    // A texture loaded with another limit or mip setting has other pixels or levels, so it must
    // not be served from the same cache entry. Equal inputs have to give equal keys, or nothing
    // would ever be found again.
    EXPECT_EQ(texture_cache_key("ab", 1024, true), texture_cache_key("ab", 1024, true));
    EXPECT_NE(texture_cache_key("ab", 1024, true), texture_cache_key("ab", 512, true));
    EXPECT_NE(texture_cache_key("ab", 1024, true), texture_cache_key("ab", 1024, false));
    EXPECT_NE(texture_cache_key("ab", 0, false), texture_cache_key("cd", 0, false));
}

TEST(ResourceUtilsTest, NamesFromModelFilesStayBesideTheModel) {
    using resource_utils::path_beside_model;
    struct Case {
        const char* model;
        const char* name;
        const char* want;  // nullptr: refused
    };
    // Backslashes in the name become slashes, while a "./" part is kept as written. Refused are
    // names that climb out, absolute and network paths, and the empty name. In
    // "a/../../secret.png" the first ".." cancels "a" and the second leaves the model's folder, so
    // looking at the start of the name alone would not catch it.
    const Case cases[] = {
        {"models/box.obj", "box.mtl", "models/box.mtl"},
        {"box.obj", "box.mtl", "box.mtl"},  // no folder: the bare name, not "/box.mtl"
        {"C:/models/box.gltf", "textures\\wood.png", "C:/models/textures/wood.png"},
        {"models/box.obj", "sub/./a.png", "models/sub/./a.png"},
        {"models/box.obj", "../secret.png", nullptr},
        {"models/box.obj", "a/../../secret.png", nullptr},
        {"models/box.obj", "/etc/passwd", nullptr},
        {"models/box.obj", "\\\\server\\share\\x.png", nullptr},
        {"models/box.obj", "", nullptr},
    };
    for (const auto& c : cases) {
        auto got = path_beside_model(c.model, c.name);
        if (c.want == nullptr) {
            EXPECT_FALSE(got) << c.name;
        } else {
            // Stops before the result is dereferenced, since a refused name has no path to
            // compare.
            ASSERT_TRUE(got) << c.name;
            EXPECT_EQ(*got, c.want);
        }
    }
}

TEST(ResourceUtilsTest, FileStemDropsOnlyTheLastExtension) {
    // Folders are cut off at either kind of slash, and "car.big.glb" loses ".glb" while the inner
    // dot stays. Names without an extension and empty names come back unchanged.
    EXPECT_EQ(resource_utils::file_stem("C:/models/car.big.glb"), "car.big");
    EXPECT_EQ(resource_utils::file_stem("models\\box.obj"), "box");
    EXPECT_EQ(resource_utils::file_stem("noext"), "noext");
    EXPECT_EQ(resource_utils::file_stem(""), "");
}

}  // namespace
}  // namespace tavik
