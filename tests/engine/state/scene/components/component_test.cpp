/*
 * Checks the header that components carry, the casts from a component to a concrete type or role,
 * and the functions that search, trim and merge component lists. The list tests build vectors of
 * ComponentItem handles, pass them to a function in the component namespace and compare the
 * outcome by identity with same() or by name. Copied handles refer to one component, so a handle
 * kept outside a list can be matched with the entry inside it. Lookup and removal by id rest on
 * the fresh ids that ComponentBase::create gives out.
 */
#include "state/scene/components/component.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../scene_test_components.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik {
namespace {

// A plain component type for the list operations.
class Marker final : public testing::TestComponent<Marker> {
public:
    using TestComponent::TestComponent;
};

ComponentItem marker(const std::string& name) { return ComponentItem::make_as<Marker>(name); }
ComponentItem transform(const std::string& name) { return ComponentItem::make_as<Transformation>(name); }

// Keeps list order, so one comparison of the result covers which entries are left, how many there
// are and how they are arranged.
std::vector<std::string> names(const std::vector<ComponentItem>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.read()->name());
    return out;
}

// Roles sit beside Component at different places in the object, so a cast
// must move the pointer by an offset of its own for each type.
class Weighing {
public:
    virtual ~Weighing() = default;
    virtual int weight() const = 0;
    // Makes this base larger than a bare virtual table pointer, which pushes the Component part of
    // RoleFirst further from the start of the object.
    int padding[3] = {};
};
// Both role classes below implement this one, but at different distances from their Component
// part. An offset remembered for one of them would be wrong for the other, so it has to be kept
// per concrete type.
class Counting {
public:
    virtual ~Counting() = default;
    virtual int count() const = 0;
};
// The role before Component: Component is not at the object's start.
class RoleFirst final : public Weighing, public testing::TestComponent<RoleFirst>, public Counting {
public:
    using TestComponent::TestComponent;
    int weight() const override { return 7; }
    int count() const override { return 3; }
};
class RoleAfter final : public testing::TestComponent<RoleAfter>, public Counting {
public:
    using TestComponent::TestComponent;
    int count() const override { return 5; }
};

// dynamic_cast serves as the reference answer. The four items cover a role before Component, a
// role after it, and two types without any role, where both casts must give null.
TEST(ComponentCasts, AnswerWhatDynamicCastAnswersForTypesAndRolesAtAnyPlaceAndFromManyThreads) {
    const std::vector<ComponentItem> items{ComponentItem::make_as<RoleFirst>("first"),
                                           ComponentItem::make_as<RoleAfter>("after"), marker("marker"),
                                           transform("transform")};
    auto check = [&](const Component& c) {
        EXPECT_EQ(component::as<Weighing>(c), dynamic_cast<const Weighing*>(&c)) << c.name();
        EXPECT_EQ(component::as<Counting>(c), dynamic_cast<const Counting*>(&c)) << c.name();
        EXPECT_EQ(component::as<RoleFirst>(c), dynamic_cast<const RoleFirst*>(&c)) << c.name();
        EXPECT_EQ(component::as<Transformation>(c), dynamic_cast<const Transformation*>(&c)) << c.name();
        // Calls through the converted pointer as well as comparing it: a wrong offset would reach
        // the wrong virtual table. The possible results here are 3 and 5.
        if (const Counting* counting = component::as<Counting>(c)) {
            EXPECT_GT(counting->count(), 0);
        }
    };
    // The first casts of each type race to fill the tables.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // The threads read the same four components at once. They capture items by reference,
            // so they must be joined before items goes out of scope.
            for (const ComponentItem& item : items) check(*item.read());
        });
    for (std::thread& thread : threads) thread.join();
    // Repeats the checks on one thread after the race, so a wrong answer stored during it would
    // still show up.
    for (const ComponentItem& item : items) check(*item.read());
    // The cast also has to work on a component opened for writing and then yield a pointer of the
    // role type.
    EXPECT_EQ(component::as<Weighing>(*items[0].write())->weight(), 7);
    EXPECT_EQ(component::find_first<Counting>(items), items[0]);
    EXPECT_EQ(component::find_all<Counting>(items).size(), 2u);
}

TEST(ComponentBase, NewHeadersAreEnabledExportedWithFreshIdsAndUuids) {
    auto a = ComponentBase::create("a", "Label", "I");
    auto b = ComponentBase::create("b", "Label", "I");
    // Ids come from a running counter. The difference is exactly one because no other header is
    // created between the two calls.
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_NE(a.uuid, b.uuid);
    // The usual text form of a UUID has 32 hex digits and 4 hyphens, which makes 36 characters.
    EXPECT_EQ(a.uuid.size(), 36u);
    EXPECT_TRUE(a.is_enabled);
    EXPECT_TRUE(a.export_);
    EXPECT_FALSE(a.from_file);
    EXPECT_FALSE(a.info);
}

// A scene holds many components of few kinds: each kind's label and icon are
// held once, whatever storage the texts come from, and a header without them
// shows empty ones.
TEST(ComponentBase, HeadersOfOneLabelAndIconShareOneCopyOfTheTexts) {
    static const std::string label = "Shared label";
    // A copy with a buffer of its own. The headers can share their texts only if the lookup
    // compares contents and not addresses.
    static const std::string same_label = label;
    auto a = ComponentBase::create("a", label, "I");
    auto b = ComponentBase::create("b", same_label, "I");
    auto other = ComponentBase::create("c", label, "J");
    EXPECT_EQ(a.kind_texts, b.kind_texts);
    // Label and icon count together: the same label with another icon needs a separate entry.
    EXPECT_NE(a.kind_texts, other.kind_texts);
    EXPECT_EQ(b.type_label(), "Shared label");
    EXPECT_EQ(other.icon(), "J");
    // Default construction bypasses create(), so no texts were ever assigned. The accessors must
    // cope with that and return empty text.
    ComponentBase read;
    EXPECT_EQ(read.type_label(), "");
    EXPECT_EQ(read.icon(), "");
}

// Fields fall into three groups. Name, info, enabled state, extras, tags and kind texts are
// carried over; id and uuid are made anew; from_file, remove_requested and render_item go back to
// their initial state.
TEST(ComponentBase, DuplicateKeepsContentButNotIdentityOrRuntimeState) {
    auto source = ComponentBase::create("src", "Label", "I");
    source.from_file = true;
    source.remove_requested = true;
    // Set to the opposite of the default, so that finding false in the copy proves that it was
    // copied.
    source.is_enabled = false;
    source.info = "note";
    source.extras.set_string("k", "v");
    source.tags["t"] = TagData{};
    // The source owns its render item alone through a unique_ptr, so the duplicate has to start
    // without one.
    source.render_item = std::make_unique<RenderItem>();
    auto copy = source.duplicate();
    EXPECT_NE(copy.id, source.id);
    EXPECT_NE(copy.uuid, source.uuid);
    EXPECT_EQ(copy.name, "src");
    EXPECT_EQ(*copy.info, "note");
    EXPECT_FALSE(copy.is_enabled);
    ASSERT_NE(copy.extras.get<std::string>("k"), nullptr);
    EXPECT_EQ(copy.tags.count("t"), 1u);
    EXPECT_FALSE(copy.from_file);
    EXPECT_FALSE(copy.remove_requested);
    EXPECT_EQ(copy.render_item, nullptr);
    EXPECT_EQ(copy.type_label(), "Label");
}

TEST(ComponentLists, TypeLookupsIgnoreEnabledAndKeepListOrder) {
    auto t1 = transform("t1");
    // Disabled before the search and still expected as the first match: callers that want active
    // components have to check the flag themselves.
    t1.write()->set_enabled(false);
    std::vector<ComponentItem> list{marker("m"), t1, marker("n"), transform("t2")};
    EXPECT_TRUE(component::find_first<Transformation>(list).same(t1));
    EXPECT_EQ(names(component::find_all<Transformation>(list)), (std::vector<std::string>{"t1", "t2"}));
    EXPECT_TRUE(component::find_all<Transformation>({}).empty());
    // A search without a match returns an empty handle, which tests as false and must not be read.
    EXPECT_FALSE(component::find_first<Transformation>({marker("x")}));
}

TEST(ComponentLists, NamedLookupsFindTheirTypesAndRoles) {
    auto mesh_a = ComponentItem::make_as<testing::TestMesh>();
    auto mesh_b = ComponentItem::make_as<testing::TestMesh>();
    mesh_a.write()->set_enabled(false);
    auto material = ComponentItem::make_as<Material>("m");
    std::vector<ComponentItem> list{mesh_a, material, mesh_b};
    EXPECT_TRUE(component::find_mesh(list).same(mesh_a)) << "disabled components are found too";
    auto meshes = component::find_all_meshes(list);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_TRUE(meshes[1].same(mesh_b));
    EXPECT_TRUE(component::find_material(list).same(material));
    EXPECT_FALSE(component::find_transformation(list));
    EXPECT_TRUE(component::find_all_morph_targets(list).empty());

    Node node;
    EXPECT_FALSE(component::has_morph_target(node));
    node.components.push_back(ComponentItem::make_as<MorphTarget>("mt", 0u));
    EXPECT_TRUE(component::has_morph_target(node));
}

TEST(ComponentLists, IdLookupAndRemovalTakeTheFirstMatchOnly) {
    auto twice = marker("twice");
    auto other = marker("other");
    std::vector<ComponentItem> list{other, twice, twice};
    // The list holds the same component twice, so one id matches two entries.
    std::uint32_t id = twice.read()->id();
    EXPECT_TRUE(component::find_by_id(list, id).same(twice));
    EXPECT_TRUE(component::remove_by_id(list, id));
    EXPECT_EQ(list.size(), 2u);
    // From {other, twice, twice} the entry at index 1 goes and the second one moves into its
    // place.
    EXPECT_TRUE(list[1].same(twice));
    // No entry has id 0, so the call reports false and leaves the length at two.
    EXPECT_FALSE(component::remove_by_id(list, 0));
    EXPECT_EQ(list.size(), 2u);
}

TEST(ComponentLists, RemoveByIdsDropsEveryListedIdAndReportsIt) {
    auto a = marker("a"), b = marker("b"), c = marker("c");
    // Here b is listed twice and both entries must go, unlike remove_by_id, which stops after one.
    std::vector<ComponentItem> list{a, b, c, b};
    EXPECT_FALSE(component::remove_by_ids(list, {}));
    const std::uint32_t b_id = b.read()->id();
    // An id without a match does no harm: the result is true as soon as something was removed. The
    // repeated call below finds b gone and returns false.
    EXPECT_TRUE(component::remove_by_ids(list, {b_id, 0}));
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(component::remove_by_ids(list, {b_id}));
}

// The merge rule: components of b missing from a, flagged for the front when
// their position in b is below half of a's length.
TEST(ComponentLists, MergeTable) {
    struct Case {
        const char* what;
        std::size_t a_size;
        std::vector<int> new_positions;  // where in b the components unknown to a sit
        std::size_t b_size;
        std::vector<bool> front;
    };
    // Half is an integer division. For five components in a it is 2, so positions 0 and 1 go to
    // the front and 3 does not. For one component it is 0, and position 0 is not below it, so the
    // new component is appended.
    const std::vector<Case> cases{
        {"empty a: all appended", 0, {0, 1, 2}, 3, {false, false, false}},
        {"a of 5: positions 0 and 1 go to the front", 5, {0, 1, 3}, 5, {true, true, false}},
        {"a of 1: half is 0", 1, {0}, 2, {false}},
        {"nothing new", 4, {}, 4, {}},
    };
    for (const auto& c : cases) {
        std::vector<ComponentItem> a;
        for (std::size_t i = 0; i < c.a_size; ++i) a.push_back(marker("a" + std::to_string(i)));
        std::vector<ComponentItem> b;
        std::size_t next_known = 0;
        for (std::size_t i = 0; i < c.b_size; ++i) {
            bool is_new = std::find(c.new_positions.begin(), c.new_positions.end(), int(i)) != c.new_positions.end();
            // Places not listed as new are filled with components of a in order. In the second
            // row, positions 2 and 4 of b receive a0 and a1. A row must leave no more such places
            // than a has components, or at() throws.
            b.push_back(is_new ? marker("new" + std::to_string(i)) : a.at(next_known++));
        }
        auto pairs = component::components_to_merge(a, b);
        ASSERT_EQ(pairs.size(), c.new_positions.size()) << c.what;
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            // The pairs come in the order of b, so pair k belongs to the k-th listed position.
            EXPECT_TRUE(pairs[k].item.same(b[c.new_positions[k]])) << c.what;
            EXPECT_EQ(pairs[k].front, c.front[k]) << c.what << " pair " << k;
        }
    }
}

}  // namespace
}  // namespace tavik
