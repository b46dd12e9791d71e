#include "state/scene/components/component_registry.hpp"

#include <gtest/gtest.h>

#include <typeindex>

#include "helper/console_log.hpp"
#include "state/scene/camera_controller/path_controller.hpp"
#include "state/scene/components/camera_controller_menu.hpp"
#include "state/scene/components/component_menu.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik {
namespace {

struct Unregistered final : Component {
    ComponentBase b = ComponentBase::create("u", "U", "U");
    const ComponentBase& base() const override { return b; }
    ComponentBase& base_mut() override { return b; }
    std::string_view tag_name() const override { return "Unregistered"; }
};

TEST(ComponentRegistry, KnowsExactlyTheThirteenTagNames) {
    EXPECT_EQ(component_registry::tag_names.size(), 13u);
    for (auto name : {"Transformation", "Mesh", "Material", "Sound", "Animation", "Joint", "MorphTarget", "LookAt",
                      "Alpha", "AnimationBlending", "MorphTargetAnimation", "TransformationAnimation", "Delay"})
        EXPECT_TRUE(component_registry::is_known_tag(name)) << name;
    EXPECT_FALSE(component_registry::is_known_tag("transformation"));  // exact match only
    EXPECT_FALSE(component_registry::is_known_tag("Transform"));
}

TEST(ComponentRegistry, TransformationIsFoundByTagAndByType) {
    const auto* by_tag = component_registry::find("Transformation");
    ASSERT_NE(by_tag, nullptr);
    EXPECT_EQ(by_tag->type, std::type_index(typeid(Transformation)));
    EXPECT_EQ(component_registry::find(std::type_index(typeid(Transformation))), by_tag);
    EXPECT_EQ(component_registry::find(std::type_index(typeid(Unregistered))), nullptr);
}

TEST(ComponentRegistry, RefusesUnknownNamesAndSecondRegistrations) {
    console_log::set_console_enabled(false);
    EXPECT_FALSE(component_registry::register_type({"Unregistered", std::type_index(typeid(Unregistered))}));
    EXPECT_FALSE(component_registry::register_type({"Transformation", std::type_index(typeid(Unregistered))}));
    EXPECT_EQ(component_registry::find("Unregistered"), nullptr);
    EXPECT_EQ(component_registry::find("Transformation")->type, std::type_index(typeid(Transformation)));
}

TEST(ComponentMenu, ListsBuiltEntriesInMenuOrderAndBuildsNamedDefaults) {
    std::vector<std::string> names;
    for (const auto& e : component_menu::entries()) names.push_back(e.display_name);
    auto at = std::find(names.begin(), names.end(), "Transform");
    ASSERT_NE(at, names.end());
    // Whatever else is registered keeps the fixed slot order.
    std::vector<std::string> slot_order;
    for (const auto& s : component_menu::menu().slots()) slot_order.emplace_back(s.display_name);
    auto it = slot_order.begin();
    for (const auto& n : names) {
        it = std::find(it, slot_order.end(), n);
        ASSERT_NE(it, slot_order.end()) << n << " out of order";
    }

    auto item = component_menu::build("Transform");
    ASSERT_TRUE(item);
    EXPECT_EQ(item.use_count(), 1);
    auto c = item.read();
    EXPECT_EQ(c->name(), "Transform");
    EXPECT_EQ(c->tag_name(), "Transformation");
    const auto* t = component::as<Transformation>(*c);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->data().scale, glm::vec3(1.0f));
    EXPECT_FALSE(component_menu::build("Nothing"));
}

// Every entry that is built, whether or not the program names its type.
TEST(ComponentMenu, ListsEveryRegisteredTypeInMenuOrder) {
    std::vector<std::string> names;
    for (const auto& e : component_menu::entries()) names.push_back(e.display_name);
    std::vector<std::string> expected;
    for (const auto& s : component_menu::menu().slots())
        if (component_menu::menu().factory(s.display_name)) expected.emplace_back(s.display_name);
    EXPECT_EQ(names, expected);
    for (auto name : {"Alpha", "Material", "Transform", "Delay", "Look At"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    for (const auto& e : component_menu::entries()) {
        auto item = e.factory(e.display_name);
        ASSERT_TRUE(item) << e.display_name;
        EXPECT_EQ(item.read()->name(), e.display_name);
    }
}

TEST(CameraControllerMenu, OffersThePathControllerWithItsDefaults) {
    std::vector<std::string> slots;
    for (const auto& s : camera_controller_menu::menu().slots()) slots.emplace_back(s.display_name);
    EXPECT_EQ(slots, (std::vector<std::string>{"Fly Controller", "Pan Controller", "Target Rotation Controller",
                                               "Path Controller"}));
    auto controller = camera_controller_menu::build("Path Controller");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->tag_name(), "PathController");
    EXPECT_EQ(controller->base().name, "Path Controller");
    EXPECT_TRUE(controller->base().is_enabled);
    EXPECT_EQ(camera_controller_menu::build("Fly Controller"), nullptr);
}

TEST(ComponentMenu, RefusesUnknownAndRepeatedEntries) {
    console_log::set_console_enabled(false);
    auto factory = [](std::string name) { return ComponentItem::make_as<Transformation>(std::move(name)); };
    EXPECT_FALSE(component_menu::register_factory("Teleporter", factory));
    EXPECT_FALSE(component_menu::register_factory("Transform", factory));
}

}  // namespace
}  // namespace tavik
