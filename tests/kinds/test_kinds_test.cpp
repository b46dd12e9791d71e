// Adding a kind touches only that kind's files: a component, a camera
// controller and a scene controller described here, in a test file alone,
// join the registry, the tag names, the add menus and the JSON kind tables.
// They get a test program of their own, so the other tests see the engine's
// kinds only.

#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/record.hpp"
#include "helper/json/write.hpp"
#include "state/scene/camera_controller/camera_controller_json.hpp"
#include "state/scene/camera_controller/camera_controller_registry.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/component_menu.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"
#include "state/scene/scene_controller/scene_controller_registry.hpp"

namespace tavik {
namespace {

// --- A component kind: its class, its record and its description.

class Beacon final : public Component {
public:
    // The one constant serves tag_name(), the registry key and the "type" in the JSON, so the
    // three cannot drift apart.
    static constexpr std::string_view tag = "Beacon";
    // Only declared here: the body needs beacon_kind, which in turn needs the complete class, so
    // it follows the kind further down.
    explicit Beacon(std::string name);
    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    // The default counts only for a Beacon made in code; the JSON record requires the field.
    float range = 5.0f;

private:
    ComponentBase base_;
};

// The form is built on the first call and shared by reading and writing, so both agree on the
// fields. Being local to the function, it does not depend on the order in which static objects are
// set up.
const component_json::ComponentForm<Beacon>& beacon_form() {
    // The lambda makes the Beacon that reading fills in. The base is not listed because the form
    // handles it itself, ahead of the fields named here.
    static const component_json::ComponentForm<Beacon> form(
        [] { return ComponentItem::make_as<Beacon>(std::string()); }, {json::required("range", &Beacon::range)});
    return form;
}

// A plain function, because the kind below is a compile-time constant and can hold its address.
Result<ComponentItem> read_beacon(const json::Cursor& at) { return beacon_form().read(at); }

// Takes the concrete type; write_as wraps it in the signature on Component that the kind table
// calls.
json::Value write_beacon(const Beacon& c) { return beacon_form().write(c); }

// The label is the type's own name, while the menu's label is both the entry's text and the name
// given to what it builds. Position 85 sorts the entry between Delay and Look At. The lambdas
// capture nothing, so they can be stored as plain function pointers.
constexpr ComponentKind beacon_kind{
    .tag_name = Beacon::tag,
    .label = "Beacon",
    .icon = "\u2600",
    .type = &typeid(Beacon),
    .make = [](std::string name) { return ComponentItem::make_as<Beacon>(std::move(name)); },
    .menu = MenuSlot{.label = "Beacon Light", .position = 85, .flag = true},
    .read = &read_beacon,
    .write = &write_as<Component, Beacon, &write_beacon>,
};
// Its constructor registers the kind while static objects are set up, before the tests run. The
// registry keeps the address and not a copy, so the kind must live as long as the program.
const ComponentKindRegistrar beacon_registrar{beacon_kind};

// The base takes its type label and icon from the kind. beacon_kind is a constant, so it is ready
// even for a Beacon made during static set-up.
Beacon::Beacon(std::string name) : base_(ComponentBase::create(std::move(name), beacon_kind)) {}

// --- A camera controller kind.

class OrbitController final : public CameraController {
public:
    static constexpr std::string_view tag = "OrbitController";
    const CameraControllerBase& base() const override { return header; }
    CameraControllerBase& base_mut() override { return header; }
    std::string_view tag_name() const override { return tag; }
    bool update_camera(const NodeItem&, Scene*, UpdateContext&, CameraData&, float) override { return false; }

    // Built in place with its own name and icon, not from the kind, so this class needs no
    // constructor after the kind as Beacon does.
    CameraControllerBase header{true, "Orbit Controller", "O"};
    float radius = 3.0f;
};

// Starts from a default controller and overwrites its fields. finish is asked before the
// controller is handed out, so on an error the half-filled object is destroyed here and the caller
// gets only the error.
Result<std::unique_ptr<CameraController>> read_orbit(const json::Cursor& at) {
    json::ObjectReader r(at, "OrbitController");
    auto controller = std::make_unique<OrbitController>();
    controller->header = r.required<CameraControllerBase>("base");
    controller->radius = r.required<float>("radius");
    if (auto s = r.finish(); !s) return s.error();
    // The step to the base pointer is spelled out because C++ does not chain two user-defined
    // conversions, from derived to base pointer and on to Result, in one return.
    return std::unique_ptr<CameraController>(std::move(controller));
}

// The fields come out in the order of these calls, after the type. The test compares whole texts,
// so swapping two calls would break it.
json::Value write_orbit(const OrbitController& c) {
    return json::ObjectWriter::tagged(OrbitController::tag).field("base", c.header).field("radius", c.radius).finish();
}

// Position 25 puts the entry between Pan Controller and Target Rotation Controller; the gaps
// between positions let a kind slot in without renumbering the others.
constexpr CameraControllerKind orbit_kind{
    .tag_name = OrbitController::tag,
    .make = [] { return std::unique_ptr<CameraController>(std::make_unique<OrbitController>()); },
    .menu = MenuSlot{.label = "Orbit Controller", .position = 25},
    .read = &read_orbit,
    .write = &write_as<CameraController, OrbitController, &write_orbit>,
};
const CameraControllerKindRegistrar orbit_registrar{orbit_kind};

// --- A scene controller kind.

class FerryController final : public SceneController {
public:
    static constexpr std::string_view tag = "FerryController";
    const SceneControllerBase& base() const override { return header; }
    std::string_view tag_name() const override { return tag; }
    void update(Scene&, FrameContext&, float) override {}

    // The name comes before the enabled flag here, the other way round from CameraControllerBase.
    // The phase is part of the saved base and is written by its name, "Post".
    SceneControllerBase header{"Ferry Controller", true, ControllerPhase::Post};
};

// Works like read_orbit with the base as the only field, so finish decides right after it.
Result<std::unique_ptr<SceneController>> read_ferry(const json::Cursor& at) {
    json::ObjectReader r(at, "FerryController");
    auto controller = std::make_unique<FerryController>();
    controller->header = r.required<SceneControllerBase>("base");
    if (auto s = r.finish(); !s) return s.error();
    return std::unique_ptr<SceneController>(std::move(controller));
}

json::Value write_ferry(const FerryController& c) {
    return json::ObjectWriter::tagged(FerryController::tag).field("base", c.header).finish();
}

constexpr SceneControllerKind ferry_kind{
    .tag_name = FerryController::tag,
    .make = [] { return std::unique_ptr<SceneController>(std::make_unique<FerryController>()); },
    .menu = MenuSlot{.label = "Ferry Controller", .position = 30},
    .read = &read_ferry,
    .write = &write_as<SceneController, FerryController, &write_ferry>,
};
// Registration has to happen before the family's first use, or the program ends; a registrar at
// namespace scope runs early enough.
const SceneControllerKindRegistrar ferry_registrar{ferry_kind};

// --- The rule.

std::string compact(const json::Value& value) { return *json::to_text(value, {.pretty = false}); }

// The keys stand in the order the writer uses and without spaces, as compact prints them, so this
// one text serves both as input and as expected output.
constexpr std::string_view base_text =
    R"({"uuid":"u-1","is_enabled":true,"name":"b","info":null,"extras":{},"tags":{},"from_file":false,"export":true})";

TEST(TestKinds, AComponentKindJoinsTheRegistryTagNamesMenuAndJsonTable) {
    // Comparing addresses shows that both lookups, by tag and by C++ type, lead to the very object
    // described above.
    EXPECT_EQ(component_registry::find("Beacon"), &beacon_kind);
    EXPECT_EQ(component_registry::find(typeid(Beacon)), &beacon_kind);
    // The tags come sorted by name. Static objects of different source files have no fixed order
    // of set-up, so a list in order of registration could change from build to build.
    EXPECT_EQ(component_registry::tag_names(),
              (std::vector<std::string_view>{"Alpha", "Animation", "AnimationBlending", "Beacon", "Delay", "Joint",
                                             "LookAt", "Material", "Mesh", "MorphTarget", "MorphTargetAnimation",
                                             "Sound", "Transformation", "TransformationAnimation"}));

    // The menu follows the positions, not the tags, and lists only kinds that have a slot:
    // Animation, Joint, Mesh and MorphTarget are registered but do not appear.
    std::vector<std::string> labels;
    for (const auto& entry : component_menu::entries()) labels.push_back(entry.display_name);
    EXPECT_EQ(labels, (std::vector<std::string>{"Alpha", "Material", "Transform", "Transform Animation",
                                                "Morph Target Animation", "Animation Blending", "Sound", "Delay",
                                                "Beacon Light", "Look At"}));
    // build is asked with the menu's label, not with the tag, and that label becomes the
    // component's name.
    const ComponentItem built = component_menu::build("Beacon Light");
    ASSERT_TRUE(built);
    EXPECT_EQ(built.read()->name(), "Beacon Light");
    EXPECT_EQ(built.read()->base().type_label(), "Beacon");
    EXPECT_EQ(built.read()->base().icon(), "\u2600");

    // The range of 2.5 differs from the default of 5.0, so the check below fails if the field is
    // not really read.
    const std::string text = std::string(R"({"type":"Beacon","base":)") + std::string(base_text) + R"(,"range":2.5})";
    auto read = component_json::read_component(*json::parse(text));
    ASSERT_TRUE(read.ok()) << read.error().message();
    // The inner read() takes the component's read access, which lasts until the end of the
    // statement, so the range is compared while it is held.
    EXPECT_EQ(component::as<Beacon>(*read->read())->range, 2.5f);
    // Writing must give back the input character for character, which also checks the field order
    // and the number format.
    EXPECT_EQ(compact(*component_json::write_component(*read->read())), text);

    // Tags are matched with their case, so a lower-case b is unknown. The message lists the
    // registered tags, and Beacon has to be among them without a change to the reader.
    auto unknown = component_json::read_component(*json::parse(R"({"type":"beacon"})"));
    EXPECT_EQ(unknown.error().message(),
              "unknown variant `beacon`, expected one of `Alpha`, `Animation`, `AnimationBlending`, `Beacon`, `Delay`, `Joint`, "
              "`LookAt`, `Material`, `Mesh`, `MorphTarget`, `MorphTargetAnimation`, `Sound`, `Transformation`, "
              "`TransformationAnimation` at line 1 column 1");
}

TEST(TestKinds, ACameraControllerKindJoinsTheMenuAndJsonTable) {
    EXPECT_EQ(CameraControllerFamily::registry().tag_names(),
              (std::vector<std::string_view>{"FlyController", "FollowController", "OrbitController", "PanController",
                                             "PathController", "TargetRotationController"}));
    std::vector<std::string> labels;
    for (const auto& entry : CameraControllerFamily::menu_entries()) labels.push_back(entry.display_name);
    EXPECT_EQ(labels, (std::vector<std::string>{"Fly Controller", "Pan Controller", "Orbit Controller",
                                                "Target Rotation Controller", "Path Controller"}));
    auto built = CameraControllerFamily::build("Orbit Controller");
    // An ASSERT, because the next line goes through the pointer.
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->tag_name(), "OrbitController");

    const std::string text =
        R"({"type":"OrbitController","base":{"is_enabled":false,"name":"o","icon":"O"},"radius":7.0})";
    auto read = camera_controller_json::read_camera_controller(*json::parse(text));
    ASSERT_TRUE(read.ok()) << read.error().message();
    // The first star opens the Result and the second the pointer. The cast to a reference throws
    // if the reader built another kind, which fails the test.
    EXPECT_EQ(dynamic_cast<const OrbitController&>(**read).radius, 7.0f);
    EXPECT_EQ(compact(*camera_controller_json::write_camera_controller(**read)), text);
    // The start of a tag is not enough; the whole tag has to match.
    EXPECT_EQ(camera_controller_json::read_camera_controller(*json::parse(R"({"type":"Orbit"})")).error().message(),
              "unknown variant `Orbit`, expected one of `FlyController`, `FollowController`, `OrbitController`, "
              "`PanController`, `PathController`, `TargetRotationController` at line 1 column 1");
}

TEST(TestKinds, ASceneControllerKindJoinsTheMenuAndJsonTable) {
    // Beside the engine's character and vehicle controllers, which the menu lists first (slots 10 and 20 before 30).
    EXPECT_EQ(SceneControllerFamily::registry().tag_names(),
              (std::vector<std::string_view>{"CharacterController", "FerryController", "VehicleController"}));
    // The size is asserted first, since the lines below index the list without a check of their
    // own.
    ASSERT_EQ(SceneControllerFamily::menu_entries().size(), 3u);
    EXPECT_EQ(SceneControllerFamily::menu_entries()[0].display_name, "Character Controller");
    EXPECT_EQ(SceneControllerFamily::menu_entries()[1].display_name, "Vehicle Controller");
    EXPECT_EQ(SceneControllerFamily::menu_entries()[2].display_name, "Ferry Controller");
    EXPECT_EQ(SceneControllerFamily::build("Ferry Controller")->tag_name(), "FerryController");

    const std::string text = R"({"type":"FerryController","base":{"is_enabled":true,"name":"f","phase":"Post"}})";
    auto read = scene_controller_json::read_scene_controller(*json::parse(text));
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ((*read)->base().phase, ControllerPhase::Post);
    EXPECT_EQ(compact(*scene_controller_json::write_scene_controller(**read)), text);
}

// A kind registered after its family's JSON table was built would be missing from it.
TEST(TestKindsDeathTest, RegisteringAfterTheFirstReadEndsTheProgram) {
    // Only the tag is given, because add has to end the program before it needs anything else of
    // the kind. GoogleTest runs suites whose name ends in DeathTest ahead of the others.
    static constexpr SceneControllerKind late{.tag_name = "LateController"};
    // Both steps run in the child process, so the late kind never reaches the registry that the
    // other tests use. The text has no base, so the read itself fails, but looking up its type is
    // enough to build the table.
    EXPECT_DEATH(
        {
            (void)scene_controller_json::read_scene_controller(*json::parse(R"({"type":"FerryController"})"));
            SceneControllerFamily::add(late);
        },
        "SceneController registry: `LateController` registered after its first use");
}

}  // namespace
}  // namespace tavik
