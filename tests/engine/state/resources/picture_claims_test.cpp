#include "helper/picture_claims.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/state/resources/picture_bytes.hpp"
#include "resources/resources.hpp"
#include "state/resources/texture.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/component.hpp"
#include "engine/state/scene/loader/gltf_builder.hpp"
#include "state/scene/loader/loader.hpp"

namespace tavik {
namespace {

using namespace testing_support::picture_files;

struct FormatCase {
    const char* extension;
    Bytes whole;     // a small picture that decodes
    std::uint32_t width, height;
    Bytes claiming;  // a header claiming far more than the file holds
    const char* error;
};

std::vector<FormatCase> format_cases() {
    return {
        {"png", testing_support::png_bytes(5, 3, 4), 5, 3,
         [] {
             // A 1x1 picture whose header then claims 4096x4096: its data holds one pixel.
             Bytes b = testing_support::png_bytes(1, 1, 4);
             b[18] = 0x10;
             b[19] = 0;
             b[22] = 0x10;
             b[23] = 0;
             return b;
         }(),
         "the png claims 4096x4096 pixels, which take at least 65032 bytes of image data, but it holds"},
        {"jpg", jpeg(8, 8), 8, 8, jpeg(8000, 8000), "the jpeg claims 8000x8000 pixels, which take at least 125000 bytes"},
        {"bmp", bmp(3, 2, 2 * 12), 3, 2, bmp(4096, 4096, 100), "the bmp claims 4096x4096 pixels"},
        {"gif", gif(1, 1, {0x44, 0x01}), 1, 1, gif(2048, 2048, {0x44, 0x01}),
         "take at least 1024 bytes of image data in its first frame, but it holds 2"},
        {"psd", psd(4, 4, 48), 4, 4, psd(4096, 4096, 16), "the psd claims 4096x4096 pixels, which take at least 50331688"},
        {"pic", pic(4, 4, 48), 4, 4, pic(4096, 4096, 16), "the pic claims 4096x4096 pixels, which take at least 50331756"},
        {"pnm", pnm(4, 4, 48), 4, 4, pnm(1000, 1000, 1), "the pnm claims 1000x1000 pixels, which take at least 3000000"},
        {"hdr", hdr(8, 2, 2), 8, 2, hdr(4000, 4000, 2), "the hdr claims 4000x4000 pixels, but its data ends in row 3"},
        {"tga", tga(4, 4, false, 48), 4, 4, tga(4096, 4096, true, 12), "the tga claims 4096x4096 pixels"},
    };
}

class PictureClaimsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testing_support::scratch_folder();
        resources::add_folder(folder_.string());
    }

    // A model whose one material shows the picture file `name` as its base colour.
    Result<LoadedModel> load_model_showing(const std::string& name, const Bytes& picture) {
        testing_support::write_file(folder_ / name, std::string(picture.begin(), picture.end()));
        testing_support::GltfBuilder b;
        const auto [position, indices] = b.triangle();
        const std::string rest = fmt::format(
            R"("images":[{{"uri":"{}"}}],"textures":[{{"source":0}}],)"
            R"("materials":[{{"name":"m","pbrMetallicRoughness":{{"baseColorTexture":{{"index":0}}}}}}],)"
            R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{},"material":0}}]}}],)"
            R"("nodes":[{{"mesh":0}}],"scenes":[{{"nodes":[0]}}],"scene":0)",
            name, position, indices);
        testing_support::write_file(folder_ / "model.gltf", b.gltf(rest));
        ModelLoadRequest request;
        request.path = (folder_ / "model.gltf").string();
        request.extension = "gltf";
        return loader::load_model_file(request);
    }

    static bool has_base_texture(const LoadedModel& model) {
        for (const auto& material : model.materials)
            if (component::as<Material>(*material.read())->data.texture_base) return true;
        return false;
    }

    std::filesystem::path folder_;
};

TEST_F(PictureClaimsTest, EachFormatDecodesWholeFilesAndRefusesHeadersClaimingMoreThanTheFileHolds) {
    for (const FormatCase& c : format_cases()) {
        SCOPED_TRACE(c.extension);
        auto whole = Texture::from_file("whole", c.whole, std::nullopt, 0);
        ASSERT_TRUE(whole) << whole.error().to_string();
        EXPECT_EQ(whole->width, c.width);
        EXPECT_EQ(whole->height, c.height);
        auto shown = load_model_showing(std::string("whole.") + c.extension, c.whole);
        ASSERT_TRUE(shown) << shown.error().to_string();
        EXPECT_TRUE(has_base_texture(*shown));

        // Refused before decoding; the material is left without it, as it is without a missing file.
        const std::string file = std::string("claiming.") + c.extension;
        testing_support::LogWatch log;
        auto model = load_model_showing(file, c.claiming);
        ASSERT_TRUE(model) << model.error().to_string();
        ASSERT_EQ(model->materials.size(), 1u);
        EXPECT_FALSE(has_base_texture(*model));
        bool named = false;
        for (const auto& record : log.since())
            named |= record.level == LogLevel::Error && record.message.find(file) != std::string::npos &&
                     record.message.find(c.error) != std::string::npos;
        EXPECT_TRUE(named) << "no error naming " << file << " with: " << c.error;
    }
}

TEST_F(PictureClaimsTest, TheBitmapStoredTopRowFirstIsHeldToItsRowsAsWell) {
    // The bytes of tests/data/regressions/texture/bmp-top-down-claims-8192-squared.bmp: 146 bytes claiming
    // 8192x8192 pixels of 32 bits in bit fields, top row first, for which the decoder's look at the
    // header answers a negative height.
    Bytes bytes{'B', 'M'};
    for (const std::uint32_t v : {146u, 0u, 138u, 124u, 8192u, std::uint32_t(-8192)}) put32(bytes, v);
    for (const std::uint32_t v : {1u, 32u}) put16(bytes, v);
    for (const std::uint32_t v : {3u, 0u, 2835u, 2835u, 0u, 0u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        put32(bytes, v);
    bytes.insert(bytes.end(), {'B', 'G', 'R', 's'});
    bytes.resize(bytes.size() + 64, 0);  // colour space, intent, profile
    for (int pixel = 0; pixel < 2; ++pixel) bytes.insert(bytes.end(), {0x10, 0x20, 0x30, 0xFF});
    ASSERT_EQ(bytes.size(), 146u);
    auto texture = Texture::from_file("top-down", bytes, std::nullopt, 0);
    ASSERT_FALSE(texture);
    EXPECT_NE(texture.error().to_string().find("the bmp claims 8192x8192 pixels, which take at least 268435594 bytes"),
              std::string::npos)
        << texture.error().to_string();
}

// What the decoder would reserve from a few bytes: a PNG chunk declaring more
// than the file has left, and a header whose decoding alone passes the bound.
TEST(PictureClaimsTextures, ChunksPastTheEndAndPicturesPastTheBoundAreRefusedBeforeDecoding) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    const Case cases[] = {
        {"chunk past the end", png_chunk_past_the_end(),
         "the png's chunk at byte 50 declares 1509949440 bytes, but only 20 are left"},
        // Enough image data for the claim at deflate's best, 2 GiB to decode.
        {"16384 squared", png_claiming(16384, 16384, 1040500), "claims 16384x16384 pixels"},
        {"bitmap of another compression", bmp_claiming(8192, 8192, 0x80000000u, 127), "the bmp claims 8192x8192 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto texture = Texture::from_file(c.what, c.bytes, std::nullopt, 0);
        ASSERT_FALSE(texture);
        EXPECT_NE(texture.error().to_string().find(c.error), std::string::npos) << texture.error().to_string();
    }
    ASSERT_EQ(png_chunk_past_the_end().size(), 78u);
    // The same chunk inside the file is no fault.
    EXPECT_TRUE(picture_claims::read(png_claiming(1, 1, 20)));
}

TEST(TextureSizeTest, TheSideCapAndTheMemoryOnTheWayAreCheckedTogether) {
    struct Case {
        std::uint32_t width, height, decoder_bytes, limit;
        bool refused;
    };
    const Case cases[] = {
        {8192, 8192, 4, 0, false},      // 512 MiB decoding, a third more for the mips
        {16384, 8192, 4, 0, true},      // 1 GiB decoding alone
        {8192, 8192, 16, 0, true},      // float pixels take four times the room
        {16384, 4096, 4, 0, false},
        {16384, 4096, 4, 1024, false},  // the shrunk copy and its mips are small
        {40000, 16, 4, 0, false},       // a long strip: shrunk to the side cap
        {0, 16, 4, 0, true},
    };
    for (const auto& c : cases) {
        const Status status = texture::check_size(c.width, c.height, c.decoder_bytes, c.limit);
        EXPECT_EQ(!status, c.refused) << c.width << "x" << c.height << " at " << c.decoder_bytes << " bytes, limit "
                                      << c.limit;
    }
    // Under no limit of its own a picture is still shrunk to the side cap.
    auto strip = Texture::from_file("strip", testing_support::png_bytes(20000, 1, 1), std::nullopt, 0);
    ASSERT_TRUE(strip) << strip.error().to_string();
    EXPECT_EQ(strip->width, texture::max_side);
    // A picture whose data holds it but whose way to a texture takes more than allowed.
    auto large = Texture::from_file("large", hdr(8192, 8192, 8192), std::nullopt, 0);
    ASSERT_FALSE(large);
    EXPECT_NE(large.error().to_string().find("more than the 1024 MiB a texture may take"), std::string::npos)
        << large.error().to_string();
}

}  // namespace
}  // namespace tavik
