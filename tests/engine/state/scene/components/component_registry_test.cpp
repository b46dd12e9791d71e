// The kind descriptions of components and camera and scene controllers, and the
// registry, tag names and add menus read from them.

#include "state/scene/components/component_registry.hpp"

#include <algorithm>
#include <typeinfo>

#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "state/scene/camera_controller/camera_controller_registry.hpp"
#include "state/scene/camera_controller/path_controller.hpp"
#include "state/scene/components/alpha.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/animation_blending.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/component_menu.hpp"
#include "state/scene/components/delay.hpp"
#include "state/scene/components/joint.hpp"
#include "state/scene/components/look_at.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/morph_target_animation.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/components/transformation_animation.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"
#include "state/scene/scene_controller/scene_controller_registry.hpp"

namespace tavik {
namespace {

// Its tag and type are the free values for the refusal test: a kind built from them can be turned
// down just for the field that its row sets badly.
struct Unregistered final : Component {
    ComponentBase b = ComponentBase::create("u", "U", "U");
    const ComponentBase& base() const override { return b; }
    ComponentBase& base_mut() override { return b; }
    std::string_view tag_name() const override { return "Unregistered"; }
};

// The rows stand in ascending tag order because the tags collected from them are compared, order
// included, with tag_names(). A new built-in kind needs a row at its sorted place, or the final
// comparison fails.
TEST(ComponentRegistry, EveryBuiltKindHasItsTagLabelIconAndType) {
    struct Case {
        std::string_view tag;
        const std::type_info& type;
        std::string_view label;
        std::string_view icon;
        bool stored;  // has a JSON reader and writer
    };
    const Case cases[] = {
        {"Alpha", typeid(Alpha), "Alpha", "\U0001F316", true},
        {"Animation", typeid(Animation), "Animation", "\U0001F39E", true},
        {"AnimationBlending", typeid(AnimationBlending), "Animation Blending", "\u25D1", true},
        {"Delay", typeid(Delay), "Delay", "\u23F0", true},
        {"Joint", typeid(Joint), "Joint", "\u2620", true},
        {"LookAt", typeid(LookAt), "Look at", "\u25CE", true},
        {"Material", typeid(Material), "Material", "\U0001F3A8", true},
        {"Mesh", typeid(Mesh), "Mesh", "\u25FC", true},
        {"MorphTarget", typeid(MorphTarget), "Morpth Target", "\u263A", true},
        {"MorphTargetAnimation", typeid(MorphTargetAnimation), "Morph T. Animation", "\u263A", true},
        {"Sound", typeid(Sound), "Sound", "\U0001F50A", true},
        {"Transformation", typeid(Transformation), "Transformation", "\U0001F4CC", true},
        {"TransformationAnimation", typeid(TransformationAnimation), "Transform. Animation", "\U0001F6A4", true},
    };
    std::vector<std::string_view> tags;
    for (const Case& c : cases) {
        tags.push_back(c.tag);
        const ComponentKind* kind = component_registry::find(c.tag);
        ASSERT_NE(kind, nullptr) << c.tag;
        // Compares pointers, so looking up by tag and by C++ type must lead to the same record and
        // not to two equal ones.
        EXPECT_EQ(component_registry::find(c.type), kind) << c.tag;
        EXPECT_EQ(kind->label, c.label) << c.tag;
        EXPECT_EQ(kind->icon, c.icon) << c.tag;
        EXPECT_EQ(kind->read != nullptr, c.stored) << c.tag;
        ASSERT_NE(kind->make, nullptr) << c.tag;
        const ComponentItem made = kind->make("made");
        auto component = made.read();
        // typeid on a reference to a polymorphic type yields the dynamic type. This therefore
        // tests the class that make() really built and not the Component interface.
        const auto& held = *component;
        EXPECT_EQ(typeid(held), c.type) << c.tag;
        EXPECT_EQ(component->tag_name(), c.tag);
        EXPECT_EQ(component->name(), "made");
        // Label and icon exist twice, in the kind record and in the header of a built component.
        // Comparing both with the row keeps the two sources from drifting apart.
        EXPECT_EQ(component->base().type_label(), c.label) << c.tag;
        EXPECT_EQ(component->base().icon(), c.icon) << c.tag;
    }
    EXPECT_EQ(component_registry::tag_names(), tags);
    EXPECT_EQ(component_registry::find("transformation"), nullptr);  // exact match only
    EXPECT_EQ(component_registry::find("Transform"), nullptr);       // no listing by menu label
    EXPECT_EQ(component_registry::find(typeid(Unregistered)), nullptr);
}

// A kind is refused as a whole when its tag or type is absent, or when its tag, type, menu label
// or menu position is already in use. The last row has a free tag and type and no menu slot, and
// is refused on account of the reader it brings.
TEST(ComponentRegistry, RefusesKindsThatClashWithARegisteredOne) {
    console_log::set_console_enabled(false);
    // Designated initializers leave the unnamed fields at their defaults, so a row shows just what
    // matters for its refusal.
    static constexpr ComponentKind cases[] = {
        {.tag_name = "Unregistered"},  // no type
        {.tag_name = "", .type = &typeid(Unregistered)},
        {.tag_name = "Transformation", .type = &typeid(Unregistered)},
        {.tag_name = "Unregistered", .type = &typeid(Transformation)},
        {.tag_name = "Unregistered",
         .type = &typeid(Unregistered),
         .menu = MenuSlot{.label = "Transform", .position = 1}},  // label taken
        {.tag_name = "Unregistered",
         .type = &typeid(Unregistered),
         .menu = MenuSlot{.label = "Other", .position = 30}},  // position taken
        {.tag_name = "Unregistered", .type = &typeid(Unregistered), .read = &component_json::read_component},
    };
    for (const ComponentKind& kind : cases) EXPECT_FALSE(component_registry::add(kind)) << kind.tag_name;
    // A refused add must leave no trace. The free tag stays unknown, and the row that reused
    // "Transformation" with another type has not replaced the type of the existing record.
    EXPECT_EQ(component_registry::find("Unregistered"), nullptr);
    EXPECT_EQ(component_registry::find("Transformation")->type, &typeid(Transformation));
}

// The rows are in menu order, which differs from the tag order of the registry: "Transform" comes
// third here, while its tag "Transformation" is next to last among the sorted tags. Entries and
// rows are compared index by index.
TEST(ComponentMenu, OffersTheBuiltKindsInMenuOrderNamedAfterTheEntry) {
    struct Case {
        std::string_view label;
        bool flag;
        std::string_view tag;
    };
    const Case cases[] = {
        {"Alpha", true, "Alpha"},
        {"Material", false, "Material"},
        {"Transform", true, "Transformation"},
        {"Transform Animation", true, "TransformationAnimation"},
        {"Morph Target Animation", false, "MorphTargetAnimation"},
        {"Animation Blending", false, "AnimationBlending"},
        {"Sound", true, "Sound"},
        {"Delay", true, "Delay"},
        {"Look At", true, "LookAt"},
    };
    const auto entries = component_menu::entries();
    // Has to stop the test on a mismatch, since the loop indexes cases with the positions of
    // entries.
    ASSERT_EQ(entries.size(), std::size(cases));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].display_name, cases[i].label);
        EXPECT_EQ(entries[i].flag, cases[i].flag) << cases[i].label;
        // The factory receives the name for the new component, and the menu passes its own display
        // text. Choosing "Transform" thus gives a component named "Transform" whose tag is
        // "Transformation".
        const ComponentItem item = entries[i].factory(entries[i].display_name);
        ASSERT_TRUE(item) << cases[i].label;
        EXPECT_EQ(item.read()->tag_name(), cases[i].tag);
        EXPECT_EQ(component_menu::build(cases[i].label).read()->name(), cases[i].label);
    }

    auto item = component_menu::build("Transform");
    ASSERT_TRUE(item);
    // The caller must be the sole owner: neither the menu nor the registry may keep a handle to
    // what it built.
    EXPECT_EQ(item.use_count(), 1);
    // The raw pointer stays usable after this statement because item keeps the component alive
    // until the test ends.
    const auto* t = component::as<Transformation>(*item.read());
    ASSERT_NE(t, nullptr);
    // The menu passes nothing but a name, so the scale comes from the default. It has to be one,
    // as a zero scale would collapse the geometry.
    EXPECT_EQ(t->data().scale, glm::vec3(1.0f));
    EXPECT_FALSE(component_menu::build("Nothing"));
    EXPECT_FALSE(component_menu::build("Transformation"));  // a tag or a label is no menu entry
    EXPECT_FALSE(component_menu::build("Joint"));           // registered, not offered
}

TEST(CameraControllerMenu, OffersFourControllersWithTheirDefaults) {
    std::vector<std::string> labels;
    for (const auto& entry : CameraControllerFamily::menu_entries()) labels.push_back(entry.display_name);
    // The menu follows an order of its own, with "Path Controller" last.
    EXPECT_EQ(labels, (std::vector<std::string>{"Fly Controller", "Pan Controller", "Target Rotation Controller",
                                                "Path Controller"}));
    // The tags come back sorted and number five against four menu entries, because
    // FollowController is registered without being offered.
    EXPECT_EQ(CameraControllerFamily::registry().tag_names(),
              (std::vector<std::string_view>{"FlyController", "FollowController", "PanController", "PathController",
                                             "TargetRotationController"}));
    const std::pair<std::string_view, std::string_view> built[] = {
        {"Fly Controller", "FlyController"},
        {"Pan Controller", "PanController"},
        {"Target Rotation Controller", "TargetRotationController"},
        {"Path Controller", "PathController"},
    };
    for (const auto& [label, tag] : built) {
        auto controller = CameraControllerFamily::build(label);
        // build() answers an unknown label with null, so the pointer is checked before the lines
        // below use it.
        ASSERT_NE(controller, nullptr) << label;
        EXPECT_EQ(controller->tag_name(), tag);
        EXPECT_EQ(controller->base().name, label);
        EXPECT_TRUE(controller->base().is_enabled);
    }
    EXPECT_EQ(CameraControllerFamily::build("Follow Controller"), nullptr);  // the vehicle's, not offered
}

// The vehicle controller registers with its class, is offered in the menu and
// is stored in scene files.
TEST(SceneControllerRegistry, TheVehicleIsOfferedAndRead) {
    const std::vector<std::string_view> tags = SceneControllerFamily::registry().tag_names();
    // Looks for membership instead of comparing the full list, so this check holds when further
    // scene controllers register.
    EXPECT_NE(std::find(tags.begin(), tags.end(), "VehicleController"), tags.end());
    const auto menu = SceneControllerFamily::menu_entries();
    ASSERT_FALSE(menu.empty());
    std::unique_ptr<SceneController> vehicle = SceneControllerFamily::build("Vehicle Controller");
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->tag_name(), "VehicleController");
    EXPECT_EQ(vehicle->base().name, "Vehicle Controller");
    // The vehicle has to start in the Pre phase without the caller setting it, since build() is
    // given just the menu label.
    EXPECT_EQ(vehicle->base().phase, ControllerPhase::Pre);
    EXPECT_EQ(SceneControllerFamily::build("Ferry Controller"), nullptr);
    // An object with nothing but its type is enough to read a vehicle; whatever else the
    // controller has must fall back to defaults. The parse result is dereferenced unchecked
    // because the literal is valid JSON.
    auto read = scene_controller_json::read_scene_controller(*json::parse(R"({"type": "VehicleController"})"));
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ((*read)->tag_name(), "VehicleController");
    // FlyController is a valid tag, but in the camera family, so the scene controller reader must
    // refuse it. The text lists the accepted tags, so a further stored scene controller changes
    // this expectation.
    EXPECT_EQ(scene_controller_json::read_scene_controller(*json::parse(R"({"type": "FlyController"})")).error().message(),
              "unknown variant `FlyController`, expected `CharacterController` or `VehicleController` at line 1 column 1");
}

}  // namespace
}  // namespace tavik
