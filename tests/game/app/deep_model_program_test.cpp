// A converted project whose start car model was replaced by a binary glTF of
// valid header whose nodes form a chain 10,000 deep: the start-up check passes
// it (its header is sound), the car roster leaves the car out with a warning,
// the level's load refuses the model with one error naming the file, and the
// program neither crashes nor floods its log. A level whose start car is gone
// has no race: the player is back on the main menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/state/scene/loader/gltf_builder.hpp"
#include "game/helper/game_run.hpp"

namespace tavik_quil {
namespace {

using namespace game_run;

// One triangle under `depth` nodes, each the only child of the one before.
std::vector<std::uint8_t> node_chain_glb(int depth) {
    tavik::testing_support::GltfBuilder builder;
    const auto [positions, indices] = builder.triangle();
    std::string nodes;
    for (int i = 0; i + 1 < depth; ++i) nodes += fmt::format(R"({{"children":[{}]}},)", i + 1);
    nodes += R"({"mesh":0})";
    return builder.glb(fmt::format(R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{}}}]}}],)"
                                   R"("nodes":[{}],"scenes":[{{"nodes":[0]}}],"scene":0)",
                                   positions, indices, nodes));
}

// With the sample converted: Start Race, Single Race, the Junior RC mode, the
// name and the first car, garden1 (whose start car is the replaced model).
Script race_on_the_converted_sample() {
    Script script;
    script.wait_until(front_end_frame);
    script.tap("Enter").tap("Enter").tap("Enter").tap("ArrowDown", 2).tap("Enter");
    name_and_car(script, player_name).tap("Enter");
    return script.wait(120);
}

TEST(EndToEnd, AStartCarModelTenThousandNodesDeepIsRefusedWithOneErrorAndThePlayerIsBackOnTheMenu) {
    const ProgramRun converted = run_game("deep_start_car", play_the_sample(), front_end_frame);
    ASSERT_EQ(converted.exit_code, 0) << converted.output;
    const std::string model = "quil/assets/cars/rc_sedan/rc_sedan.glb";
    ASSERT_TRUE(std::filesystem::is_regular_file(converted.folder / model)) << "the sample's start car was converted";
    const std::vector<std::uint8_t> chain = node_chain_glb(10000);
    std::ofstream(converted.folder / model, std::ios::binary)
        .write(reinterpret_cast<const char*>(chain.data()), static_cast<std::streamsize>(chain.size()));

    const Script script = race_on_the_converted_sample();
    write_file(converted.folder / "run.input", script.text());
    ProgramRun run;
    run.folder = converted.folder;
    run = run_program(std::move(run), {"--project", "quil/app.project", "--fixed-dt", "0.0166667", "--frames",
                                       std::to_string(script.frame()), "--input-script", "run.input",
                                       "--window-width", std::to_string(window_width), "--window-height",
                                       std::to_string(window_height), "--screenshot", "last.png"});

    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("Convert again"), std::string::npos) << "the start-up check passes a sound header";
    const std::vector<std::string> errors = error_lines(run.output);
    ASSERT_EQ(errors.size(), 1u) << run.output;
    EXPECT_NE(errors[0].find(model), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("more than 128 levels deep"), std::string::npos) << errors[0];
    EXPECT_LT(run.output.size(), 64u * 1024u) << "one error, not one line per level of the chain";

    EXPECT_NE(run.output.find("menu: no race on this scene - back to the menu"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("menu: back on the main menu"), std::string::npos) << run.output;
    const std::optional<Picture> picture = screenshot(run);
    ASSERT_TRUE(picture.has_value()) << "no screenshot";
    EXPECT_GT(picture->colours(0, picture->width), drawn_colours) << "the menu's room is drawn";
}

}  // namespace
}  // namespace tavik_quil
