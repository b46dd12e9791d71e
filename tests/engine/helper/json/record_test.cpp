/*
 * Reads JSON into plain structs, writes them back, and compares the results and the exact error
 * messages. Each struct in `records` has a `record_form` overload that lists its keys; that list
 * settles which keys may be missing, which place each value has in an array and the order of
 * written fields. Later tests call a form directly, with a nested member, a codec of its own and a
 * starting value, and use a tag registry that picks a reader by the `type` key. Paths, columns and
 * the order in which errors are found are part of the expectations.
 */
#include "helper/json/record.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"

// A small project-like document: required and defaulted fields, optional
// sections, nested records and lists, as the file records use them.
namespace records {

// The form below requires both strings, so an object lacking either one or an array shorter than
// two is refused.
struct Format {
    std::string generator;
    std::string version;
    bool operator==(const Format&) const = default;
};

// The initialisers double as fallbacks: a key that is missing leaves its flag at false, as
// `["a.scene"]` does for both.
struct SceneRef {
    std::string path;
    bool active = false;
    bool preload = false;
    bool operator==(const SceneRef&) const = default;
};

// The 1.0 serves only code that builds an Audio itself. The form requires `volume`, so `{}` fails
// instead of falling back to it.
struct Audio {
    float volume = 1.0f;
    bool operator==(const Audio&) const = default;
};

struct Settings {
    // Holds arbitrary JSON, a bare 5 included. None is written as `null` and `null` reads back as
    // none.
    std::optional<tavik::json::Value> rendering;
    // None when the key is missing or null, but a section that is present must be complete: `{}`
    // fails for lack of `volume`.
    std::optional<Audio> audio;
    bool operator==(const Settings&) const = default;
};

// Keep the members in the same order as the list in the form. The designated initialisers in the
// writing test need the order here, while arrays and written text follow the form.
struct Project {
    Format format;
    Settings settings;
    std::vector<SceneRef> scenes;
    std::optional<std::string> info;  // none may be missing in an object, not in an array
    bool operator==(const Project&) const = default;
};

}  // namespace records

namespace records {

using namespace tavik::json;

// The parameter is unnamed because only its type matters: it selects the overload. Being in the
// namespace of the struct, the function can be found by argument-dependent lookup on a `const
// Format*` from other namespaces.
const RecordForm<Format>& record_form(const Format*) {
    // Built on the first call and shared from then on, so the returned reference stays valid after
    // the call.
    static const RecordForm<Format> form("Format", {required("generator", &Format::generator),
                                                    required("version", &Format::version)});
    return form;
}

// The list order is also the array order: in `["a", true, false]` the values go to `path`,
// `active` and `preload`.
const RecordForm<SceneRef>& record_form(const SceneRef*) {
    static const RecordForm<SceneRef> form("SceneRef", {
        required("path", &SceneRef::path),
        with_default("active", &SceneRef::active),
        with_default("preload", &SceneRef::preload),
    });
    return form;
}

const RecordForm<Audio>& record_form(const Audio*) {
    static const RecordForm<Audio> form("Audio", {required("volume", &Audio::volume)});
    return form;
}

// With nothing required, both `{}` and `[]` read as a default Settings.
const RecordForm<Settings>& record_form(const Settings*) {
    static const RecordForm<Settings> form("Settings", {with_default("rendering", &Settings::rendering),
                                                        with_default("audio", &Settings::audio)});
    return form;
}

// An object may leave out `settings` and `info` alike, yet they treat null differently:
// `"settings": null` is a type error because a struct is expected, while `"info": null` means
// none.
const RecordForm<Project>& record_form(const Project*) {
    static const RecordForm<Project> form("Project", {
        required("format", &Project::format),
        with_default("settings", &Project::settings),
        required("scenes", &Project::scenes),
        optional("info", &Project::info),
    });
    return form;
}

}  // namespace records

namespace tavik::json {

namespace {

// Folds both outcomes into one string, so a table of cases can compare them directly. Input that
// reads by mistake yields `<read>`, which then shows up as a mismatch against the expected
// message. Syntax errors and record errors come back the same way.
template <typename T>
std::string error_of(std::string_view text, ParseOptions options = {}) {
    auto value = parse_as<T>(text, options);
    return value ? std::string("<read>") : value.error().message();
}

constexpr std::string_view minimal = R"({"format": {"generator": "g", "version": "1"}, "scenes": [], "info": null})";

// Keys may come in any order: `scenes` precedes `format` here, and `version` precedes `generator`.
// An unknown key is skipped with its whole value, however nested, and names match by exact case.
TEST(JsonRecord, ObjectFormDefaultsAndSkipsUnknownKeys) {
    auto project = parse_as<records::Project>(
        R"({"comment": [1, {"x": 2}], "scenes": [{"path": "a.scene", "Active": true}, {"preload": true, "path": "b.scene"}],
            "format": {"version": "1", "generator": "g"}})");
    ASSERT_TRUE(project.ok()) << project.error().message();
    EXPECT_EQ(project->format, (records::Format{"g", "1"}));
    EXPECT_EQ(project->settings, records::Settings{});
    EXPECT_EQ(project->info, std::nullopt);  // missing in the object form: none
    ASSERT_EQ(project->scenes.size(), 2u);
    EXPECT_EQ(project->scenes[0], (records::SceneRef{"a.scene", false, false}));  // "Active" is no field
    EXPECT_EQ(project->scenes[1], (records::SceneRef{"b.scene", false, true}));

    // The same null that is refused for a plain struct such as `settings` is accepted here,
    // because `audio` is an optional.
    auto sections = parse_as<records::Settings>(R"({"rendering": 5, "audio": null})");
    ASSERT_TRUE(sections.ok());
    EXPECT_EQ(sections->rendering, Value(5));  // a JSON value field keeps any value
    EXPECT_EQ(sections->audio, std::nullopt);
}

TEST(JsonRecord, RejectedRecordsReportWhatASinglePassMeetsFirst) {
    struct Case {
        std::string error;
        std::string_view expected;
    };
    // Columns count from 1. A scalar is reported at its last character, so `"loud"` in columns 12
    // to 17 gives 17, and an object or array at its opening bracket. A repeated key is reported at
    // the end of its second occurrence: in the `scenes[0]` case the second `"path"` spans columns
    // 27 to 32. The bad `format` after it is not reached.
    const Case cases[] = {
        // Missing fields are checked after the whole object, first in declaration order.
        {error_of<records::Project>(R"({"format": {"version": 1}})"),
         "invalid type: integer `1`, expected a string in `format.version` at line 1 column 24"},
        {error_of<records::Project>(R"({"format": {}})"), "missing field `generator` in `format` at line 1 column 12"},
        {error_of<records::Project>(R"({"format": {"generator": "g", "version": "1"}})"), "missing field `scenes` at line 1 column 1"},
        {error_of<records::Project>(R"({"scenes": null, "format": {"generator": "g", "version": "1"}})"),
         "invalid type: unit value, expected a sequence in `scenes` at line 1 column 15"},
        {error_of<records::Project>(R"({"scenes": [], "settings": null, "format": ["g", "1"]})"),
         "invalid type: unit value, expected struct Settings in `settings` at line 1 column 31"},
        {error_of<records::Project>(R"({"scenes": [{"path": "a", "path": "b"}], "format": 3})"),
         "duplicate field `path` in `scenes[0]` at line 1 column 32"},
        {error_of<records::Audio>("{}"), "missing field `volume` at line 1 column 1"},
        {error_of<records::Audio>(R"({"volume": "loud"})"), "invalid type: string \"loud\", expected f32 in `volume` at line 1 column 17"},
        {error_of<records::Audio>("true"), "invalid type: boolean `true`, expected struct Audio at line 1 column 4"},
        // The first error in text order wins, even when a later field is declared first.
        {error_of<records::SceneRef>(R"({"active": 1, "path": 2})"), "invalid type: integer `1`, expected a boolean in `active` at line 1 column 12"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error, c.expected);
}

TEST(JsonRecord, RepeatedFieldsFailEvenWhenTheParserKeptThem) {
    // Keep makes the parser pass both entries on, so it is the record reader that has to notice
    // the second `path`. Its closing quote is in column 36, and the path is empty because the
    // record is the top-level value.
    ParseOptions keep{.duplicate_keys = DuplicateKeys::Keep};
    EXPECT_EQ(error_of<records::SceneRef>(R"({"path": "a", "active": true, "path": "b"})", keep),
              "duplicate field `path` at line 1 column 36");
    // A repeated unknown key is skipped like any unknown key.
    EXPECT_EQ(error_of<records::SceneRef>(R"({"path": "a", "x": 1, "x": 2})", keep), "<read>");
}

TEST(JsonRecord, PositionalFormTakesValuesInDeclarationOrder) {
    // One value for three fields is enough, since the two left over have defaults.
    auto scene = parse_as<records::SceneRef>(R"(["a.scene"])");
    ASSERT_TRUE(scene.ok());
    EXPECT_EQ(*scene, (records::SceneRef{"a.scene", false, false}));
    EXPECT_EQ(*parse_as<records::Format>(R"(["g", "1"])"), (records::Format{"g", "1"}));
    EXPECT_EQ(*parse_as<records::Settings>("[]"), records::Settings{});  // no required field: any shorter array

    struct Case {
        std::string error;
        std::string_view expected;
    };
    // Too short and too long arrays differ in wording: a missing required value names the struct
    // and its full size, while a surplus one only asks for fewer elements. In `[["g", "1"]]` place
    // 0 is `format`, place 1 is the defaulted `settings`, and place 2, `scenes`, is the first that
    // cannot be filled, hence length 2.
    const Case cases[] = {
        {error_of<records::SceneRef>("[]"), "invalid length 0, expected struct SceneRef with 3 elements at line 1 column 1"},
        {error_of<records::Audio>("[]"), "invalid length 0, expected struct Audio with 1 element at line 1 column 1"},
        {error_of<records::SceneRef>(R"(["a", true, false, 1])"), "invalid length 4, expected fewer elements in array at line 1 column 1"},
        {error_of<records::SceneRef>(R"(["a", 1])"), "invalid type: integer `1`, expected a boolean in `[1]` at line 1 column 7"},
        // A defaulted value skipped before the missing one: its place is counted.
        {error_of<records::Project>(R"([["g", "1"]])"), "invalid length 2, expected struct Project with 4 elements at line 1 column 1"},
        // A nullable value counts as required in the positional form.
        {error_of<records::Project>(R"([["g", "1"], {}, []])"), "invalid length 3, expected struct Project with 4 elements at line 1 column 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error, c.expected);
    // The same array as the last case plus an explicit null for `info`, which is all it lacked.
    EXPECT_EQ(error_of<records::Project>(R"([["g", "1"], {}, [], null])"), "<read>");
}

TEST(JsonRecord, WrittenRecordsKeepDeclarationOrderAndReadBack) {
    // `rendering` and `info` are none and `preload` equals its default, yet all three appear in
    // the text: nothing is left out for being empty or default.
    records::Project project{.format = {"gen", "2"},
                             .settings = {.rendering = std::nullopt, .audio = records::Audio{0.35f}},
                             .scenes = {{"a.scene", true, false}},
                             .info = std::nullopt};
    Value value = to_value(project);
    auto text = to_text(value, {.pretty = false});
    ASSERT_TRUE(text.ok());
    // 0.35f is widened to a double before writing, hence the long number. Narrowing it again gives
    // the same float, so the comparison after reading back can be exact.
    EXPECT_EQ(*text,
              R"({"format":{"generator":"gen","version":"2"},"settings":{"rendering":null,"audio":{"volume":0.3499999940395355}},)"
              R"("scenes":[{"path":"a.scene","active":true,"preload":false}],"info":null})");
    auto back = parse_as<records::Project>(*text);
    ASSERT_TRUE(back.ok()) << back.error().message();
    // Also shows that a null `rendering` returns as none and not as a held null value, which would
    // compare unequal.
    EXPECT_EQ(*back, project);
    EXPECT_TRUE(parse_as<records::Project>(minimal).ok());
}

TEST(JsonRecord, ValuesBuiltInCodeReportThePathAlone) {
    // Records also travel as in-memory values (the game hands controllers over this way).
    Value settings = ObjectWriter().field("audio", Object{{"volume", "loud"}}).field("audio", Object{}).finish();
    EXPECT_EQ(settings.as_object()->size(), 1u);  // a field written twice keeps its last value, once
    EXPECT_EQ(read<records::Settings>(settings).error().message(), "missing field `volume` in `audio`");
    // `format` is given in its array form, so the error path uses an index, `format[1]`, in place
    // of the key `version`. Values built in code carry no text position, and the message ends
    // after the path.
    Value project = Object{{"format", Array{"g", 1}}, {"scenes", Array{}}};
    EXPECT_EQ(read<records::Project>(project).error().message(),
              "invalid type: integer `1`, expected a string in `format[1]`");
}

// A record reached through nested members and a codec of its own, read over
// a starting value.
struct Labelled {
    // The form stores `count` directly in the outer object, so this nesting does not appear in the
    // JSON.
    struct Inner {
        int count = 0;
    } inner;
    std::string label;
    int hidden = 7;  // not stored: keeps the starting value
};

// Labels stored upper-case.
struct ShoutCodec {
    // Delegates to the plain string codec first, so a non-string fails with the usual type error.
    // Then it demands a leading `!` and strips it: `!hi` becomes `hi`. The empty check must come
    // before `front()`, which is undefined on an empty string.
    static Result<std::string> read(const Cursor& at) {
        auto text = Codec<std::string>::read(at);
        if (!text) return text.error();
        if (text->empty() || text->front() != '!') return invalid_value(at, "a shouted label");
        return text->substr(1);
    }
    // Puts back the `!` that `read` removes, so a written label reads back as itself.
    static Value write(const std::string& label) { return Value("!" + label); }
};

// A member pointer cannot reach `inner.count`, so a lambda returns the reference; its `auto&`
// parameter accepts const and mutable records. The last argument makes the starting value. Its 3
// and 9 differ from the member initialisers 0 and 7, which shows which of the two a missing field
// takes.
const RecordForm<Labelled>& labelled_form() {
    static const RecordForm<Labelled> form(
        "Labelled",
        {
            with_default("count", [](auto& r) -> auto& { return r.inner.count; }),
            required<ShoutCodec>("label", &Labelled::label),
        },
        [] { return Labelled{.inner = {3}, .label = {}, .hidden = 9}; });
    return form;
}

TEST(JsonRecord, FormsReachNestedMembersWithTheirOwnCodecs) {
    // `count` is absent from the text, so it has to come from the starting value.
    auto read = labelled_form().read(*parse(R"({"label": "!hi"})"));
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read->inner.count, 3);  // the starting value
    EXPECT_EQ(read->label, "hi");
    EXPECT_EQ(read->hidden, 9);
    EXPECT_EQ(labelled_form().read(*parse(R"({"count": 1, "label": "hi"})")).error().message(),
              "invalid value: string \"hi\", expected a shouted label in `label` at line 1 column 26");

    // `read_into` starts from the given record and not from the form's starting value, so the
    // missing `count` stays 5 and does not become 3.
    Labelled over{.inner = {5}, .label = "old", .hidden = 1};
    ASSERT_TRUE(labelled_form().read_into(*parse(R"({"label": "!new"})"), over).ok());
    EXPECT_EQ(over.inner.count, 5);  // missing: kept
    EXPECT_EQ(over.label, "new");

    // `hidden` is not in the form and so is never written.
    EXPECT_EQ(*to_text(labelled_form().write(over), {.pretty = false}), R"({"count":5,"label":"!new"})");
    // The tag goes in front of the record's own fields.
    EXPECT_EQ(*to_text(labelled_form().write_tagged("Label", over), {.pretty = false}),
              R"({"type":"Label","count":5,"label":"!new"})");
}

// A family of polymorphic records: each kind tagged by "type" beside its own keys.
struct Shape {
    // Needed because a Circle is destroyed through `std::unique_ptr<Shape>`.
    virtual ~Shape() = default;
    virtual std::string describe() const = 0;
};
struct Circle : Shape {
    float radius = 0;
    std::string describe() const override { return "circle " + std::to_string(radius); }
};

// `required` returns a plain float even if the key is missing or wrong; the failure is held by the
// reader until `finish`. That call must come before the circle is handed out, or a failed read
// would pass as a valid shape. On success ownership moves to the base pointer.
Result<std::unique_ptr<Shape>> read_circle(const Cursor& at) {
    ObjectReader r(at, "Circle");
    auto circle = std::make_unique<Circle>();
    circle->radius = r.required<float>("radius");
    if (auto s = r.finish(); !s) return s.error();
    return std::unique_ptr<Shape>(std::move(circle));
}

TagRegistry<std::unique_ptr<Shape>>& shapes() {
    static TagRegistry<std::unique_ptr<Shape>> registry("Shape");
    // The initialiser runs once, on the first call, after `registry` exists. `Blob` is added twice
    // to make its tag ambiguous, and `Square` shares the circle reader since only its name is
    // used, in the list of known variants.
    static bool registered = [] {
        registry.add("Circle", read_circle);
        registry.add("Square", read_circle);
        registry.add("Blob", read_circle);
        registry.add("Blob", read_circle);
        return true;
    }();
    (void)registered;
    return registry;
}

// Returns the description on success and the message of whichever step failed otherwise.
std::string shape_of(std::string_view text) {
    auto value = parse(text);
    if (!value) return value.error().message();
    auto shape = shapes().read(*value);
    return shape ? (*shape)->describe() : shape.error().message();
}

TEST(JsonRecord, TaggedRecordsFindTheirKindWhereverTypeStands) {
    EXPECT_EQ(shape_of(R"({"type": "Circle", "radius": 2})"), "circle 2.000000");
    EXPECT_EQ(shape_of(R"({"radius": 2, "type": "Circle"})"), "circle 2.000000");
    struct Case {
        std::string error;
        std::string_view expected;
    };
    // A duplicate tag is not refused when it is added but when a document uses it, and it appears
    // twice in the sorted list of variants. Tags match by exact case. An unknown or ambiguous tag
    // is reported at the opening brace, a tag of the wrong type at the tag value itself.
    const Case cases[] = {
        {shape_of(R"({"radius": 2})"), "missing field `type` at line 1 column 1"},
        {shape_of(R"({"type": 5})"), "invalid type: integer `5`, expected dyn Shape in `type` at line 1 column 10"},
        {shape_of(R"("Circle")"), "invalid type: string \"Circle\", expected dyn Shape at line 1 column 8"},
        {shape_of(R"({"type": "circle"})"), "unknown variant `circle`, expected one of `Blob`, `Blob`, `Circle`, `Square` at line 1 column 1"},
        {shape_of(R"({"type": "Blob", "radius": 1})"), "non-unique tag of dyn Shape: \"Blob\" at line 1 column 1"},
        {shape_of(R"({"type": "Circle"})"), "missing field `radius` at line 1 column 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error, c.expected);

    // The tag comes first and the fields follow in the order of the calls.
    Value written = ObjectWriter::tagged("Circle").field("radius", 1.5f).field("note", "round").finish();
    EXPECT_EQ(*to_text(written, {.pretty = false}), R"({"type":"Circle","radius":1.5,"note":"round"})");
}

}  // namespace
}  // namespace tavik::json
