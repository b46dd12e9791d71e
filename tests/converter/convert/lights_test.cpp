/*
 * Bakes hand-placed lights into small triangles and compares the resulting corner colours, first
 * through bake_mesh alone, then through convert_lights on whole sets of instances and objects.
 * Most cases put a light 50 units above a corner with a reach of 100, so a colour of 100 adds 75
 * to the corner's starting value of 10. The convert_lights tests also check that a lit placement
 * moves to a model copy of its own while the shared model keeps its colours. The last test covers
 * the lights that are written out for cars as JSON instead of being baked.
 */
#include "convert/lights.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::lights {
namespace {

using reader::LightRecord;
using reader::MeshBlock;

// bake_mesh and select_lights take lights of the default flag 1 as they are. The tests that expect
// convert_lights to light instances or objects have to pass flag 0.
LightRecord light(std::uint8_t kind, glm::vec3 position, float reach, std::array<float, 3> color, std::uint8_t flag = 1) {
    return testing::light_record(kind, position, reach, color, flag);
}

// One triangle whose three corners share `corner_color`, on vertices at the given points (normals +y).
MeshBlock triangle(std::vector<glm::vec3> points, std::uint32_t corner_color = 0xFF0A0A0Au) {
    MeshBlock mesh;
    reader::LegacyPolygon polygon;
    // The fourth index and colour only fill the arrays; a triangle has three corners.
    polygon.indices = {0, 1, 2, 0};
    polygon.colors = {corner_color, corner_color, corner_color, corner_color};
    mesh.polygons.push_back(polygon);
    for (const auto& p : points) mesh.vertices.push_back({p, glm::vec3(0.0f, 1.0f, 0.0f)});
    return mesh;
}

// Colours are packed as alpha, red, green, blue from the top byte down, so 0xFF0A0A0A gives {10,
// 10, 10}.
std::array<int, 3> rgb(std::uint32_t color) {
    return {int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF)};
}

// The first corner's colour after baking the lights into a triangle whose first corner is at the origin.
std::array<int, 3> lit_origin(const std::vector<LightRecord>& lights, std::uint32_t corner_color = 0xFF0A0A0Au) {
    // The other two corners are 1000 units away, far outside the reach of 100 these tests use, and
    // only the first corner is read back.
    MeshBlock mesh = triangle({glm::vec3(0.0f), glm::vec3(1000, 0, 0), glm::vec3(0, 0, 1000)}, corner_color);
    bake_mesh(mesh, Placement{}, lights);
    EXPECT_EQ(mesh.polygons[0].colors[0] >> 24, corner_color >> 24);  // alpha stays
    return rgb(mesh.polygons[0].colors[0]);
}

TEST(LightBaking, CornersGetTheLightOfEachKind) {
    const glm::vec3 above(0, 50, 0);  // 50 units above the corner, reach 100: a = 0.75, k = 192
    LightRecord spot = light(2, above, 100.0f, {100, 100, 100});
    spot.axes[2] = glm::vec3(0, -1, 0);  // pointing straight at the corner
    spot.cone = 45.0f;
    // Same place and cone, but the beam now runs along x, at right angles to the line from the
    // light to the corner.
    LightRecord spot_off_axis = spot;
    spot_off_axis.axes[2] = glm::vec3(1, 0, 0);
    // Starts from the spot that misses the corner, so an expected 85 can only come from cone 0
    // switching the direction test off.
    LightRecord spot_without_cone = spot_off_axis;
    spot_without_cone.cone = 0.0f;
    // Each expected value is the corner's 10 plus colour × 192 / 256: 100 adds 75 and 200 adds
    // 150, while -20 takes off 15 and the resulting -5 stops at 0. A light exactly on the corner
    // or exactly at its reach adds nothing.
    const struct {
        const char* name;
        LightRecord light;
        std::array<int, 3> expected;
    } cases[] = {
        {"omni", light(0, above, 100.0f, {100, 200, -20}), {10 + 75, 10 + 150, 0}},
        {"omni with the normal, facing", light(1, above, 100.0f, {100, 100, 100}), {85, 85, 85}},
        {"omni with the normal, behind", light(1, -above, 100.0f, {100, 100, 100}), {10, 10, 10}},
        {"spot on its axis", spot, {85, 85, 85}},
        {"spot off its axis", spot_off_axis, {10, 10, 10}},
        {"spot of cone 0 is an omni", spot_without_cone, {85, 85, 85}},
        {"corner at the light", light(0, glm::vec3(0.0f), 100.0f, {100, 100, 100}), {10, 10, 10}},
        {"corner at the reach", light(0, glm::vec3(0, 100, 0), 100.0f, {100, 100, 100}), {10, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lit_origin({c.light}), c.expected);
    }
}

TEST(LightBaking, TwoLightsAddInOrderEachClampedAndHugeValuesSaturate) {
    const glm::vec3 above(0, 50, 0);
    // 10 + 750 clamps to 255 before the second light takes 75 off; adding first would give 255.
    EXPECT_EQ(lit_origin({light(0, above, 100, {1000, 1000, 1000}), light(0, above, 100, {-100, -100, -100})}),
              (std::array<int, 3>{180, 180, 180}));

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The three channels each take a different way out: an overflow upwards ends at 255, one
    // downwards at 0, and a NaN contribution leaves the corner's 10 alone.
    LightRecord tiny_cone = light(2, above, 100.0f, {1e30f, -1e30f, nan});
    tiny_cone.axes[2] = glm::vec3(0, -1, 0);
    tiny_cone.cone = 1e-30f;  // an infinite cone factor
    EXPECT_EQ(lit_origin({tiny_cone}), (std::array<int, 3>{255, 0, 10}));
    // 3e9 does not fit a 32-bit signed integer even after the factor of 0.75, so the value has to
    // be limited before it is turned into one.
    EXPECT_EQ(lit_origin({light(0, above, 100.0f, {inf, -inf, 3e9f})}), (std::array<int, 3>{255, 0, 255}));
    // A NaN reach makes every comparison with it false; the light must then count as out of reach.
    EXPECT_EQ(lit_origin({light(0, above, nan, {100, 100, 100})}), (std::array<int, 3>{10, 10, 10}));
    LightRecord huge_normal = light(1, above, 100.0f, {100, 100, 100});
    MeshBlock mesh = triangle({glm::vec3(0.0f), glm::vec3(1000, 0, 0), glm::vec3(0, 0, 1000)});
    // The normal is used at the length it has. If it were first scaled to unit length, the corner
    // would come out as 85 and not 255.
    mesh.vertices[0].normal = glm::vec3(0, 1e38f, 0);
    bake_mesh(mesh, Placement{}, {huge_normal});
    EXPECT_EQ(rgb(mesh.polygons[0].colors[0]), (std::array<int, 3>{255, 255, 255}));
}

TEST(LightBaking, SelectionByTheBoundingSphereOfThePlacedMesh) {
    const MeshBlock mesh = triangle({glm::vec3(-10, 0, 0), glm::vec3(10, 0, 0), glm::vec3(0, 0, 0)});
    Placement placement;
    placement.translation = glm::vec3(1000, 0, 0);
    // Centre (1000, 0, 0), radius 10.
    const std::vector<LightRecord> lights = {light(0, glm::vec3(1000, 50, 0), 40.5f, {1, 1, 1}),
                                             light(0, glm::vec3(1000, 50, 0), 39.5f, {1, 1, 1}),
                                             light(0, glm::vec3(0, 0, 0), 100.0f, {1, 1, 1})};
    // The first two lights are 50 units from the centre, so with the radius of 10 they need a
    // reach of about 40: 40.5 is selected and 39.5 is not. The third would touch the mesh at its
    // unplaced position, which shows that the translation is applied first.
    const auto selected = select_lights(mesh, placement, lights);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].reach, 40.5f);
    // A mesh without vertices has no sphere to test against and selects no light.
    EXPECT_TRUE(select_lights(MeshBlock{}, placement, lights).empty());
}

// Four placements share one model, but only the first two may be lit. model_of holds a model index
// for each instance, so it needs as many entries as there are instances.
instances::InstanceFiles two_posts() {
    instances::InstanceFiles files;
    reader::InstanceRecord placed;
    placed.name = "post";
    placed.matrix = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    for (float x : {0.0f, 500.0f, 1000.0f, 2000.0f}) {
        placed.position = glm::vec3(x, 0, 0);
        files.instances.push_back(placed);
    }
    files.instances[2].flags = reader::instance_flags::no_lights;
    files.instances[3].flags = reader::instance_flags::hide;
    files.models.push_back({"post", triangle({glm::vec3(0.0f), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)}), std::nullopt});
    files.model_of.assign(4, std::size_t{0});
    return files;
}

TEST(LightBaking, LitInstancesGetModelsOfTheirOwnNamedForTheirVariant) {
    std::vector<LightRecord> lights;
    // A light stands over each of the four posts, so the last two stay unlit because of their
    // instance flags and not because of distance.
    for (float x : {0.0f, 500.0f, 1000.0f, 2000.0f}) lights.push_back(light(0, glm::vec3(x, 50, 0), 100, {100, 0, 0}, 0));
    lights.push_back(light(0, glm::vec3(0, 50, 0), 100, {100, 0, 0}, 16));  // kept out of models
    lights.push_back(light(3, glm::vec3(-30, 0, 0), 100, {100, 0, 0}, 1));  // the world's only, behind the normals
    lights.push_back(light(4, glm::vec3(0, 50, 0), 100, {100, 0, 0}, 1));   // square shadows are never baked

    std::vector<reader::WorldMesh> world(1);
    // The first corner is about 51 units from the flag 0 omni at (0, 50, 0), well inside its
    // reach, yet world_meshes must stay 0: a light of that flag does not reach the world.
    world[0].mesh = triangle({glm::vec3(-10, 0, 0), glm::vec3(-20, 0, 0), glm::vec3(-10, 0, -10)});
    for (const char* variant : {"", "reversed"}) {
        SCOPED_TRACE(variant);
        // convert_lights adds models and changes model_of in place, so each variant starts from
        // fresh instances.
        instances::InstanceFiles files = two_posts();
        objects::LevelObjects no_objects;
        auto [reporter, receiver] = make_reporter();
        auto world_copy = world;
        const BakeCounts counts = convert_lights(world_copy, files, no_objects, false, lights, variant, reporter);
        EXPECT_EQ(counts.world_meshes, 0u);
        EXPECT_EQ(counts.instances, 2u);
        ASSERT_EQ(files.models.size(), 3u);
        const std::string tag = *variant ? "_reversed" : "";
        EXPECT_EQ(files.models[1].name, "post" + tag + "_lit000");
        EXPECT_EQ(files.models[2].name, "post" + tag + "_lit001");
        EXPECT_EQ(files.model_of,
                  (std::vector<std::optional<std::size_t>>{std::size_t{1}, std::size_t{2}, std::size_t{0}, std::size_t{0}}));
        // The lights of flag 16 and kind 4 stand at the same point as the first omni. If either
        // were baked too, this would be 160 or more.
        EXPECT_EQ(rgb(files.models[1].mesh.polygons[0].colors[0])[0], 10 + 75);
        EXPECT_EQ(rgb(files.models[0].mesh.polygons[0].colors[0])[0], 10);  // the shared model stays unlit
        const auto infos = testing::texts_of(testing::drain(receiver), MessageKind::Info);
        // Every light gets its report line, including those that were not baked into anything.
        ASSERT_EQ(infos.size(), lights.size());
        EXPECT_EQ(infos[5], "  light 5: spot (normal) at (-30, 0, 0), reach 100, cone 0°, color (100, 0, 0), flag 1, speed 0");
    }
}

// The added vertex belongs to no polygon but stretches the bounding sphere to a radius of about
// 150 around z = 150. The light at z = 250 is therefore selected, though the triangle's corners
// lie about 250 units from it and its reach is 60. The copy made for baking has to be dropped
// again, with model_of still naming the shared model.
TEST(LightBaking, AModelCopyThatNothingLightsIsNotKept) {
    instances::InstanceFiles files = two_posts();
    // Within the sphere of the first post's triangle, but its only corners are out of reach.
    files.models[0].mesh.vertices.push_back({glm::vec3(0, 0, 300), glm::vec3(0, 1, 0)});
    std::vector<reader::WorldMesh> world;
    auto [reporter, receiver] = make_reporter();
    objects::LevelObjects no_objects;
    const BakeCounts counts =
        convert_lights(world, files, no_objects, false, {light(0, glm::vec3(0, 0, 250), 60, {100, 0, 0}, 0)}, "", reporter);
    EXPECT_EQ(counts.instances, 0u);
    EXPECT_EQ(files.models.size(), 1u);
    EXPECT_EQ(files.model_of[0], std::optional<std::size_t>(0));
}

// The light stands where the turned lamp's model lies, not where it would lie
// unturned; a ball beside it and an object without a model stay as they are.
TEST(LightBaking, LitObjectsGetModelsOfTheirOwnPlacedByTheirOrientation) {
    objects::LevelObjects level;
    level.models.push_back({"lamp", triangle({glm::vec3(0, 0, 300), glm::vec3(1, 0, 300), glm::vec3(0, 0, 301)})});
    level.model_paths = {"models/lamp.m"};
    // The orientation is given as the up axis followed by the look axis; up is y for all objects
    // here.
    const auto object = [](std::int32_t type, glm::vec3 look) {
        reader::ObjectRecord record;
        record.object_type = type;
        record.orientation = {glm::vec3(0, 1, 0), look};
        return record;
    };
    // Only the first object can be lit: the second is turned so that its model lies far from the
    // light, the third has the same turn but type 1, and the fourth has no model.
    level.objects = {object(44, glm::vec3(1, 0, 0)), object(44, glm::vec3(0, 0, 1)), object(1, glm::vec3(1, 0, 0)),
                     object(44, glm::vec3(1, 0, 0))};
    level.object_models = {std::size_t{0}, std::size_t{0}, std::size_t{0}, std::nullopt};
    // Kept the same length as the list of objects, like object_models.
    level.further_models.resize(4);
    // Looking along x, the lamp's side axis is -z: its model's look offset lands at x = -300.
    const std::vector<LightRecord> lights = {light(0, glm::vec3(-300, 50, 0), 100, {100, 0, 0}, 0)};

    instances::InstanceFiles no_instances;
    std::vector<reader::WorldMesh> world;
    auto [reporter, receiver] = make_reporter();
    // Mirrored, the lamp looks along -x and its model lands at x = +300: the light at -300 misses it.
    objects::LevelObjects mirrored_level = level;
    // This run works on a copy, so it cannot add models to the level that the next run checks.
    EXPECT_EQ(convert_lights(world, no_instances, mirrored_level, true, lights, "", reporter).objects, 0u);
    const BakeCounts counts = convert_lights(world, no_instances, level, false, lights, "", reporter);
    EXPECT_EQ(counts.objects, 1u);
    ASSERT_EQ(level.models.size(), 2u);
    EXPECT_EQ(level.models[1].name, "lamp_lit000");
    // The paths run parallel to the models, so the lit copy brings a second entry with the path of
    // the model it came from.
    EXPECT_EQ(level.model_paths, (std::vector<std::string>{"models/lamp.m", "models/lamp.m"}));
    EXPECT_EQ(level.object_models, (std::vector<std::optional<std::size_t>>{std::size_t{1}, std::size_t{0},
                                                                            std::size_t{0}, std::nullopt}));
    EXPECT_EQ(rgb(level.models[1].mesh.polygons[0].colors[0])[0], 10 + 75);
    EXPECT_EQ(rgb(level.models[0].mesh.polygons[0].colors[0])[0], 10);
}

TEST(LightBaking, CarLightsAsJson) {
    LightRecord omni = light(0, glm::vec3(100, 200, 300), 50, {1, 2, 3}, 2);
    omni.axes = {glm::vec3(1, 2, 3), glm::vec3(4, 5, 6), glm::vec3(7, 8, 9)};
    omni.cone = 30;
    LightRecord shadow = light(4, glm::vec3(0, 0, 0), 10, {100, 200, 300}, 2);
    // A light is kept for cars when its flag contains 2. An added 16 rules out an omni but not a
    // light of kind 4, and kind 5 is refused even with flag 2.
    EXPECT_TRUE(kept_for_cars(omni));
    EXPECT_TRUE(kept_for_cars(light(4, glm::vec3(0), 1, {}, 2 | 16)));
    EXPECT_FALSE(kept_for_cars(light(0, glm::vec3(0), 1, {}, 2 | 16)));
    EXPECT_FALSE(kept_for_cars(light(0, glm::vec3(0), 1, {}, 1)));
    EXPECT_FALSE(kept_for_cars(light(5, glm::vec3(0), 1, {}, 2)));
    shadow.position = glm::vec3(2, 4, 8);
    // The scale of 0.5 applies to position and reach, and y and z change sign: (100, 200, 300)
    // becomes (50, -100, -150). Axes change sign but are not scaled. For kind 4 the colour fields
    // hold a size, so they are scaled and written as half_size in place of color. The comparison
    // is on text, so the -0.0 of a negated zero matters.
    auto text = lights_json({omni, shadow}, 0.5f);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text,
              R"([{"axes":[[1.0,-2.0,-3.0],[4.0,-5.0,-6.0],[7.0,-8.0,-9.0]],"color":[1.0,2.0,3.0],"cone":30.0,"kind":0,)"
              R"("position":[50.0,-100.0,-150.0],"reach":25.0},)"
              R"({"axes":[[1.0,-0.0,-0.0],[0.0,-1.0,-0.0],[0.0,-0.0,-1.0]],"cone":0.0,"half_size":[50.0,100.0,150.0],"kind":4,)"
              R"("position":[1.0,-2.0,-4.0],"reach":5.0}])");
}

}  // namespace
}  // namespace dravon_converter::lights
