// The tagging frame of components, their header record, extras and tags.

#include "state/scene/components/component_json.hpp"

#include <string>

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "state/scene/components/delay.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

// A full base record with all eight keys present, so a Delay text built on it can fail only
// through the keys around it.
constexpr std::string_view base_text =
    R"({"uuid": "u-1", "is_enabled": true, "name": "n", "info": null, "extras": {}, "tags": {}, "from_file": false, "export": true})";

// Joins a Delay record around the shared base. Both arguments carry their own comma: `type_first`
// ends with one and `type_last` begins with one, so either can be empty and the text stays valid
// JSON.
std::string delay_text(std::string_view type_first, std::string_view type_last) {
    return std::string("{") + std::string(type_first) + R"("base": )" + std::string(base_text) +
           R"(, "target": "c-7", "delay": 1.5, "state": false, "repeat": true)" + std::string(type_last) + "}";
}

// A parse failure and a read failure come back through the same Result, so callers compare one
// message without knowing which step refused the text.
Result<ComponentItem> read_text(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return value.error();
    return component_json::read_component(*value);
}

// A text that reads without error gives "<read>", so an unexpected success shows up as a plain
// string mismatch.
std::string error_of(std::string_view text) {
    auto item = read_text(text);
    return item ? std::string("<read>") : item.error().message();
}

// Errors are returned as if they were the output. A failed write then fails the comparison in the
// caller and prints its reason.
std::string written(const Component& c) {
    auto value = component_json::write_component(c);
    if (!value) return value.error().message();
    auto text = json::to_text(*value, {.pretty = false});
    return text ? *text : text.error().message();
}

// The type decides how the other keys are read, yet it may come before, between or after them. All
// three orders must give an equal component and the same written text.
TEST(ComponentJson, TypeIsFoundWhereverItStands) {
    std::string first = delay_text(R"("type": "Delay", )", "");
    std::string middle = std::string(R"({"base": )") + std::string(base_text) +
                         R"(, "target": "c-7", "type": "Delay", "delay": 1.5, "state": false, "repeat": true})";
    std::string last = delay_text("", R"(, "type": "Delay")");
    std::string expected;
    for (const std::string& text : {first, middle, last}) {
        auto item = read_text(text);
        ASSERT_TRUE(item.ok()) << item.error().message();
        auto c = item->read();
        // `delay` points into the component reached through `c`, so `c` has to outlive the checks
        // below.
        const Delay* delay = component::as<Delay>(*c);
        ASSERT_NE(delay, nullptr);
        EXPECT_EQ(*delay->target.id_text(), "c-7");
        // 1.5 has an exact float form, so plain equality is enough here.
        EXPECT_EQ(delay->delay, 1.5f);
        EXPECT_NE(delay->id(), 0u);  // a fresh id from the component model
        EXPECT_EQ(delay->base().type_label(), "Delay");
        std::string out = written(*c);
        // The first round sets the reference text and the later ones are compared with it. The
        // check after the loop then needs to look at only one text.
        if (expected.empty()) expected = out;
        EXPECT_EQ(out, expected);  // the same record, "type" written first
    }
    // The 22 characters run from the opening brace through the closing quote of "base", which
    // proves that "type" comes first and "base" follows directly.
    EXPECT_EQ(expected.substr(0, 22), R"({"type":"Delay","base")");
}

TEST(ComponentJson, FrameFailuresNameTheFamily) {
    // The message is compared letter for letter, so a change to the accepted names or to their
    // alphabetical order has to be made here too.
    const std::string names =
        "one of `Alpha`, `Animation`, `AnimationBlending`, `Delay`, `Joint`, `LookAt`, `Material`, `Mesh`, `MorphTarget`, `MorphTargetAnimation`, `Sound`, `Transformation`, "
        "`TransformationAnimation`";
    // `expected` owns its string because one case is joined from `names` at run time; a view would
    // dangle.
    struct Case {
        std::string_view text;
        std::string expected;
    };
    // A wrong value is reported at its last character: the 5 sits in column 10, and the closing
    // quote of "Delay" in column 7. A missing or unknown type is reported at the opening brace of
    // the record, column 1. Names are case-sensitive, so `delay` is refused.
    const Case cases[] = {
        {R"({"base": {}})", "missing field `type` at line 1 column 1"},
        {R"({"type": 5})", "invalid type: integer `5`, expected dyn Component in `type` at line 1 column 10"},
        {R"("Delay")", "invalid type: string \"Delay\", expected dyn Component at line 1 column 7"},
        {R"({"type": "delay"})", "unknown variant `delay`, expected " + names + " at line 1 column 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.expected) << c.text;
}

TEST(ComponentJson, BaseRecordReadsFillsAndRefuses) {
    // Two liberties in one record: `info` is absent and reads as empty, and the unknown key
    // `color` is ignored. Writing it back gives an explicit null for `info` and no `color`.
    auto base = json::parse_as<ComponentBase>(
        R"({"uuid": "x", "is_enabled": false, "name": "n", "extras": {}, "tags": {}, "from_file": true, "export": false, "color": 1})");
    ASSERT_TRUE(base.ok()) << base.error().message();
    EXPECT_FALSE(base->info);
    // Parsing the bare record leaves the id at 0; a nonzero id appears only when a whole component
    // is read, as the Delay test checks.
    EXPECT_EQ(base->id, 0u);
    auto text = json::to_text(json::to_value(*base), {.pretty = false});
    EXPECT_EQ(*text,
              R"({"uuid":"x","is_enabled":false,"name":"n","info":null,"extras":{},"tags":{},"from_file":true,"export":false})");

    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // Errors inside an object or array point at its opening bracket: column 76 is the brace of the
    // empty tag `t`. The repeated `name` is reported at the end of its second key, column 33, and
    // wins over the missing `is_enabled`. An array must have exactly eight elements; too few and
    // too many give different messages.
    const Case cases[] = {
        // The first missing key in declaration order, even with later ones missing too.
        {R"({"uuid": "x", "is_enabled": true, "extras": {}, "from_file": true, "export": true})",
         "missing field `name` at line 1 column 1"},
        {R"({"uuid": "x", "name": "a", "name": "b"})", "duplicate field `name` at line 1 column 33"},
        {R"(["x", true, "n", null, {}, {}, false])",
         "invalid length 7, expected struct ComponentBase with 8 elements at line 1 column 1"},
        {R"(["x", true, "n", null, {}, {}, false, true, 1])",
         "invalid length 9, expected fewer elements in array at line 1 column 1"},
        {R"({"uuid": "x", "is_enabled": true, "name": "n", "extras": {}, "tags": {"t": {}}, "from_file": true, "export": true})",
         "missing field `color` in `tags.t` at line 1 column 76"},
    };
    for (const Case& c : cases) {
        // Keep lets the repeated `name` get past the parser, so that the record reader is the one
        // to refuse it.
        auto read = json::parse_as<ComponentBase>(c.text, {.duplicate_keys = json::DuplicateKeys::Keep});
        ASSERT_FALSE(read.ok()) << c.text;
        EXPECT_EQ(read.error().message(), c.expected) << c.text;
    }
    // The array form is accepted at exactly eight elements, given in declaration order.
    EXPECT_TRUE(json::parse_as<ComponentBase>(R"(["x", true, "n", null, {}, {}, false, true])").ok());
}

TEST(ComponentJson, ExtrasKeepKindAndOrigin) {
    // Compact and laid out just as the writer does it, so the same text serves as input and as
    // expected output.
    constexpr std::string_view text =
        R"({"b":[{"Bool":true},"Scene"],"f":[{"Float64":2.5},"Asset"],"i":[{"Int32":-3},"Runtime"],)"
        R"("s":[{"String":"grass"},"Asset"],"u":[{"USize":18446744073709551615},"Scene"],"v":[{"Vec3":[0.0,1.0,0.0]},"Asset"]})";
    auto extras = json::parse_as<Extras>(text);
    ASSERT_TRUE(extras.ok()) << extras.error().message();
    EXPECT_EQ(extras->find("b")->origin, Origin::Scene);
    ASSERT_NE(extras->get<USize>("u"), nullptr);  // not folded into UInt64
    // 18446744073709551615 is the largest unsigned 64-bit value; a detour through a signed integer
    // or a double would change it.
    EXPECT_EQ(extras->get<USize>("u")->value, UINT64_MAX);
    EXPECT_EQ(*json::to_text(json::to_value(*extras), {.pretty = false}), text);
    EXPECT_EQ(*json::to_text(json::to_value(Extras{}), {.pretty = false}), "{}");

    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // Each entry must be a pair of a one-key object and an origin. The path names the failing
    // part: `k[0]` is the value, `k[1]` the origin, and `k[0].Vec3` the content of the variant.
    // 4294967296 is one more than a u32 can hold, so it is refused rather than wrapped.
    const Case cases[] = {
        {R"({"k": [{"Bool": true}]})", "invalid length 1, expected a tuple of size 2 in `k` at line 1 column 7"},
        {R"({"k": [{"Integer": 3}, "Asset"]})",
         "unknown variant `Integer`, expected one of `Bool`, `String`, `Int32`, `Int64`, `UInt32`, `UInt64`, "
         "`USize`, `Float32`, `Float64`, `Vec2`, `Vec3`, `Vec4` in `k[0]` at line 1 column 17"},
        {R"({"k": [{"Vec3": [1, 2]}, "Asset"]})",
         "invalid length 2, expected an array of length 3 in `k[0].Vec3` at line 1 column 17"},
        {R"({"k": ["Bool", "Asset"]})", "invalid type: unit variant, expected newtype variant in `k[0]` at line 1 column 13"},
        {R"({"k": [{"UInt32": 4294967296}, "Asset"]})",
         "invalid value: integer `4294967296`, expected u32 in `k[0].UInt32` at line 1 column 28"},
        {R"({"k": [{"Bool": true}, "Level"]})",
         "unknown variant `Level`, expected one of `Runtime`, `Asset`, `Scene` in `k[1]` at line 1 column 30"},
    };
    for (const Case& c : cases) {
        auto read = json::parse_as<Extras>(c.text);
        ASSERT_FALSE(read.ok()) << c.text;
        EXPECT_EQ(read.error().message(), c.expected) << c.text;
    }
}

// Only the color of a tag is stored, not its origin. The runtime tag is left out, and the other
// two come out in key order, not in the order they were added.
TEST(ComponentJson, RuntimeTagsAreNotWritten) {
    Tags tags;
    tags["made_now"] = TagData{{1, 0, 0}, Origin::Runtime};
    tags["from_scene"] = TagData{{0, 0.5f, 1}, Origin::Scene};
    tags["from_asset"] = TagData{{0, 0, 0}, Origin::Asset};
    json::Value value = json::to_value(tags);
    EXPECT_EQ(*json::to_text(value, {.pretty = false}),
              R"({"from_asset":{"color":[0.0,0.0,0.0]},"from_scene":{"color":[0.0,0.5,1.0]}})");
    auto back = json::read<Tags>(value);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->size(), 2u);
    EXPECT_EQ(back->at("from_scene").origin, Origin::Scene);
    EXPECT_EQ(back->at("from_asset").origin, Origin::Scene);  // whatever it was, it came from the file now
    EXPECT_EQ(back->at("from_scene").color, glm::vec3(0, 0.5f, 1));
}

// A reference has three states: none gives null, an unresolved id gives that id unchanged, and a
// held item gives its uuid. The node's name "wheel" is not what gets written.
TEST(ComponentJson, ReferencesWriteTheirItemsIdentity) {
    EXPECT_TRUE(component_json::reference_value(RefOrValue<NodeItem>::none()).is_null());
    EXPECT_EQ(component_json::reference_value(RefOrValue<NodeItem>::id("Wheel")), json::Value("Wheel"));

    NodeItem node = Node::create("wheel");
    std::string uuid = node.read()->uuid;
    EXPECT_EQ(component_json::reference_value(RefOrValue<NodeItem>::value(node)), json::Value(uuid));

    ComponentItem target = ComponentItem::make_as<Transformation>("t");
    std::string component_uuid = target.read()->base().uuid;
    auto ref = RefOrValue<ComponentItem>::value(target);
    EXPECT_EQ(component_json::reference_value(ref), json::Value(component_uuid));
    // The flag is set through `target`, but `ref` sees it because both refer to the same
    // component. The reference itself is not touched.
    target.write()->base_mut().remove_requested = true;  // due to go: written as no link
    EXPECT_TRUE(component_json::reference_value(ref).is_null());
}

TEST(ComponentJson, KeyIndexBeyondTheTableIsKeptAndLoggedOnce) {
    console_log::set_console_enabled(false);
    using component_json::KeyIndexCodec;
    // Dereferences both results unchecked, so it suits only texts that parse and read. What it
    // returns is still optional, because a null index reads as no key.
    auto key_of = [](std::string_view text) { return *KeyIndexCodec::read(*json::parse(text)); };
    // Created before the first warning call, so that `since()` covers both the silent case and the
    // logged one.
    const testing_support::LogWatch watch;
    EXPECT_EQ(key_of("12"), input::Key::A);
    component_json::warn_unnamed_key(key_of("12"), "spin");
    EXPECT_TRUE(watch.since().empty());
    auto beyond = key_of("378");
    ASSERT_TRUE(beyond);
    // An index with no named key must survive a round trip, so saving a scene does not lose it.
    EXPECT_EQ(KeyIndexCodec::write(beyond), json::Value(std::uint64_t{378}));
    component_json::warn_unnamed_key(beyond, "spin");
    auto records = watch.since();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records.back().message.find("keyboard_key 378 of `spin`"), std::string::npos);
    // An index too large for 16 bits is clamped to 65535, not wrapped or refused.
    EXPECT_EQ(KeyIndexCodec::write(key_of("18446744073709551615")), json::Value(std::uint64_t{65535}));
    EXPECT_FALSE(key_of("null"));
    EXPECT_TRUE(KeyIndexCodec::write(std::nullopt).is_null());
}

}  // namespace
}  // namespace tavik
