// Car and level appearance: environment maps from the legacy colours, the
// level's own picture read only from inside the base folder, and the level
// light on a car's colours.

#include "cars/env_maps.hpp"
#include "cars/level_light.hpp"

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "game/app/node_fixture.hpp"
#include "game/cars/car_fixture.hpp"
#include "helper/image.hpp"
#include "interface/engine.hpp"
#include "resources/resources.hpp"
#include "state/state.hpp"

namespace tavik_quil::cars {
namespace {

using tavik::testing_support::LogWatch;
using testing::put_extra;

// Writes a 2 by 2 RGBA picture, 16 bytes all of 200, and makes its folder first, since the scratch
// folder need not have a gfx folder yet. The ASSERT leaves only this helper on failure: the
// calling test runs on without the picture.
void write_picture(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    tavik::image::Image image{tavik::image::PixelKind::Rgba8, 2, 2, std::vector<std::uint8_t>(16, 200)};
    ASSERT_TRUE(tavik::image::save(image, path).ok());
}

// Copies the material's environment slot out under a read lock; an empty result means no
// environment map was set. The cast is not checked, so the item passed in must hold a material.
std::optional<tavik::TextureState> env_slot(const tavik::ComponentItem& material) {
    auto locked = material.read();
    return tavik::component::as<tavik::Material>(*locked)->texture_slot(tavik::TextureType::Environment);
}

// The engine is built from the state, so the state has to stay declared before it.
struct Appearance : ::testing::Test {
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    std::filesystem::path base = tavik::testing_support::scratch_folder("cars_appearance");

    // The converted assets are a resource folder, as a project's are; so is
    // the folder above them, to show that the base folder is the bound.
    void SetUp() override {
        tavik::resources::add_folder(base.string());
        tavik::resources::add_folder(base.parent_path().string());
    }
    // The folders are registered through free functions rather than the fixture's engine, so they
    // are taken out again with the same two strings, or they would outlast the test.
    void TearDown() override {
        tavik::resources::remove_folder(base.string());
        tavik::resources::remove_folder(base.parent_path().string());
    }

    // The write lock is held until the id is returned, because the scene reference points into the
    // locked state. The tests keep their own handles to the nodes and read the results through
    // them after the call.
    std::uint32_t add_scene(const std::vector<tavik::NodeItem>& nodes) {
        auto s = state.write();
        tavik::Scene& scene = s->add_scene("level");
        for (const tavik::NodeItem& node : nodes) scene.nodes.push_back(node);
        return scene.id;
    }
};

TEST(EnvColours, BrightnessAndTheColourText) {
    EXPECT_EQ(env_brightness(0x000000), 0.0f);
    EXPECT_NEAR(env_brightness(0xFFFFFF), 1.0f, 1e-6f);
    // An even grey gives its channel to the power 2.2: 128 / 255 is 0.502, and that to the power
    // 2.2 is 0.2195.
    EXPECT_NEAR(env_brightness(0x808080), 0.2195f, 1e-4f);
    EXPECT_EQ(env_brightness(0xFF000000), 0.0f);  // only the low three bytes
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    };
    // The text is bare hexadecimal with at most one plus in front, and the whole of it must be
    // digits: a trailing space or 0x refuses it. FFFFFFFF is the largest value that fits 32 bits;
    // 100000000 is one more and gives nothing.
    for (const Case c : {Case{"C0C0C0", 0xC0C0C0u}, Case{"+ff", 0xFFu}, Case{"FFFFFFFF", 0xFFFFFFFFu},
                         Case{"100000000", std::nullopt}, Case{"", std::nullopt}, Case{"+", std::nullopt},
                         Case{"++1", std::nullopt}, Case{"-1", std::nullopt}, Case{"12 ", std::nullopt},
                         Case{"0x12", std::nullopt}}) {
        EXPECT_EQ(parse_env_color(c.text), c.value) << c.text;
    }
}

TEST_F(Appearance, ACarReflectsByItsLegacyColour) {
    write_picture(base / "gfx/envroll.png");
    struct Case {
        double channel;
        std::optional<float> reflectivity;  // none: no environment map
    };
    // All three channels get the same value. Black gives no map at all rather than a map with
    // reflectivity 0, and 128 gives the same 0.2195 as the grey 808080.
    for (const Case c : {Case{0.0, std::nullopt}, Case{255.0, 1.0f}, Case{128.0, 0.2195f}}) {
        testing::CarTree tree = testing::car_tree();
        for (const char* axis : {"x", "y", "z"}) put_extra(tree.model, std::string("dravon_envrgb_") + axis, c.channel);
        const tavik::ComponentItem shiny = testing::add_material(tree.wheels[0]);
        // The mark sits on the wheel that carries the material. The second wheel gets a material
        // but no mark, so it must stay without a map whatever the car's colour.
        put_extra(tree.wheels[0], dravon_extras::env, true);
        const tavik::ComponentItem dull = testing::add_material(tree.wheels[1]);
        apply_env_map(engine, tree.car, base.string());
        EXPECT_FALSE(env_slot(dull).has_value());
        EXPECT_EQ(env_slot(shiny).has_value(), c.reflectivity.has_value()) << c.channel;
        if (c.reflectivity) {
            EXPECT_NEAR(testing::material_data(shiny).reflectivity, *c.reflectivity, 1e-4f);
            EXPECT_TRUE(testing::material_changed(shiny));
        }
    }
}

TEST_F(Appearance, AMissingCarPictureWarnsAndChangesNothing) {
    testing::CarTree tree = testing::car_tree();
    // One channel above zero is enough for the picture to be wanted; with a black colour there
    // would be no load to fail.
    put_extra(tree.model, "dravon_envrgb_x", 255.0);
    const tavik::ComponentItem shiny = testing::add_material(tree.wheels[0]);
    put_extra(tree.wheels[0], dravon_extras::env, true);
    const LogWatch watch;
    apply_env_map(engine, tree.car, base.string());
    // The text stops after the colon, so the reason for the failed load is left open.
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "cars: env map " + base.string() + "/gfx/envroll.png: "));
    EXPECT_FALSE(env_slot(shiny).has_value());
    EXPECT_EQ(testing::material_data(shiny).reflectivity, 0.0f);
}

TEST_F(Appearance, LevelModelsTakeTheLevelsPictureByFlagOrAsCups) {
    write_picture(base / "gfx/envstill.png");
    const tavik::NodeItem level = testing::node_with("track", {dravon_extras::level});
    const tavik::NodeItem flagged = testing::node_with("flagged");
    // Flags count as an integer or as a double: 3 here and 1.0 below both ask for the map, while
    // -1.0 does not, even with a valid colour beside it.
    put_extra(flagged, dravon_extras::fin_flags, std::int64_t{3});
    put_extra(flagged, dravon_extras::env_color, std::string("+808080"));
    const tavik::NodeItem flagged_child = testing::node_with("flagged child");
    testing::add_child(flagged, flagged_child);
    const tavik::NodeItem bad_colour = testing::node_with("bad colour");
    put_extra(bad_colour, dravon_extras::fin_flags, 1.0);
    put_extra(bad_colour, dravon_extras::env_color, std::string("grey"));
    const tavik::NodeItem cup = testing::node_with("cup", {dravon_extras::object, "cup"});
    // The cup has the same unreadable colour as the node before it, which gets no map for that
    // reason. A cup is given one all the same, with the reflectivity of C0C0C0.
    put_extra(cup, dravon_extras::fin_flags, 1.0);
    put_extra(cup, dravon_extras::env_color, std::string("grey"));
    const tavik::NodeItem unflagged = testing::node_with("unflagged");
    put_extra(unflagged, dravon_extras::fin_flags, -1.0);
    put_extra(unflagged, dravon_extras::env_color, std::string("FFFFFF"));
    for (const tavik::NodeItem& node : {flagged_child, bad_colour, cup, unflagged}) testing::add_material(node);
    const tavik::ComponentItem flagged_material = testing::add_material(flagged);
    const std::uint32_t id = add_scene({level, flagged, bad_colour, cup, unflagged});

    const LogWatch watch;
    load_env_map(engine, id, base.string());
    // Three materials get the map but two models are counted, the flagged node and the cup: the
    // flagged node's child takes the map along with its parent.
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "cars: 2 level models with the env map " + base.string() +
                                                     "/gfx/envstill.png"));
    EXPECT_NEAR(testing::material_data(flagged_material).reflectivity, 0.2195f, 1e-4f);
    for (const tavik::NodeItem& node : {flagged_child, cup}) {
        const tavik::ComponentItem material = tavik::component::find_material(node.read()->components);
        EXPECT_TRUE(env_slot(material).has_value()) << node.read()->name;
    }
    EXPECT_NEAR(testing::material_data(tavik::component::find_material(cup.read()->components)).reflectivity,
                env_brightness(0xC0C0C0), 1e-6f);
    for (const tavik::NodeItem& node : {bad_colour, unflagged}) {
        EXPECT_FALSE(env_slot(tavik::component::find_material(node.read()->components)).has_value())
            << node.read()->name;
    }
}

TEST_F(Appearance, TheLevelsOwnPictureIsReadFromInsideTheBaseFolderOnly) {
    write_picture(base / "gfx/moon.png");
    // This picture exists and its folder is a resource folder too, so a refusal below can come
    // only from the bound on the base folder, not from a missing file.
    write_picture(base.parent_path() / "outside.png");
    struct Case {
        std::string env_map;
        bool loaded;
    };
    // The second path has a step up but ends inside the base folder, so it is the resolved place
    // that decides, not the dots. The last is an absolute path to the outside picture.
    const Case cases[] = {{"gfx/moon.png", true},
                          {"gfx/../gfx/moon.png", true},
                          {"../outside.png", false},
                          {(base.parent_path() / "outside.png").string(), false}};
    for (const Case& c : cases) {
        const tavik::NodeItem level = testing::node_with("track", {dravon_extras::level});
        put_extra(level, "env_map", c.env_map);
        const tavik::NodeItem cup = testing::node_with("cup", {dravon_extras::object, "cup"});
        const tavik::ComponentItem material = testing::add_material(cup);
        // A new watch for each case keeps one case's warning from counting for another.
        const LogWatch watch;
        load_env_map(engine, add_scene({level, cup}), base.string());
        EXPECT_EQ(env_slot(material).has_value(), c.loaded) << c.env_map;
        EXPECT_EQ(watch.saw(tavik::LogLevel::Warning, "cars: env map "), !c.loaded) << c.env_map;
    }
}

TEST(LevelLight, TheLevelsLightScalesTheCarsColours) {
    struct Case {
        tavik::ExtraValue light;
        float factor;
    };
    // The factor is the light to the power 2.2: 0.5 gives about 0.218, so a red of 0.8 becomes
    // 0.174. A light above 1 brightens without a cap, 2 giving about 4.59. 1.0005 is near enough
    // to 1 to change nothing, a negative light gives black, and a light stored as text is ignored.
    const Case cases[] = {{1.0, 1.0f},       {1.0005, 1.0f}, {-1.0, 0.0f}, {0.5, std::pow(0.5f, 2.2f)},
                          {std::int64_t{2}, std::pow(2.0f, 2.2f)}, {std::string("0.5"), 1.0f}};
    for (const Case& c : cases) {
        const tavik::NodeItem plain = testing::node_with("tree", {dravon_extras::level});  // a level node without light
        const tavik::NodeItem level = testing::node_with("track", {dravon_extras::level});
        put_extra(level, "model_rgb", c.light);
        testing::CarTree tree = testing::car_tree();
        const tavik::ComponentItem paint = testing::add_material(tree.wheels[2]);
        {
            // The lock is given up at the end of this block, before the light is applied to the
            // same material. Three different channels would show any mix-up between them.
            auto locked = paint.write();
            tavik::component::as<tavik::Material>(*locked)->data.base_color = {0.8f, 0.4f, 0.2f};
        }
        // The level node without a light comes first, so the search has to go on past it to the
        // one that has it.
        apply_level_light({plain, level}, tree.car);
        const glm::vec3 colour = testing::material_data(paint).base_color;
        EXPECT_NEAR(colour.r, 0.8f * c.factor, 1e-5f);
        EXPECT_NEAR(colour.g, 0.4f * c.factor, 1e-5f);
        EXPECT_NEAR(colour.b, 0.2f * c.factor, 1e-5f);
        // A factor of 1 must leave the changed flag down. Setting the colour by hand above does
        // not raise it, so a raised flag comes from the light.
        EXPECT_EQ(testing::material_changed(paint), c.factor != 1.0f);
    }
}

}  // namespace
}  // namespace tavik_quil::cars
