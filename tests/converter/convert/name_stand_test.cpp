/*
 * Checks which nodes the name stand adds to a model for a given object type, and what it reports.
 * A helper gives every case a fresh builder, reporter and result, so messages and node counts
 * never carry over between cases. The cases differ in the object type and in the extra models
 * handed in.
 */
#include "convert/name_stand.hpp"

#include <gtest/gtest.h>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::frontend {
namespace {

using testing::texts_of;

// The node numbers index into the glb's node list, so the two have to travel together.
struct StandRun {
    std::vector<std::uint32_t> nodes;
    std::vector<ReportMessage> messages;
    glb::GlbBuilder glb;
};

StandRun run_stand(std::int32_t type, std::span<const reader::MeshBlock* const> extra_models,
                   const std::filesystem::path& game_dir) {
    StandRun run;
    const ConvertSettings settings = ConvertSettings::from_game(game_dir, game_dir / "project");
    glb::MeshBuilder builder({}, {}, settings);
    auto [reporter, receiver] = make_reporter();
    run.nodes = name_stand(type, run.glb, builder, extra_models, game_dir, 0.01f, reporter);
    // Drained after the call, so the list holds what this one run reported.
    run.messages = testing::drain(receiver);
    return run;
}

TEST(NameStand, TheNameEntryGetsItsWheelTheTrackScreenItsScreensOthersNothing) {
    const auto game = testing::scratch_dir() / "game";
    const reader::MeshBlock wheel = testing::box_model({-10, -10, -10}, {10, 10, 10}, -1);
    const reader::MeshBlock* extra[] = {&wheel};

    StandRun with_wheel = run_stand(name_entry_type, extra, game);
    ASSERT_EQ(with_wheel.nodes.size(), 1u);
    const auto* node = with_wheel.glb.nodes()[with_wheel.nodes[0]].as_object();
    EXPECT_EQ(*node->find("name")->as_string(), "namewheel");
    // The translation is in metres, the same numbers the report line prints rounded to two places.
    const auto* translation = node->find("translation")->as_array();
    EXPECT_NEAR(*translation->at(1).as_f64(), 4.9, 1e-6);
    EXPECT_NEAR(*translation->at(2).as_f64(), 0.8, 1e-6);
    EXPECT_EQ(texts_of(with_wheel.messages, MessageKind::Info).back(),
              "  name stand: child node 'namewheel' at (0.00, 4.90, 0.80) m, turns about its z axis (30 letters)");

    // Without the wheel model the entry is left out with a warning instead of ending the
    // conversion.
    const StandRun without = run_stand(name_entry_type, {}, game);
    EXPECT_TRUE(without.nodes.empty());
    EXPECT_EQ(texts_of(without.messages, MessageKind::Warning),
              (std::vector<std::string>{"  name stand: namewheel.m missing - no wheel"}));

    // A wheel without polygons makes no mesh and, silently, no node.
    const reader::MeshBlock empty;
    const reader::MeshBlock* empty_extra[] = {&empty};
    const StandRun bare = run_stand(name_entry_type, empty_extra, game);
    EXPECT_TRUE(bare.nodes.empty());
    EXPECT_TRUE(texts_of(bare.messages, MessageKind::Warning).empty());

    // No levels: the television gets only its four noise frames.
    EXPECT_EQ(run_stand(track_screen_type, {}, game).nodes.size(), 4u);
    // The wheel is handed in here too, so it is the type that decides: 46 gets no node and no
    // message, although a model is there.
    const StandRun other = run_stand(46, extra, game);
    EXPECT_TRUE(other.nodes.empty());
    EXPECT_TRUE(other.messages.empty());
}

}  // namespace
}  // namespace dravon_converter::frontend
