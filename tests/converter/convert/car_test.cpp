// A synthesised legacy car folder converted to a glb, read back node by node.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "convert/car.hpp"
#include "convert/car_extras.hpp"
#include "convert/car_lists.hpp"
#include "convert/car_nodes.hpp"
#include "convert/converter.hpp"
#include "converter/convert/car_fixture.hpp"
#include "converter/glb/glb_test_support.hpp"
#include "core/extras_keys.hpp"
#include "helper/json/parse.hpp"

namespace dravon_converter {
namespace {

namespace json = tavik::json;

// Converts small car folders written to a scratch directory and checks the resulting glb, the
// returned ConvertedCar and the report lines. The path is the same for the whole-car tests: write
// the input files, call convert, then look nodes up by name and compare their translation, scale
// and extras. The node map holds pointers into document, so document must stay alive and unchanged
// while they are used. Node transforms are in metres with y and z negated, while many extras keep
// the legacy numbers, so expected values come in both forms. The tests at the end call the list,
// extras and rotation helpers directly, without files.
struct ConvertedGlb {
    tavik::Result<ConvertedCar> car = tavik::Error("not run");
    std::vector<ReportMessage> messages;
    json::Value document;
    std::map<std::string, const json::Object*> nodes;  // by name

    // Throws for an unknown name, so a missing node ends the test with its name in the failure
    // instead of a null pointer being read.
    const json::Object& node(const std::string& name) const {
        const auto found = nodes.find(name);
        if (found == nodes.end()) throw std::runtime_error("no node " + name);
        return *found->second;
    }
    // Only for nodes that carry extras: the lookup result is dereferenced without a check.
    const json::Object& extras(const std::string& name) const { return *node(name).find("extras")->as_object(); }
    // Children are stored as indices into the document's nodes array, so each one is resolved to
    // its name there. File order is kept, and a node without children gives an empty list.
    std::vector<std::string> child_names(const std::string& name) const {
        std::vector<std::string> names;
        const auto& all = *document.as_object()->find("nodes")->as_array();
        if (const auto* children = node(name).find("children")) {
            for (const auto& child : *children->as_array()) {
                names.push_back(*all[*child.as_u64()].as_object()->find("name")->as_string());
            }
        }
        return names;
    }
};

// Runs one conversion and reads its glb back. A failed conversion returns early with the error in
// car and no nodes, so callers check car.ok() before they look up a node.
ConvertedGlb convert(const ConvertSettings& settings, const std::string& folder) {
    ConvertedGlb out;
    auto [reporter, receiver] = make_reporter();
    out.car = Converter::convert_car(settings, folder, reporter);
    // Drained before the result is checked, so a failed conversion still hands its messages to the
    // test.
    out.messages = testing::drain(receiver);
    if (!out.car.ok()) return out;
    const auto bytes = testing::read_file(out.car->glb_path);
    const std::vector<std::uint8_t> glb(bytes.begin(), bytes.end());
    auto parsed = json::parse(testing::json_chunk(glb));
    // A glb whose json does not parse leaves car ok but nodes empty, which is why the first test
    // also asserts that nodes is not empty.
    if (!parsed.ok()) return out;
    out.document = std::move(parsed).value();
    // The pointers are taken only after the document has reached its final member. Nodes that
    // share a name would overwrite each other here, and the last one would stay.
    for (const auto& node : *out.document.as_object()->find("nodes")->as_array()) {
        out.nodes[*node.as_object()->find("name")->as_string()] = node.as_object();
    }
    return out;
}

// Needs a non-null array of numbers. The order is kept, so a translation or scale can be compared
// as a whole vector.
std::vector<double> numbers(const json::Value* array) {
    std::vector<double> out;
    for (const auto& v : *array->as_array()) out.push_back(*v.as_f64());
    return out;
}

// Widens a result computed in float, to match values that were written as floats and read back as
// doubles. A plain 0.1 would differ from the widened 10 * 0.01f in its last digits and fail an
// exact comparison.
double f(float value) { return static_cast<double>(value); }

class CarConversion : public ::testing::Test {
protected:
    // Must stay declared before settings, whose initialiser builds its paths from it.
    std::filesystem::path dir = testing::scratch_dir();
    ConvertSettings settings = ConvertSettings::from_game(dir / "game", dir / "project");
};

// Walks one complete car from the scene root down to the report lines, in the order in which the
// children hang under the model node.
TEST_F(CarConversion, ASynthesisedCarBecomesItsNodeTree) {
    testing::write_rocket_car(settings.game_dir);
    const ConvertedGlb out = convert(settings, "Rocket");
    ASSERT_TRUE(out.car.ok()) << out.car.error().to_string();
    ASSERT_FALSE(out.nodes.empty());

    // The folder is passed as Rocket but the key is lower case, and the key names both the output
    // folder and the glb.
    EXPECT_EQ(out.car->key, "rocket");
    EXPECT_EQ(out.car->name, "Rocket Car");
    EXPECT_EQ(out.car->car_class, 2);
    EXPECT_EQ(out.car->glb_path, settings.assets_dir / "cars" / "rocket" / "rocket.glb");
    EXPECT_FLOAT_EQ(out.car->ground_offset, 0.15f);  // (radius 10 + offset y 5) × 0.01

    const auto& scene_nodes = *out.document.as_object()->find("scenes")->as_array()->at(0).as_object()->find("nodes");
    // The scene lists a single root, so whatever belongs to the car must hang below it.
    ASSERT_EQ(scene_nodes.as_array()->size(), 1u);
    // The order counts here: body, wheels, springs, axles, pins, spinner, aerial, collision.
    // Wheels that are not present leave no placeholder, so wheel_5 follows wheel_front_right
    // directly.
    EXPECT_EQ(out.child_names("model"),
              (std::vector<std::string>{"body", "wheel_front_left", "wheel_front_right", "wheel_5", "spring_front_left",
                                        "spring_6", "axle_front_right", "pin_front_left", "spinner", "aerial", "collision"}));

    // Body: at its offset, environment-mapped mesh, no collider of its own.
    EXPECT_EQ(numbers(out.node("body").find("translation")), (std::vector<double>{0.0, f(10 * 0.01f), -0.0}));
    // Checks only that a mesh is there; the extras then have to say explicitly that it takes no
    // part in collision.
    EXPECT_NE(out.node("body").find("mesh"), nullptr);
    EXPECT_EQ(out.extras("body").find("tavik_collision")->as_bool(), false);

    // Wheels: the section's keys flat, values typed as they read.
    const auto& front_left = out.extras("wheel_front_left");
    // Legacy offset (-25, 5, 37) becomes (-0.25, -0.05, -0.37): x keeps its sign, y and z are
    // negated, and all three are scaled by 0.01.
    EXPECT_EQ(numbers(out.node("wheel_front_left").find("translation")),
              (std::vector<double>{f(-25 * 0.01f), f(-(5 * 0.01f)), f(-(37 * 0.01f))}));
    // The extras keep the offset as the parameter file has it, so -25 stays an integer next to the
    // converted -0.25 in the translation.
    EXPECT_EQ(front_left.find("dravon_offset1_x")->as_i64(), -25);
    EXPECT_EQ(front_left.find("dravon_ispresent")->as_bool(), true);
    EXPECT_EQ(front_left.find("dravon_wheel")->as_i64(), 0);
    // Unlike the body, a wheel carries no collision entry at all, neither true nor false.
    EXPECT_EQ(front_left.find("tavik_collision"), nullptr);
    // The number is kept as an entry because the node name does not always show it: wheel 0 is
    // called wheel_front_left, while wheel 5 has only its number.
    EXPECT_EQ(out.extras("wheel_5").find("dravon_wheel")->as_i64(), 5);
    EXPECT_EQ(out.nodes.count("wheel_back_left"), 0u);   // IsPresent FALSE
    // A 1 does not count as true for this flag, so the wheel is left out just like one marked
    // FALSE.
    EXPECT_EQ(out.nodes.count("wheel_back_right"), 0u);  // IsPresent 1
    // One wheel model used by two wheels is one mesh; the body's is its own.
    EXPECT_EQ(*out.node("wheel_front_left").find("mesh"), *out.node("wheel_front_right").find("mesh"));

    // Springs and axles point at their wheel and stretch to it.
    const auto& spring = out.node("spring_front_left");
    // Asserted rather than expected, because a spring that was never aimed at its wheel has no
    // scale to read in the next check.
    ASSERT_NE(spring.find("rotation"), nullptr);
    // The stretch is along y only: a distance of 10 over a length of 5 gives 2. The length entry
    // holds the unstretched 5 units as 0.05 m, not the stretched distance.
    EXPECT_EQ(numbers(spring.find("scale")), (std::vector<double>{1.0, f(10.0f / 5.0f), 1.0}));
    EXPECT_EQ(*out.extras("spring_front_left").find(dravon_extras::length_m)->as_f64(), f(5 * 0.01f));
    // An axle stretches along z instead of y. Here the distance equals its length, 25 / 25, so the
    // factor is 1 but is still written.
    EXPECT_EQ(numbers(out.node("axle_front_right").find("scale")), (std::vector<double>{1.0, 1.0, f(25.0f / 25.0f)}));
    // With no wheel to point at, the node stays but gets no rotation, scale or length entry, so a
    // reader has to cope with all three being absent.
    EXPECT_EQ(out.node("spring_6").find("rotation"), nullptr);  // no WHEEL 6
    EXPECT_EQ(out.node("spring_6").find("scale"), nullptr);
    EXPECT_EQ(out.extras("spring_6").find(dravon_extras::length_m), nullptr);

    // The pin sits at its wheel plus its own offset.
    EXPECT_EQ(numbers(out.node("pin_front_left").find("translation")),
              (std::vector<double>{f(-25 * 0.01f), f(-(6 * 0.01f)), f(-(37 * 0.01f))}));
    // The wheel's y of 5 plus the pin's own 1 gives 6, hence -0.06 in the translation. The pin's
    // offset is stored separately and already converted, as -0.01, unlike the wheel's legacy
    // offsets.
    EXPECT_EQ(*out.extras("pin_front_left").find("dravon_pin_offset_y")->as_f64(), f(-(1 * 0.01f)));

    const auto& spinner = out.extras("spinner");
    // When the section names no axis, y comes out as -1 on the node.
    EXPECT_EQ(*spinner.find("dravon_spin_axis_y")->as_f64(), -1.0);  // no Axis
    EXPECT_EQ(*spinner.find("dravon_spin_speed")->as_f64(), 3.0);

    // Aerial: four joints with a section each, no top.
    EXPECT_EQ(out.child_names("aerial"), std::vector<std::string>{"aerial_joint_0"});
    // Each joint holds its own section and the next joint, so turning one joint carries everything
    // beyond it along. The last joint holds only its section.
    EXPECT_EQ(out.child_names("aerial_joint_0"), (std::vector<std::string>{"aerial_section_0", "aerial_joint_1"}));
    EXPECT_EQ(out.child_names("aerial_joint_3"), std::vector<std::string>{"aerial_section_3"});
    EXPECT_EQ(out.nodes.count("aerial_top"), 0u);
    // Translations are relative to the parent joint. Length 40 over 4 sections is 10 units each,
    // so joint 2 sits 0.1 from joint 1, not 0.2 from the base.
    EXPECT_EQ(numbers(out.node("aerial_joint_2").find("translation")), (std::vector<double>{0.0, f(10.0f * 0.01f), 0.0}));
    EXPECT_EQ(numbers(out.node("aerial_section_1").find("scale")), (std::vector<double>{1.0, 10.0, 1.0}));
    // The section count and the length are both written to the aerial node; the length stays in
    // legacy units.
    EXPECT_EQ(out.extras("aerial").find(dravon_extras::aerial_sections)->as_i64(), 4);
    EXPECT_EQ(out.extras("aerial").find("dravon_aerial_length")->as_i64(), 40);

    // Collision: the usable hull only, the spheres as a JSON text.
    EXPECT_EQ(out.child_names("collision"), std::vector<std::string>{"collision_hull_0"});
    EXPECT_EQ(out.extras("collision_hull_0").find("tavik_visible")->as_bool(), false);
    {
        // Never drawn, so it has no material for the renderer to keep up to date.
        const auto& meshes = *out.document.as_object()->find("meshes")->as_array();
        // A node stores its mesh as an index into the meshes array, so the hull's primitives are
        // reached through that index.
        const auto& hull = meshes[*out.node("collision_hull_0").find("mesh")->as_u64()];
        for (const auto& primitive : *hull.as_object()->find("primitives")->as_array())
            EXPECT_EQ(primitive.as_object()->find("material"), nullptr);
        // Also looks through the material list itself, since an unused material would not show up
        // in the primitives.
        for (const auto& material : *out.document.as_object()->find("materials")->as_array())
            EXPECT_NE(*material.as_object()->find("name")->as_string(), "collision_hull");
    }
    // The spheres are one string inside the extras, so they need a second parse before they can be
    // read as an array.
    auto spheres = json::parse(*out.extras("collision").find("dravon_spheres")->as_string());
    ASSERT_TRUE(spheres.ok());
    ASSERT_EQ(spheres->as_array()->size(), 2u);
    // Each sphere is x, y, z, radius in metres. Centre (10, 20, 30) with radius 5 becomes (0.1,
    // -0.2, -0.3, 0.05); the radius is scaled but never negated.
    EXPECT_EQ(numbers(&spheres->as_array()->at(0)),
              (std::vector<double>{f(10 * 0.01f), f(-(20 * 0.01f)), f(-(30 * 0.01f)), f(5 * 0.01f)}));

    // Root: parameters in legacy units, the first of equal keys, computed keys winning.
    const auto& root = out.extras("model");
    EXPECT_EQ(*root.find(dravon_extras::car)->as_string(), "rocket");
    EXPECT_EQ(*root.find("dravon_topspeed")->as_f64(), 36.0);
    // Model paths are written with forward slashes and keep their letter case, while the TPAGE
    // entry below keeps its backslashes.
    EXPECT_EQ(*root.find("dravon_model_0")->as_string(), "cars/rocket/BODY.M");
    EXPECT_EQ(*root.find("dravon_tpage")->as_string(), "cars\\rocket\\car.bmp");
    EXPECT_EQ(*root.find(dravon_extras::name)->as_string(), "Rocket Car");
    EXPECT_EQ(root.find("dravon_body_mass")->as_i64(), 1000);
    // The total is 100 above the body's own 1000, so it also counts the mass of other parts.
    EXPECT_EQ(*root.find(dravon_extras::total_mass)->as_f64(), 1100.0);
    EXPECT_EQ(root.find("dravon_hull_spheres")->as_i64(), 2);
    EXPECT_EQ(*root.find("dravon_body_center_y")->as_f64(), 0.0);
    EXPECT_EQ(*root.find("dravon_ai_speed_1")->as_f64(), 2.5);
    // The scale is stored with the car, so entries left in legacy units can be turned into metres
    // later: a length of 10 times 0.01 is 0.1 m.
    EXPECT_EQ(*root.find(dravon_extras::scale)->as_f64(), f(0.01f));
    // Hull 20³ cm³ plus two wheels of width 0.1 m and radius 0.1 m.
    EXPECT_NEAR(*root.find(dravon_extras::collision_volume)->as_f64(), 0.008 + 2 * 0.1 * 3.1415927 * 0.01, 1e-6);

    const auto infos = testing::texts_of(out.messages, MessageKind::Info);
    // Compares complete lines, so the spacing and number format of the report are fixed by these
    // checks as well.
    auto has = [&](const std::string& line) { return std::find(infos.begin(), infos.end(), line) != infos.end(); };
    EXPECT_TRUE(has("  0  cars\\rocket\\car.bmp  4×4  color key"));
    // Page 3 in the models is not the car's own page 0; the report says that it is drawn with the
    // TPAGE.
    EXPECT_TRUE(has("  pages {3} in the models --> the TPAGE"));
    // Positions and radius in the report are legacy units, with y and z not negated.
    EXPECT_TRUE(has("  wheel_front_left   (-25.0, 5.0, 37.0) r 10 powered turnable"));
    EXPECT_TRUE(has("  wheel 2     not present"));
    EXPECT_TRUE(has("  body        model yes"));
    EXPECT_TRUE(has("  aerial      length 40, 4 sections"));
    EXPECT_TRUE(has("  cars\\rocket\\hull.hul: 1 hulls (0.00800 m³), 2 spheres (x, y, z, radius in dravon_spheres of the "
                    "collision node)"));
    const auto warnings = testing::texts_of(out.messages, MessageKind::Warning);
    // The whole list is compared, so an additional warning fails the test too.
    EXPECT_EQ(warnings, std::vector<std::string>{"  1 hulls with broken values left out"});
    EXPECT_EQ(testing::texts_of(out.messages, MessageKind::Title), std::vector<std::string>{"car rocket  ·  Rocket Car"});
}

// Every entry the game reads from a converted car, under the name both sides
// share: a rename on either side, or a change of the writing rule, fails here.
TEST_F(CarConversion, EveryCarEntryTheGameReadsIsWrittenUnderItsSharedName) {
    // The rocket folder is written first for its models, bitmap and hull; the parameters that
    // follow are this test's own.
    const auto folder = testing::write_rocket_car(settings.game_dir);
    testing::write_file(folder / "Parameters.TXT",
                        "Name \"Keys\"\nClass 1\nRating 3\n"
                        "MODEL 0 cars\\rocket\\body.m\nMODEL 1 cars\\rocket\\wheel.m\nMODEL 2 cars\\rocket\\spring.m\n"
                        "MODEL 4 cars\\rocket\\aerial.m\nTPAGE cars\\rocket\\car.bmp\nCOLL cars\\rocket\\hull.hul\n"
                        "TopSpeed 41\nTopEnd 3001\nAcc 5.5\nSteerRate 2.5\nEngineRate 4.5\nTrans 2\nWeight 1.25\n"
                        "EnvRGB 200 100 50\nCoM 1 -5 2\n"
                        "BODY {\n  ModelNum 0\n  Mass 900\n  AngRes 0.002\n  Inertia 11 0 0 0 22 0 0 0 33\n}\n"
                        "WHEEL 0 {\n  ModelNum 1\n  Offset1 -25 5 37\n  Offset2 1 2 3\n  Radius 10\n  SkidWidth 8\n"
                        "  SteerRatio 0.75\n  IsPowered true\n  IsTurnable false\n}\n"
                        "SPINNER {\n  ModelNum 2\n  Axis 0 1 0.5\n  AngVel 3.5\n}\n"
                        "AERIAL {\n  SecModelNum 4\n  Length 40\n  Stiffness 60\n  Damping 4.5\n}\n");
    const ConvertedGlb out = convert(settings, "Rocket");
    ASSERT_TRUE(out.car.ok()) << out.car.error().to_string();

    // One expected entry: the node that holds it, the shared key constant and the value. A double
    // holds both the integer and the decimal entries.
    struct Case {
        const char* node;
        const char* key;
        double value;
    };
    // Values are expected exactly as the text has them, without scaling or sign change: CoM y
    // stays -5 and Offset1 y stays 5. Of the nine Inertia numbers only the diagonal, 11, 22 and
    // 33, is looked up.
    const Case numbers_read[] = {
        {"model", dravon_extras::car_class, 1},
        {"model", dravon_extras::rating, 3},
        {"model", dravon_extras::top_speed, 41},
        {"model", dravon_extras::top_end, 3001},
        {"model", dravon_extras::acceleration, 5.5},
        {"model", dravon_extras::steer_rate, 2.5},
        {"model", dravon_extras::engine_rate, 4.5},
        {"model", dravon_extras::transmission, 2},
        {"model", dravon_extras::weight, 1.25},
        {"model", dravon_extras::env_rgb.x, 200},
        {"model", dravon_extras::env_rgb.y, 100},
        {"model", dravon_extras::env_rgb.z, 50},
        {"model", dravon_extras::centre_of_mass.x, 1},
        {"model", dravon_extras::centre_of_mass.y, -5},
        {"model", dravon_extras::centre_of_mass.z, 2},
        {"model", dravon_extras::body_mass, 900},
        {"model", dravon_extras::body_angular_resistance, 0.002},
        {"model", dravon_extras::body_inertia_x, 11},
        {"model", dravon_extras::body_inertia_y, 22},
        {"model", dravon_extras::body_inertia_z, 33},
        // The body model's box runs from -20 -10 -40 to 20 10 40.
        {"model", dravon_extras::body_center.x, 0},
        {"model", dravon_extras::body_center.y, 0},
        {"model", dravon_extras::body_center.z, 0},
        {"model", dravon_extras::spinner_axis.x, 0},
        {"model", dravon_extras::spinner_axis.y, 1},
        {"model", dravon_extras::spinner_axis.z, 0.5},
        {"model", dravon_extras::spinner_angular_velocity, 3.5},
        {"aerial", dravon_extras::aerial_length, 40},
        {"aerial", dravon_extras::aerial_stiffness, 60},
        {"aerial", dravon_extras::aerial_damping, 4.5},
        {"wheel_front_left", dravon_extras::wheel_radius, 10},
        {"wheel_front_left", dravon_extras::wheel_skid_width, 8},
        {"wheel_front_left", dravon_extras::wheel_steer_ratio, 0.75},
        {"wheel_front_left", dravon_extras::wheel_offset1.x, -25},
        {"wheel_front_left", dravon_extras::wheel_offset1.y, 5},
        {"wheel_front_left", dravon_extras::wheel_offset1.z, 37},
        {"wheel_front_left", dravon_extras::wheel_offset2.x, 1},
        {"wheel_front_left", dravon_extras::wheel_offset2.y, 2},
        {"wheel_front_left", dravon_extras::wheel_offset2.z, 3},
    };
    for (const Case& c : numbers_read) {
        // Puts the node and key into a failure message; otherwise failures from this loop would
        // all point at the same line.
        SCOPED_TRACE(std::string(c.node) + " " + c.key);
        const json::Value* value = out.extras(c.node).find(c.key);
        // Stops at the first missing key, because the pointer is read right after.
        ASSERT_NE(value, nullptr);
        const std::optional<double> number = value->as_f64();
        ASSERT_TRUE(number.has_value());
        // 0.002 stored as a float and read back as a double is not the double 0.002, so both sides
        // are narrowed to float before they are compared.
        EXPECT_FLOAT_EQ(static_cast<float>(*number), static_cast<float>(c.value));  // written as f32
    }
    const auto& wheel = out.extras("wheel_front_left");
    ASSERT_NE(wheel.find(dravon_extras::wheel_powered), nullptr);
    EXPECT_EQ(wheel.find(dravon_extras::wheel_powered)->as_bool(), true);
    ASSERT_NE(wheel.find(dravon_extras::wheel_turnable), nullptr);
    // A false flag must be written as false, not left out; the pointer check above would catch a
    // missing one.
    EXPECT_EQ(wheel.find(dravon_extras::wheel_turnable)->as_bool(), false);
    // Ties the constant to the rule that builds keys from a prefix and a parameter name, so
    // changing either one alone fails.
    EXPECT_EQ(dravon_extras::car_entry_key(dravon_extras::car_body_prefix, "AngRes"),
              dravon_extras::body_angular_resistance);
}

TEST_F(CarConversion, MissingFilesAreWarningsAndAMissingParametersFileIsTheError) {
    // The folder exists but is empty, which separates a missing parameter file from a missing car
    // folder.
    std::filesystem::create_directories(settings.game_dir / "cars" / "empty");
    const ConvertedGlb none = convert(settings, "empty");
    ASSERT_FALSE(none.car.ok());
    EXPECT_EQ(none.car.error().to_string(), "Parameters.txt missing");
    // The title line is not sent when the parameters cannot be read.
    EXPECT_TRUE(testing::texts_of(none.messages, MessageKind::Title).empty());

    testing::write_file(settings.game_dir / "cars" / "Bare" / "parameters.txt",
                        "MODEL 0 cars\\bare\\gone.m\nTPAGE cars\\bare\\gone.bmp\nCOLL cars\\bare\\gone.hul\n}\n");
    const ConvertedGlb bare = convert(settings, "Bare");
    ASSERT_TRUE(bare.car.ok()) << bare.car.error().to_string();
    // The exact order matters: the parse warning first, then the model, the bitmap, the body and
    // the collision.
    EXPECT_EQ(testing::texts_of(bare.messages, MessageKind::Warning),
              (std::vector<std::string>{"  parameters.txt line 4: '}' with no open section - ignored",
                                        "  model 0 cars/bare/gone.m missing", "  cars\\bare\\gone.bmp missing - untextured",
                                        "  body: no model", "  no COLL file - no collision"}));
    // The body node is written even without a model, but there is no collision node without a hull
    // file.
    EXPECT_EQ(bare.child_names("model"), std::vector<std::string>{"body"});
    // The centre comes from the body model's box, so without a model the key is absent rather than
    // zero. The sphere count, by contrast, is written as 0.
    EXPECT_EQ(bare.extras("model").find("dravon_body_center_x"), nullptr);
    EXPECT_EQ(bare.extras("model").find("dravon_hull_spheres")->as_i64(), 0);
}

// With no TPAGE, pages are reported in two ways: low numbers as foreign to a car, page 23 by the
// bitmap that is missing for it.
TEST_F(CarConversion, PagesWithoutATpage) {
    // The keyword is in lower case here and must still be recognised.
    testing::write_file(settings.game_dir / "cars" / "plain" / "parameters.txt", "MODEL 0 cars\\plain\\body.m\ntpage NONE\n");
    // The box starts with page 2 on its polygons; three of them are then changed, so pages 2, 5,
    // 23 and the animated 4 are in use.
    reader::MeshBlock body = testing::box_model({-1, -1, -1}, {1, 1, 1}, 2);
    body.polygons[1].texture = 5;
    body.polygons[2].texture = 23;
    body.polygons[3].flags |= 0x0200;  // texture-animated: keeps its number, needs no page
    body.polygons[3].texture = 4;
    testing::write_model(settings.game_dir / "cars" / "plain" / "body.m", body);
    const ConvertedGlb out = convert(settings, "plain");
    ASSERT_TRUE(out.car.ok()) << out.car.error().to_string();
    const auto infos = testing::texts_of(out.messages, MessageKind::Info);
    EXPECT_NE(std::find(infos.begin(), infos.end(), "  TPAGE NONE"), infos.end());
    // Page 4 must not appear, as only the animated polygon uses it. The others come in ascending
    // order.
    EXPECT_EQ(testing::texts_of(out.messages, MessageKind::Warning),
              (std::vector<std::string>{"  page 2 used - a car has only its TPAGE (0), untextured",
                                        "  page 5 used - a car has only its TPAGE (0), untextured",
                                        "  page 23: sprites.bmp missing - untextured", "  no COLL file - no collision"}));
}

TEST(CarLists, PagesEntriesAndSpheres) {
    cars::CarModels models;
    reader::MeshBlock block;
    // One polygon per case: the car's own page 0, no texture (-1), an animated polygon with number
    // 3, and page 11.
    block.polygons.resize(4);
    block.polygons[0].texture = 0;
    block.polygons[1].texture = -1;
    block.polygons[2].texture = 3;
    block.polygons[2].flags = 0x0200;
    block.polygons[3].texture = 11;
    models[0] = block;
    // Pages to load: -1 names none and the animated polygon is skipped, which leaves 0 and 11.
    EXPECT_EQ(cars::model_pages(models), (std::set<std::uint64_t>{0, 11}));
    // Here the animated polygon's 3 does count, while 0 and -1 do not, so the two sets must not be
    // derived from each other.
    EXPECT_EQ(cars::foreign_pages(models), (std::set<std::int16_t>{3, 11}));
    // Ten itself is included; 0 and 2 fall below the limit.
    EXPECT_EQ(cars::pages_from_ten({0, 2, 10, 11}), (std::vector<std::int32_t>{10, 11}));
    const std::vector<reader::HullSphere> spheres = {{{1, 2, 3}, 0.5f}};
    // With both factors at 2, (1, 2, 3) and radius 0.5 become (2, -4, -6) and 1.
    EXPECT_EQ(cars::hull_spheres(spheres, 2.0f, 2.0f), (std::vector<std::array<double, 4>>{{2, -4, -6, 1}}));
    // Only entry 1 survives: none is not a file, and 32 lies outside the inclusive range 0 to 31.
    // Backslashes become forward slashes.
    const auto params = CarParams::parse_text("MODEL 1 a\\b.m\nMODEL 3 none\nMODEL 32 c.m\n");
    EXPECT_EQ(cars::model_entries_in(params, 0, 31), (std::vector<std::pair<std::int32_t, std::string>>{{1, "a/b.m"}}));
}

// The number of values decides the key names: three get _x, _y and _z, two get _0 and _1, and a
// single value uses the bare key.
TEST(CarExtras, ValuesAreTypedAsTheyReadAndTheFirstKeyStays) {
    json::Object extras;
    const std::vector<std::string> three = {"1.0", "2.0", "3.0"};
    const std::vector<std::string> two = {"TRUE", "-12"};
    const std::vector<std::string> one = {"12345678901234567890"};
    const std::vector<std::string> word = {"abc"};
    const std::vector<std::string> later = {"99"};
    cars::put_param_extras(extras, "v", three);
    cars::put_param_extras(extras, "p", two);
    cars::put_param_extras(extras, "big", one);
    cars::put_param_extras(extras, "w", word);
    // A second write under an existing key is ignored, so w keeps abc and never becomes 99.
    cars::put_param_extras(extras, "w", later);
    // An empty value list must add no key at all, not even a null.
    cars::put_param_extras(extras, "none", std::vector<std::string>{});
    EXPECT_EQ(extras.find("v_y")->as_f64(), 2.0);
    EXPECT_EQ(extras.find("p_0")->as_bool(), true);
    EXPECT_EQ(extras.find("p_1")->as_i64(), -12);
    // 12345678901234567890 is above the signed 64-bit maximum of about 9.22e18, so it is kept as a
    // floating-point number instead of wrapping round.
    EXPECT_FALSE(extras.find("big")->is_integer());
    EXPECT_TRUE(extras.find("big")->is_number());
    EXPECT_EQ(*extras.find("w")->as_string(), "abc");
    EXPECT_FALSE(extras.contains("none"));
    // Json has no way to write a NaN, so the word becomes null rather than a number or a text.
    EXPECT_TRUE(cars::parse_param_value("nan").is_null());
    // A sign with no digits is not a number and stays text.
    EXPECT_EQ(*cars::parse_param_value("+").as_string(), "+");
}

TEST(CarRotation, BetweenDirections) {
    // The second vector has length 5: only directions count, so inputs need not be normalised.
    // Parallel vectors give the identity, with w stored last.
    const auto same = cars::rotation_between({0, 1, 0}, {0, 5, 0});
    EXPECT_EQ(same, (std::array<float, 4>{0, 0, 0, 1}));
    const auto quarter = cars::rotation_between({0, 1, 0}, {1, 0, 0});
    // Turning y onto x is a quarter turn about negative z, so z is -sin 45° and w is cos 45°, both
    // about 0.7071 in size.
    EXPECT_NEAR(quarter[2], -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(quarter[3], std::sqrt(0.5f), 1e-6f);
    // Opposite: a half turn about an axis perpendicular to `from`.
    const auto half = cars::rotation_between({0, 1, 0}, {0, -1, 0});
    // A half turn has w = cos 90° = 0. The cross product of opposite vectors is zero and gives no
    // axis, so the test accepts any unit axis without a y part.
    EXPECT_EQ(half[3], 0.0f);
    EXPECT_NEAR(half[0] * half[0] + half[1] * half[1] + half[2] * half[2], 1.0f, 1e-6f);
    EXPECT_EQ(half[1], 0.0f);
}

}  // namespace
}  // namespace dravon_converter
