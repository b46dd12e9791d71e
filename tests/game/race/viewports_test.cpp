// Split-screen cells, the split view's grid on a wide window, and cameras
// copied from a camera's JSON form into a cell.

#include "race/viewports.hpp"

#include <gtest/gtest.h>

#include "helper/json/codec.hpp"
#include "state/scene/camera_json.hpp"

namespace tavik_quil::race {
namespace {

namespace json = tavik::json;

TEST(SplitCells, AreNumberedRowByRowFromTheTopLeft) {
    // The arguments are the first cell, the end (not included), the columns and the cell's width
    // and height. The top row has the larger y: in a 2 by 2 split cell 0 is at y 0.5, and cell 3,
    // second row and second column, is at x 0.5, y 0.
    const std::vector<Viewport> cells = split_cells(0, 4, 2, 0.5f, 0.5f);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0], (Viewport{0.0f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(cells[1], (Viewport{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(cells[3], (Viewport{0.5f, 0.0f, 0.5f, 0.5f}));
    // The range from 2 to 3 holds one cell. It is the third of three columns, so x is 2/3, and at
    // full height its y is 0.
    EXPECT_EQ(split_cells(2, 3, 3, 1.0f / 3.0f, 1.0f), (std::vector<Viewport>{{2.0f / 3.0f, 0.0f, 1.0f / 3.0f, 1.0f}}));
    // A start at the end or past it gives no cells.
    EXPECT_TRUE(split_cells(3, 3, 2, 0.5f, 0.5f).empty());
    EXPECT_TRUE(split_cells(4, 1, 2, 0.5f, 0.5f).empty());
}

TEST(SplitGrid, FitsTheCarsOnTheWindow) {
    struct Case {
        std::size_t cars;
        float aspect;
        int rows;
        int columns;
    };
    // Two cars on a wide window are stacked, two rows of one column. Twelve make three rows of
    // four.
    const Case cases[] = {
        {1, 16.0f / 9.0f, 1, 1}, {2, 16.0f / 9.0f, 2, 1}, {3, 16.0f / 9.0f, 2, 2},
        {4, 16.0f / 9.0f, 2, 2}, {12, 16.0f / 9.0f, 3, 4}, {4, 1.0f, 2, 2},
    };
    for (const Case& c : cases) {
        const SplitGrid grid = split_grid(c.cars, c.aspect);
        EXPECT_EQ(grid.rows, c.rows) << c.cars;
        EXPECT_EQ(grid.columns, c.columns) << c.cars;
    }
    const SplitGrid three = split_grid(3, 16.0f / 9.0f);
    EXPECT_EQ(three.rows * three.columns - 3, 1) << "three cars leave the last cell empty";
}

TEST(CameraJson, ViewportAndResolutionFallBackWhereMissingOrOdd) {
    auto parse = [](const char* text) { return json::parse(text).value(); };
    EXPECT_EQ(viewport_from_json(parse("{}")), (Viewport{0.0f, 0.0f, 1.0f, 1.0f}));
    // Each field falls back by itself: the missing height becomes 1, while the integers 1 and -1
    // are taken as they are, without being clamped.
    EXPECT_EQ(viewport_from_json(parse(R"({"viewport": {"x": 1, "y": -1, "width": 0.25}})")),
              (Viewport{1.0f, -1.0f, 0.25f, 1.0f}));
    // The largest unsigned 64-bit integer does not fit a signed one, so it must be read as
    // unsigned before it becomes a float.
    EXPECT_EQ(viewport_from_json(parse(R"({"viewport": {"x": 0.5, "height": 18446744073709551615}})")).height,
              18446744073709551615.0f);
    struct Case {
        const char* text;
        std::uint32_t width;
        std::uint32_t height;
    };
    // Width and height are judged separately. 800.0 is a float and gives way to 1920 while the 600
    // beside it stays; 5000000000 exceeds 32 bits and gives 1080 instead of being cut.
    const Case cases[] = {
        {R"({"resolution_width": 800, "resolution_height": 600})", 800, 600},
        {R"({"resolution_width": 800.0, "resolution_height": 600})", 1920, 600},
        {R"({"resolution_width": -800, "resolution_height": 0})", 1920, 1080},
        {R"({"resolution_width": 0, "resolution_height": 5000000000})", 1920, 1080},
        {R"({})", 1920, 1080},
    };
    for (const Case& c : cases) {
        const Resolution resolution = resolution_from_json(parse(c.text));
        EXPECT_EQ(resolution.width, c.width) << c.text;
        EXPECT_EQ(resolution.height, c.height) << c.text;
    }
}

TEST(AddCamera, CopiesTheSettingsIntoTheCell) {
    tavik::Scene scene{"race"};
    // This reference is used only until the JSON is taken. add_camera appends to the same list,
    // and growth could leave the reference dangling, so later checks go through scene.cameras
    // again.
    tavik::Camera& main = scene.cameras.emplace_back("main");
    main.data.fovy = 0.9f;
    main.data.clipping_far = 300.0f;
    main.data.resolution_width = 1280;
    main.data.resolution_height = 0;
    const json::Value data = camera_json(main);
    const Viewport cell{0.5f, 0.0f, 0.5f, 0.5f};
    const std::uint32_t id = add_camera(scene, data, "Dravon view 1", cell);
    ASSERT_EQ(scene.cameras.size(), 2u);
    const tavik::Camera& added = scene.cameras.back();
    EXPECT_EQ(added.id, id);
    EXPECT_NE(id, scene.cameras.front().id);
    EXPECT_EQ(added.name, "Dravon view 1");
    EXPECT_FLOAT_EQ(added.data.fovy, 0.9f);
    EXPECT_FLOAT_EQ(added.data.clipping_far, 300.0f);
    EXPECT_EQ(added.data.viewport, cell);
    EXPECT_EQ(added.data.resolution_width, 1280u);
    EXPECT_EQ(added.data.resolution_height, 1080u) << "a height of 0 is taken as missing";
    // 1280 by 1080 gives a ratio of about 1.19.
    EXPECT_GT(added.data.resolution_aspect_ratio, 1.0f);

    // A setting of the wrong type does not stop the camera from being added: it gets the default
    // fovy and still returns its id.
    const std::uint32_t plain = add_camera(scene, json::parse(R"({"fovy": "wide"})").value(), "odd", cell);
    EXPECT_EQ(scene.cameras.back().id, plain);
    EXPECT_FLOAT_EQ(scene.cameras.back().data.fovy, tavik::CameraData{}.fovy) << "settings that do not read";
    EXPECT_EQ(scene.cameras.back().data.resolution_width, 1920u);
}

}  // namespace
}  // namespace tavik_quil::race
