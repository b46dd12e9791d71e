// Alpha, Delay, MorphTarget and MorphTargetAnimation records.

#include <string>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "state/scene/components/alpha_json.hpp"
#include "state/scene/components/animation_blending_json.hpp"
#include "state/scene/components/look_at_json.hpp"
#include "state/scene/components/delay_json.hpp"
#include "state/scene/components/joint_json.hpp"
#include "state/scene/components/key_gate.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/morph_target_animation_json.hpp"
#include "state/scene/components/morph_target_json.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

// The header shared by the records below. Its key order and spacing must match the writer's, since
// round trips are compared as text, and its length of 107 characters is counted in the error
// columns that ReaderFailures expects.
constexpr std::string_view base_text =
    R"({"uuid":"u","is_enabled":true,"name":"c","info":null,"extras":{},"tags":{},"from_file":false,"export":true})";

// Builds a record in the writer's key order: type, base, then the kind's own keys. With no keys
// the comma is left out, so the text stays valid JSON.
std::string tagged(std::string_view type, std::string_view keys) {
    return std::string(R"({"type":")") + std::string(type) + R"(","base":)" + std::string(base_text) +
           (keys.empty() ? "" : ",") + std::string(keys) + "}";
}

// Syntax errors from the parser and record errors from the reader come back through the same
// Result, so callers compare one message whichever stage failed.
Result<ComponentItem> read_text(const std::string& text) {
    auto value = json::parse(text);
    if (!value) return value.error();
    return component_json::read_component(*value);
}

// A record that is accepted gives "<read>", which matches none of the expected messages, so a
// reader that has become too lenient shows up as a failed comparison.
std::string error_of(const std::string& text) {
    auto item = read_text(text);
    return item ? std::string("<read>") : item.error().message();
}

// A failed read returns its message in place of the text, so the round-trip comparison prints the
// reason for the failure.
std::string rewritten(const std::string& text) {
    auto item = read_text(text);
    if (!item) return item.error().message();
    return *json::to_text(*component_json::write_component(*item->read()), {.pretty = false});
}

TEST(SmallComponentsJson, RecordsReadBackAsWritten) {
    // Numbers are spelled as the writer prints them, such as -2.0 and not -2, and unset references
    // appear as explicit nulls; otherwise a correct round trip would differ from its input.
    const std::string texts[] = {
        tagged("Alpha", R"("data":{"alpha_inheritance":false,"alpha":0.5})"),
        tagged("Delay", R"("target":null,"delay":-2.0,"state":true,"repeat":false)"),
        tagged("LookAt", R"("target_joint_item":"Head","auto_setup":false,"target_pos":[1.0,2.0,3.0],"offset":[0.0,0.5,0.0])"),
        tagged("AnimationBlending",
               R"("from":null,"to":null,"speed":0.75,"normalized":true,"from_uuid":null,"to_uuid":"a-2")"),
        tagged("MorphTarget", R"("data":{"target_id":3,"weight":0.25},"extended_ui_weight_range":true)"),
        tagged("MorphTargetAnimation",
               R"("target_id":null,"looped":true,"ping_pong":false,"easing":"InOutFast","from":0.0,"to":1.0,)"
               R"("speed":0.5,"direction":-1.0,"weight":0.125,"keyboard_key":102,"target_uuid":"m-1")"),
    };
    for (const std::string& text : texts) EXPECT_EQ(rewritten(text), text);
}

// Components made in code, not read: each writer against the literal record.
TEST(SmallComponentsJson, WritersGiveTheLiteralRecords) {
    // A component made in code has a uuid and info of its own, so both are set to what base_text
    // holds before the text is compared. The inner block ends the write guard before read() is
    // called on the same item.
    auto written = [](const ComponentItem& item) {
        {
            auto component = item.write();
            component->base_mut().uuid = "u";
            component->base_mut().info.reset();
        }
        return *json::to_text(*component_json::write_component(*item.read()), {.pretty = false});
    };
    const ComponentItem alpha = ComponentItem::make_as<Alpha>("c", 0.25f);
    // Only the alpha value was passed to the constructor; the inheritance flag in the record is
    // the default, true.
    EXPECT_EQ(written(alpha), tagged("Alpha", R"("data":{"alpha_inheritance":true,"alpha":0.25})"));

    const ComponentItem delay = ComponentItem::make_as<Delay>("c");
    {
        auto guard = delay.write();
        auto& d = static_cast<Delay&>(*guard);
        // A reference that still holds just an id is written as that plain string; no component
        // with the id t-1 has to exist.
        d.target = RefOrValue<ComponentItem>::id("t-1");
        d.delay = 1.5f;
        d.state = false;
        d.repeat = true;
    }
    EXPECT_EQ(written(delay), tagged("Delay", R"("target":"t-1","delay":1.5,"state":false,"repeat":true)"));

    const ComponentItem blending = ComponentItem::make_as<AnimationBlending>("c");
    {
        auto guard = blending.write();
        auto& b = static_cast<AnimationBlending&>(*guard);
        b.from = 7;
        b.speed = 2.0f;
        b.normalized = false;
        b.from_uuid = "a-1";
    }
    // The fields left unset, to and to_uuid, are written as null and not dropped, so the record
    // keeps its full set of keys.
    EXPECT_EQ(written(blending), tagged("AnimationBlending", R"("from":7,"to":null,"speed":2.0,"normalized":false,)"
                                                             R"("from_uuid":"a-1","to_uuid":null)"));

    const ComponentItem joint = ComponentItem::make_as<Joint>("c");
    // A joint has nothing of its own to store here, yet its data object is still written, empty.
    EXPECT_EQ(written(joint), tagged("Joint", R"("data":{})"));
}

// The stored header is read over the one the kind's constructor made: the id,
// type label and icon the component model gave it stay.
TEST(SmallComponentsJson, AReadComponentKeepsItsRuntimeHeader) {
    // Both components come from the same text and share the stored uuid, so the differing ids
    // checked at the end can't have come from the record.
    auto first = read_text(tagged("Alpha", R"("data":{"alpha_inheritance":false,"alpha":0.5})"));
    auto second = read_text(tagged("Alpha", R"("data":{"alpha_inheritance":false,"alpha":0.5})"));
    ASSERT_TRUE(first.ok() && second.ok());
    const ComponentBase& base = first->read()->base();
    EXPECT_EQ(base.uuid, "u");
    EXPECT_EQ(base.name, "c");
    EXPECT_EQ(base.type_label(), "Alpha");
    EXPECT_EQ(base.icon(), "\U0001F316");
    EXPECT_NE(base.id, 0u);
    EXPECT_NE(base.id, second->read()->base().id);
}

TEST(SmallComponentsJson, ReaderFailures) {
    // Leaves out weight, which the first case relies on. It also lacks target_id and target_uuid,
    // but a record may omit those two, as the key index test below reads one without them.
    const std::string morph_animation_keys =
        R"("looped":true,"ping_pong":false,"easing":"InSine","from":0,"to":1,"speed":1,"direction":1)";
    struct Case {
        std::string text;
        std::string_view expected;
    };
    // Columns count from the start of the whole record. For Alpha, 23 characters of type and base
    // keys, the 107 of base_text, a comma and the 7 of the data key make 138, so the opening
    // bracket is at 139. A bad number or string is reported at its last character, an array of the
    // wrong length or an object lacking a field at its opening one. The easing case changes one
    // capital letter, which shows that variant names are case-sensitive.
    const Case cases[] = {
        {tagged("MorphTargetAnimation", morph_animation_keys), "missing field `weight` at line 1 column 1"},
        {tagged("MorphTargetAnimation", std::string(morph_animation_keys).replace(std::string(morph_animation_keys).find("InSine"), 1, "i") + R"(,"weight":0)"),
         "unknown variant `inSine`, expected one of `None`, `InSine`, `OutSine`, `InOutSine`, `InQuad`, `OutQuad`, "
         "`InOutQuad`, `InCubic`, `OutCubic`, `InOutCubic`, `InQuart`, `OutQuart`, `InOutQuart`, `InQuint`, "
         "`OutQuint`, `InOutQuint`, `InExpo`, `OutExpo`, `InOutExpo`, `InCirc`, `OutCirc`, `InOutCirc`, `InBack`, "
         "`OutBack`, `InOutBack`, `InElastic`, `OutElastic`, `InOutElastic`, `InBounce`, `OutBounce`, `InOutBounce`, "
         "`InOutFast` in `easing` at line 1 column 195"},
        {tagged("MorphTarget", R"("data":{"target_id":-1,"weight":0},"extended_ui_weight_range":false)"),
         "invalid value: integer `-1`, expected u32 in `data.target_id` at line 1 column 159"},
        {tagged("Delay", R"("delay":1,"state":true,"repeat":false)"), "missing field `target` at line 1 column 1"},
        {tagged("LookAt", R"("auto_setup":true,"target_pos":[0,0,0],"offset":[0,0,0])"),
         "missing field `target_joint_item` at line 1 column 1"},
        {tagged("AnimationBlending", R"("from":-1,"speed":1,"normalized":false)"),
         "invalid value: integer `-1`, expected u32 in `from` at line 1 column 152"},
        {tagged("Alpha", R"("data":[true])"), "invalid length 1, expected struct AlphaData with 2 elements in `data` at line 1 column 139"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.expected) << c.text;
}

TEST(SmallComponentsJson, AlphaInArrayForm) {
    // The array form is positional, the header first and the data second. It carries no type tag,
    // so it goes straight to the Alpha reader and not through read_component.
    auto value = json::parse(std::string("[") + std::string(base_text) + R"(,{"alpha_inheritance":true,"alpha":0.5}])");
    auto alpha = component_json::read_alpha(*value);
    ASSERT_TRUE(alpha.ok()) << alpha.error().message();
    EXPECT_EQ(component::as<Alpha>(*alpha->read())->data.alpha, 0.5f);
    // With the data element left out, the error gives the length found and the length expected
    // instead of naming a missing field.
    auto short_form = json::parse(std::string("[") + std::string(base_text) + "]");
    EXPECT_EQ(component_json::read_alpha(*short_form).error().message(),
              "invalid length 1, expected struct Alpha with 2 elements at line 1 column 1");
}

TEST(SmallComponentsJson, ResolvedLookAtTargetIsWrittenByTheNodesUuid) {
    // The node gets its uuid when it is created, so the expected text is put together from the
    // live node and can't be a literal.
    NodeItem head = Node::create("Head");
    auto look_at = ComponentItem::make_as<LookAt>("l");
    static_cast<LookAt&>(*look_at.write()).target_joint_item = RefOrValue<NodeItem>::value(head);
    std::string text = *json::to_text(*component_json::write_component(*look_at.read()), {.pretty = false});
    EXPECT_NE(text.find(R"("target_joint_item":")" + head.read()->uuid + "\""), std::string::npos) << text;
}

TEST(SmallComponentsJson, ResolvedDelayTargetIsWrittenByItsUuid) {
    auto target = ComponentItem::make_as<MorphTarget>("m", 0);
    auto delay = ComponentItem::make_as<Delay>("d");
    static_cast<Delay&>(*delay.write()).target = RefOrValue<ComponentItem>::value(target);
    std::string text = *json::to_text(*component_json::write_component(*delay.read()), {.pretty = false});
    // The uuid of a component sits in its base, whereas that of a node is read from the node
    // directly.
    EXPECT_NE(text.find(R"("target":")" + target.read()->base().uuid + "\""), std::string::npos) << text;
}

TEST(SmallComponentsJson, KeyIndexBeyondTheTableKeepsTheAnimationStill) {
    std::string text = tagged("MorphTargetAnimation",
                              R"("looped":true,"ping_pong":false,"easing":"None","from":0,"to":1,"speed":1,)"
                              R"("direction":1,"weight":0,"keyboard_key":5000)");
    auto item = read_text(text);
    ASSERT_TRUE(item.ok()) << item.error().message();
    const auto* animation = component::as<MorphTargetAnimation>(*item->read());
    input::InputState input;
    // Holding down every key in the table leaves the number 5000 as the one possible reason for a
    // closed gate; the check on Key::A shows that the same input does open it for a key that
    // exists.
    for (auto& key : input.keyboard.keys) key.set_pressed(true, std::nullopt);
    EXPECT_FALSE(key_gate_open(animation->keyboard_key, &input));  // no key of that number: never held
    EXPECT_TRUE(key_gate_open(input::Key::A, &input));
    // The number is kept as it was read, neither clamped nor nulled, so loading and saving a scene
    // does not lose it.
    EXPECT_NE(rewritten(text).find(R"("keyboard_key":5000)"), std::string::npos);
}

}  // namespace
}  // namespace tavik
