// The converted sample's car pictures, read back through the engine's picture
// decoder: each car wears a paint of its own, evenly, not a checker.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/glb/gltf_reader.hpp"
#include "converter/sample/sample_conversion.hpp"
#include "state/resources/texture.hpp"

namespace dravon_converter {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int distance(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

// The pixel at a share of the picture's width and height.
Rgb at(const tavik::Texture& texture, double fx, double fy) {
    const auto x = static_cast<std::uint32_t>(fx * texture.width);
    const auto y = static_cast<std::uint32_t>(fy * texture.height);
    const std::uint8_t* p = &texture.picture.bytes[(std::size_t{y} * texture.width + x) * 4];
    return {p[0], p[1], p[2]};
}

TEST(SamplePictures, EveryCarWearsAPaintOfItsOwnWithTyresOfRubber) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    const fs::path cars = run.settings.project_dir / "assets" / "cars";
    std::vector<std::pair<std::string, Rgb>> paints;
    for (const auto& entry : fs::directory_iterator(cars)) {
        if (!entry.is_directory()) continue;  // the showroom's floor
        const std::string name = entry.path().filename().string();
        const std::string text = testing::read_file(entry.path() / (name + ".glb"));
        const testing::ParsedGlb glb = testing::parse_glb(std::vector<std::uint8_t>(text.begin(), text.end()));
        ASSERT_TRUE(glb.ok) << name << ": " << glb.error;
        ASSERT_FALSE(glb.model.images.empty()) << name;
        const auto& encoded = glb.model.images.front().image;
        auto texture = tavik::Texture::from_file(name, encoded, std::nullopt, 0);
        ASSERT_TRUE(texture.ok()) << name << ": " << texture.error().message();
        // The paint is even across the body, clear of the stripe and the windows.
        const Rgb paint = at(*texture, 0.2, 0.5);
        for (const auto& [fx, fy] : {std::pair{0.1, 0.4}, {0.15, 0.55}, {0.3, 0.7}, {0.85, 0.5}, {0.8, 0.65}})
            EXPECT_LT(at(*texture, fx, fy).distance(paint), 12) << name << ": the body at " << fx << ", " << fy;
        const Rgb tyre = at(*texture, 0.5, 0.95);
        EXPECT_LT(tyre.r + tyre.g + tyre.b, 150) << name << ": the tyre band is dark";
        EXPECT_GT(paint.distance(tyre), 60) << name << ": the paint stands out from the tyres";
        paints.emplace_back(name, paint);
    }
    ASSERT_EQ(paints.size(), 9u);
    for (std::size_t i = 0; i < paints.size(); ++i)
        for (std::size_t j = i + 1; j < paints.size(); ++j)
            EXPECT_GT(paints[i].second.distance(paints[j].second), 60)
                << paints[i].first << " and " << paints[j].first << " look alike";
}

}  // namespace
}  // namespace dravon_converter
