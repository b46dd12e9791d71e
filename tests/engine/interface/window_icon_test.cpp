/*
 * Checks how the window icon is decoded and found, and which project file the run options select.
 * The icon tests write real PNG files into scratch folders and pass them on, either as bytes or
 * through a registered resource folder. The project test works on argument lists alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/helper/scratch_folder.hpp"
#include "helper/image.hpp"
#include "interface/main_interface.hpp"
#include "resources/resources.hpp"

namespace tavik {
namespace {

using testing_support::scratch_folder;

std::vector<std::uint8_t> png_of_size(std::uint32_t width, std::uint32_t height) {
    // A folder of this test's own: tests run at once and must not share a picture file.
    const auto path = scratch_folder("icon_pictures") / ("icon_" + std::to_string(width) + "x" +
                                                         std::to_string(height) + ".png");
    image::Image picture{image::PixelKind::Rgba8, width, height,
                         std::vector<std::uint8_t>(std::size_t(width) * height * 4, 200)};
    EXPECT_TRUE(image::save(picture, path).ok());
    std::ifstream file(path, std::ios::binary);
    // The empty braces become the end-of-stream iterator, so the whole file is read.
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(WindowIcon, IconsFitInside256EitherWay) {
    struct Case {
        std::uint32_t width, height, fitted_width, fitted_height;
    };
    // The longer side is capped at 256 and the other side keeps the ratio, rounded down: 100 x 256
    // / 300 = 85.3 gives 85. A smaller picture is not enlarged.
    for (const Case& c : {Case{512, 256, 256, 128}, Case{100, 300, 85, 256}, Case{64, 64, 64, 64},
                          Case{256, 256, 256, 256}}) {
        const auto icon = decode_window_icon(png_of_size(c.width, c.height));
        ASSERT_TRUE(icon.has_value());
        EXPECT_EQ(icon->width, c.fitted_width) << c.width << "x" << c.height;
        EXPECT_EQ(icon->height, c.fitted_height) << c.width << "x" << c.height;
        EXPECT_EQ(icon->bytes.size(), std::size_t(c.fitted_width) * c.fitted_height * 4);
    }
    EXPECT_FALSE(decode_window_icon({1, 2, 3}).has_value());
}

TEST(WindowIcon, AProjectFolderWithItsOwnIconGivesThatIcon) {
    const auto folder = scratch_folder() / "icon_resources";
    std::filesystem::create_directories(folder / "track");
    const auto png = png_of_size(512, 256);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // icon is looked up.
    std::ofstream(folder / "track" / "icon.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    resources::add_folder(folder.string());

    RunOptions options;
    options.arguments = {"tavik-quil", "track/track.project"};
    const auto icon = load_window_icon(options);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, 256u);
    EXPECT_EQ(icon->height, 128u);

    // The registered folder holds no icon beside this project, and the one found for the other
    // project must not be returned.
    options.arguments = {"tavik-quil", "elsewhere/other.project"};
    EXPECT_FALSE(load_window_icon(options).has_value());
}

TEST(ProjectFile, TheOptionOrTheFirstProjectArgumentIsOpened) {
    RunOptions options;
    options.arguments = {"tavik-quil", "a.project", "b.project"};
    EXPECT_EQ(find_project_file(options), "a.project");
    options.project = "chosen.project";
    EXPECT_EQ(find_project_file(options), "chosen.project");
    RunOptions none;
    // Neither argument counts: the first has no dot, the second has a letter after the extension.
    none.arguments = {"tavik-quil", "project", "x.projects"};
    EXPECT_EQ(find_project_file(none), std::nullopt);
}

}  // namespace
}  // namespace tavik
