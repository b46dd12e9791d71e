// The level scan, the object types and the visibility filters and star collectors.

#include "level/level_scan.hpp"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "core/extras_keys.hpp"
#include "game/app/node_fixture.hpp"
#include "level/node_extras.hpp"
#include "state/scene/components/transformation_animation.hpp"

namespace tavik_quil::app {
namespace {

using tavik::NodeItem;
using testing::material_data;

// The table probes both ends of the range and some of the gaps in it; an id in a gap, past 73 or
// below zero gives nullopt instead of a nearby kind.
TEST(ObjectTypes, OnlyTheNumbersWithAKindGiveOne) {
    const std::vector<std::pair<std::int64_t, std::optional<ObjectType>>> cases = {
        {0, ObjectType::SpinningBarrel}, {17, ObjectType::SpaceMan}, {18, std::nullopt},  {29, std::nullopt},
        {30, ObjectType::Pickup},        {31, std::nullopt},         {34, std::nullopt},  {35, std::nullopt},
        {50, ObjectType::Star},          {51, std::nullopt},         {62, std::nullopt},  {73, ObjectType::FogBox},
        {74, std::nullopt},              {-1, std::nullopt},         {INT64_MIN, std::nullopt},
    };
    for (const auto& [id, type] : cases) EXPECT_EQ(object_type::from_id(id), type) << id;
    int kinds = 0;
    // The ids 0 to 73 are 74 numbers, of which 57 have a kind and 17 are gaps. The total catches a
    // kind added or dropped at a number that the table above does not list.
    for (std::int64_t id = 0; id <= 73; ++id) kinds += object_type::from_id(id).has_value();
    EXPECT_EQ(kinds, 57);
}

TEST(ObjectTypes, TheNodeNeedsTheTagAndAnInt64) {
    EXPECT_EQ(object_type_of(*testing::object_node("star", 50).read()), ObjectType::Star);
    const NodeItem untagged = testing::node_with("untagged");
    // The number is a valid star's, so the missing object tag alone makes the result empty.
    testing::set_extra(untagged, dravon_extras::object_type, std::int64_t{50});
    EXPECT_EQ(object_type_of(*untagged.read()), std::nullopt);
    const NodeItem as_real = testing::node_with("real", {dravon_extras::object});
    // Here the tag is present but the number is stored as a real: 50.0 is not converted to 50, and
    // the node has no object type.
    testing::set_extra(as_real, dravon_extras::object_type, 50.0);
    EXPECT_EQ(object_type_of(*as_real.read()), std::nullopt);
}

std::vector<tavik::ComponentItem> animations_of(const NodeItem& node) {
    return tavik::component::find_all<tavik::TransformationAnimation>(node.read()->components);
}

// Each call starts from fresh counts, so a second scan of the same nodes reports its own total and
// not a running sum. The edits to the nodes do stay from one call to the next.
LevelScanCounts scan(const std::vector<NodeItem>& nodes, bool front_end = false) {
    LevelScanCounts counts;
    walk_nodes(nodes, [&](const NodeItem& node) { scan_level_node(node, front_end, counts); });
    return counts;
}

TEST(LevelScan, PickupsAndStarsGetOneSpinHoweverOftenTheSceneIsScanned) {
    const NodeItem pickup = testing::object_node("pickup", 30);
    const NodeItem star = testing::object_node("star", 50);
    const auto star_material = testing::add_material(star);
    // A star that came with a TransformationAnimation of its own keeps it alone.
    const NodeItem turning_star = testing::object_node("turning star", 50);
    // The name "From the scene" tells this animation apart from the scan's own "Spin" at the end
    // of the test, where it must be the one animation left on the node.
    turning_star.write()->add_component(tavik::ComponentItem::make_as<tavik::TransformationAnimation>(
        "From the scene", glm::vec3(0.0f), glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.0f)));

    EXPECT_EQ(scan({pickup, star, turning_star}).pickups_and_stars_spinning, 3u);
    // The count is of the nodes that spin, not of the spins added: the second scan adds none and
    // still gives 3, and the star with its own animation is counted both times.
    EXPECT_EQ(scan({pickup, star, turning_star}).pickups_and_stars_spinning, 3u);

    for (const NodeItem& node : {pickup, star}) {
        const auto animations = animations_of(node);
        // After two scans there is still one animation; a scan that did not look for an existing
        // one would leave two here.
        ASSERT_EQ(animations.size(), 1u);
        // The pointer spin refers to the component behind locked, so locked stays in a variable
        // for as long as spin is used.
        auto locked = animations[0].read();
        const auto* spin = tavik::component::as<tavik::TransformationAnimation>(*locked);
        EXPECT_EQ(spin->name(), "Spin");
        // The compare is exact, so the scan has to set this very float. The spin is about y alone;
        // the zero translation and scale below keep the object in its place and at its size.
        EXPECT_EQ(spin->data.rotation, glm::vec3(0.0f, 0.05235988f, 0.0f));
        EXPECT_EQ(spin->data.translation, glm::vec3(0.0f));
        EXPECT_EQ(spin->data.scale, glm::vec3(0.0f));
    }
    ASSERT_EQ(animations_of(turning_star).size(), 1u);
    EXPECT_EQ(animations_of(turning_star)[0].read()->name(), "From the scene");
    EXPECT_FALSE(material_data(star_material).receive_shadow);
}

// A track inside a sky box gets both edits, and every track counts, nested or not.
TEST(LevelScan, MarkedAncestorsEachEditTheirWholeSubtree) {
    // The sky box node has no material of its own. The one on the inner track shows whether the
    // edit of a marked node reaches its descendants.
    const NodeItem sky = testing::node_with("sky", {dravon_extras::skybox});
    const NodeItem inner_track = testing::node_with("inner track", {dravon_extras::level});
    testing::add_child(sky, inner_track);
    const auto inner_material = testing::add_material(inner_track);
    const NodeItem track = testing::node_with("track", {dravon_extras::level});
    const auto track_material = testing::add_material(track);
    const NodeItem water = testing::object_node("pond", 6);
    const auto water_material = testing::add_material(water);
    const NodeItem lamp = testing::node_with("lamp", {"flourooff"});
    const auto lamp_material = testing::add_material(lamp);
    // The material sits on an untagged child, so the ball's edit has to go down from the object
    // node to be seen.
    const NodeItem ball = testing::object_node("ball", 1);
    const NodeItem ball_skin = testing::node_with("ball skin");
    testing::add_child(ball, ball_skin);
    const auto ball_material = testing::add_material(ball_skin);
    // The control node: no tag and no object type, so the first scan must leave its material as it
    // was.
    const NodeItem plain = testing::node_with("plain");
    const auto plain_material = testing::add_material(plain);

    const LevelScanCounts counts = scan({sky, track, water, lamp, ball, plain});

    // The inner track and the separate track make 2; a walk that stopped at the sky box would give
    // 1.
    EXPECT_EQ(counts.tracks_without_cast_shadows, 2u);
    EXPECT_EQ(counts.water_objects_blue, 1u);
    EXPECT_EQ(counts.pickups_and_stars_spinning, 0u);
    // The fog flag can come from the sky box edit alone, as the other track keeps its fog. The
    // cast shadow flag does not tell the two edits apart, because the sky box visitor clears it
    // too; the count of 2 shows that the track edit ran as well.
    EXPECT_TRUE(material_data(inner_material).no_fog);
    EXPECT_FALSE(material_data(inner_material).cast_shadow);
    EXPECT_FALSE(material_data(track_material).cast_shadow);
    EXPECT_FALSE(material_data(track_material).no_fog);
    EXPECT_EQ(material_data(water_material).base_color, glm::vec3(0.1f, 0.35f, 0.8f));
    EXPECT_EQ(material_data(water_material).alpha, 0.45f);
    EXPECT_EQ(material_data(water_material).blend_mode, tavik::BlendMode::Blend);
    EXPECT_FALSE(material_data(lamp_material).cast_shadow);
    // A ball stops receiving shadows but goes on casting them, the reverse of what a track loses.
    EXPECT_FALSE(material_data(ball_material).receive_shadow);
    EXPECT_TRUE(material_data(ball_material).cast_shadow);
    EXPECT_TRUE(material_data(plain_material).cast_shadow);

    // In the front end every node stops casting shadows.
    scan({plain}, true);
    EXPECT_FALSE(material_data(plain_material).cast_shadow);
}

// One node for each way the filters can decide: a pickup, stars with parameter type 1, 2 and none,
// and a cone that no filter may touch. Tests compare lists of names in order, so the order of
// all() is part of what they expect.
struct Level {
    NodeItem pickup = testing::object_node("pickup", 30);
    NodeItem marked_star = testing::object_node("marked star", 50);
    NodeItem star_type_2 = testing::object_node("star 2", 50);
    NodeItem bare_star = testing::object_node("bare star", 50);
    NodeItem cone = testing::object_node("cone", 59);
    Level() {
        testing::set_extra(marked_star, "dravon_param_type", std::int64_t{1});
        testing::set_extra(star_type_2, "dravon_param_type", std::int64_t{2});
    }
    // The copies refer to the same nodes: a node hidden through one call's result is seen as
    // hidden through the next one's.
    std::vector<NodeItem> all() const { return {pickup, marked_star, star_type_2, bare_star, cone}; }
    std::vector<std::string> names(const std::vector<NodeItem>& nodes) const {
        std::vector<std::string> out;
        for (const auto& node : nodes) out.push_back(node.read()->name);
        return out;
    }
};

TEST(VisibilityFilters, EachModeHidesItsOwnPickupsAndStars) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(const NodeItem&, std::vector<NodeItem>&)> filter;
        Names hidden;
    };
    // In hide_pickups_and_stars, both flags false hide every star, the second flag alone spares
    // the star with parameter type 1, and both together spare all stars. The pickup goes in each
    // of the three. hide_practice_stars works the other way round: it hides that one star, or
    // nothing when its flag is set.
    const std::vector<Case> cases = {
        {"pickups off, plain race", [](auto& n, auto& h) { hide_pickups_and_stars(n, false, false, h); },
         Names{"pickup", "marked star", "star 2", "bare star"}},
        {"pickups off, practice", [](auto& n, auto& h) { hide_pickups_and_stars(n, false, true, h); },
         Names{"pickup", "star 2", "bare star"}},
        {"pickups off, battle", [](auto& n, auto& h) { hide_pickups_and_stars(n, true, true, h); }, Names{"pickup"}},
        {"pickups on", [](auto& n, auto& h) { hide_practice_stars(n, false, h); }, Names{"marked star"}},
        {"pickups on, battle", [](auto& n, auto& h) { hide_practice_stars(n, true, h); }, Names{}},
        {"star collection", [](auto& n, auto& h) { hide_for_star_collection(n, h); },
         Names{"pickup", "star 2", "bare star"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The filters change the nodes themselves, so each case needs a level of its own; a shared
        // one would start with the nodes hidden by the case before.
        const Level level;
        std::vector<NodeItem> hidden;
        walk_nodes(level.all(), [&](const NodeItem& node) { c.filter(node, hidden); });
        EXPECT_EQ(level.names(hidden), c.hidden);
        for (const NodeItem& node : level.all()) {
            const bool listed = std::find(hidden.begin(), hidden.end(), node) != hidden.end();
            // Checked in both directions: a node that is hidden but not listed fails, and so does
            // one that is listed but still visible. The cone has to stay visible in every case.
            EXPECT_EQ(node.read()->settings.visible, !listed) << node.read()->name;
        }
        // A second run finds them hidden already and lists none.
        std::vector<NodeItem> again;
        // The filter adds to the list just the nodes whose visibility it changes, so a caller can
        // tell them from nodes that were hidden before.
        walk_nodes(level.all(), [&](const NodeItem& node) { c.filter(node, again); });
        EXPECT_TRUE(again.empty());
    }
}

TEST(StarCollectors, TheTaggedCollectorNeedsTheObjectTag) {
    const Level level;
    const NodeItem untagged_star = testing::node_with("untagged star");
    testing::set_extra(untagged_star, dravon_extras::object_type, std::int64_t{50});
    testing::set_extra(untagged_star, "dravon_param_type", std::int64_t{1});
    std::vector<NodeItem> nodes = level.all();
    // Added last, so the walk reaches it after the level's own stars; the index 1 below depends on
    // this.
    nodes.push_back(untagged_star);

    // Both collectors want a star with parameter type 1, which leaves out "star 2" and the bare
    // star. They differ on the object tag: the first collector asks for it and gets 1 star, the
    // second does not and gets 2.
    std::vector<Star> tagged, any;
    walk_nodes(nodes, [&](const NodeItem& node) {
        collect_tagged_star_markers(node, tagged);
        collect_star_markers(node, any);
    });
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_EQ(tagged[0].node, level.marked_star);
    EXPECT_FALSE(tagged[0].found);
    ASSERT_EQ(any.size(), 2u);
    EXPECT_EQ(any[1].node, untagged_star);
}

TEST(LevelMarkers, CarsStartCarAndLevelLights) {
    const NodeItem level = testing::node_with("level", {dravon_extras::level});
    const NodeItem car = testing::node_with("car", {dravon_extras::car});
    const NodeItem start = testing::node_with("start", {dravon_extras::start_car, dravon_extras::car});
    // The nodes form a chain, level, car, start, and the walk is given the level alone. Both cars
    // are found through it, the parent before its child, and a car below another car still counts.
    testing::add_child(level, car);
    testing::add_child(car, start);
    std::vector<NodeItem> cars;
    walk_nodes({level}, [&](const NodeItem& node) { collect_car_nodes(node, cars); });
    EXPECT_EQ(cars, (std::vector<NodeItem>{car, start}));
    EXPECT_TRUE(is_start_car(*start.read()));
    EXPECT_FALSE(is_start_car(*car.read()));

    // The level tag alone is not enough: the answer turns true once the lights value is set.
    EXPECT_FALSE(is_level_with_lights(*level.read()));
    testing::set_extra(level, dravon_extras::lights, true);
    EXPECT_TRUE(is_level_with_lights(*level.read()));
    // The car has a lights value but no level tag, and is not taken for a level with lights.
    testing::set_extra(car, dravon_extras::lights, std::string("[]"));
    EXPECT_FALSE(is_level_with_lights(*car.read()));
}

}  // namespace
}  // namespace tavik_quil::app
