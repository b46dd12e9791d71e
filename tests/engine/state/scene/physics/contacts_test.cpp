/*
 * Feeds hand-made collider events to a ContactCollector and checks the contacts it reports between
 * nodes, without running a physics world. The collector keeps open pairs from frame to frame, so
 * the order of the frames within a test matters.
 */
#include <gtest/gtest.h>

#include "state/scene/physics/contacts.hpp"

namespace tavik {
namespace {

const ColliderHandle a1{1, 0}, a2{2, 0}, b1{3, 0}, b2{4, 0};

struct Collector : ::testing::Test {
    ContactCollector collector;
    std::set<ColliderHandle> gone;

    // Runs one full cycle in the order begin, queue, collect. The callbacks put indices 1 and 2 on
    // node 10 and the others on node 20, offer no fresh contact data, and report a collider as
    // alive until it is in `gone`.
    void frame(std::vector<ContactEvent> events) {
        collector.begin_frame();
        for (auto& e : events) collector.queue(e);
        collector.collect(
            [](ColliderHandle h) -> std::optional<ContactBody> {
                return ContactNode{h.index <= 2 ? 10u : 20u, std::nullopt};
            },
            [](ColliderHandle, ColliderHandle) { return std::optional<ContactData>{}; },
            [this](ColliderHandle h) { return !gone.contains(h); });
    }
    std::vector<ContactKind> kinds() const {
        std::vector<ContactKind> k;
        for (const auto& c : collector.contacts()) k.push_back(c.kind);
        return k;
    }
};

TEST_F(Collector, TwoColliderPairsMakeOneContactThatEndsWithTheLastPair) {
    ContactData data{{1, 2, 3}, {0, -1, 0}, {0, 2, 0}};
    // The first event names node 20 first, so its sides are swapped and the normal turns from -y
    // to +y. The velocity turns with it, and the impact speed stays 2.
    frame({{data, b1, a1, true}, {data, a2, b2, true}});
    ASSERT_EQ(kinds(), std::vector{ContactKind::Started});
    const ContactInfo& started = collector.contacts()[0];
    EXPECT_EQ(node_id_of(started.body_a), 10u) << "the side that sorts first";
    EXPECT_EQ(started.normal, glm::vec3(0, 1, 0)) << "turned round with the sides";
    EXPECT_FLOAT_EQ(started.impact_speed, 2.0f);
    frame({});
    EXPECT_EQ(kinds(), std::vector{ContactKind::Persisting});
    // The pair of a2 and b2 is still open, so the contact goes on.
    frame({{std::nullopt, a1, b1, false}});
    EXPECT_EQ(kinds(), std::vector{ContactKind::Persisting});
    gone.insert(b2);
    frame({});
    EXPECT_EQ(kinds(), std::vector{ContactKind::Ended}) << "a vanished collider ends the contact";
    EXPECT_EQ(collector.contacts()[0].point, glm::vec3(1, 2, 3)) << "with the last data";
    frame({{std::nullopt, a1, b1, false}});
    EXPECT_TRUE(kinds().empty()) << "a stop of an unknown pair is ignored";
}

TEST_F(Collector, StartWithoutGeometryAndPairsWithinOneNode) {
    frame({{std::nullopt, a1, a2, true}});
    EXPECT_TRUE(kinds().empty()) << "two colliders of one node";
    frame({{std::nullopt, a1, b1, true}});
    ASSERT_EQ(kinds(), std::vector{ContactKind::Started});
    EXPECT_EQ(collector.contacts()[0].impact_speed, 0.0f);
    EXPECT_EQ(collector.contacts()[0].point, glm::vec3(0.0f));
    // The pair of a1 and b1 is still open here. After clearing it is forgotten without an Ended
    // contact.
    collector.clear();
    frame({});
    EXPECT_TRUE(kinds().empty()) << "switching play empties the collector";
}

TEST(ContactInfoTest, SwappedTurnsTheSidesAndTwiceGivesItBack) {
    ContactInfo c{ContactNode{1, 2}, ContactGround{}, {1, 0, 0}, {0, -1, 0}, 3.0f, {0, 4, 0}, ContactKind::Persisting};
    ContactInfo s = c.swapped();
    EXPECT_TRUE(std::holds_alternative<ContactGround>(s.body_a));
    EXPECT_EQ(s.normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(s.relative_velocity, glm::vec3(0, -4, 0));
    EXPECT_EQ(s.point, c.point);
    ContactInfo back = s.swapped();
    EXPECT_EQ(back.body_a, c.body_a);
    EXPECT_EQ(back.normal, c.normal);
    // The high id 99 shows that the kind of body is compared before the id.
    const ContactBody node_side = ContactNode{99, 5}, ground = ContactGround{};
    EXPECT_LT(node_side, ground) << "the ground sorts last";
    // An empty optional sorts before one that holds 0.
    const ContactBody whole = ContactNode{3, std::nullopt}, instance = ContactNode{3, 0};
    EXPECT_LT(whole, instance);
}

}  // namespace
}  // namespace tavik
