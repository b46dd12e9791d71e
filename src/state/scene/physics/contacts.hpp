#pragma once
// The frame's contacts as the game reads them: the two sides by node id, what
// happened this frame (started, going on, ended) and where. The world feeds
// the collector the collider pairs that began or stopped touching in each
// step; the collector folds pairs into one contact per pair of sides.

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "state/scene/physics/handle_table.hpp"

namespace tavik {

// A collider of a node's body, or a static collider (then with its instance).
struct ContactNode {
    std::uint32_t node_id = 0;
    std::optional<std::uint32_t> instance;
    auto operator<=>(const ContactNode&) const = default;
};
struct ContactVehicle {
    std::uint32_t node_id = 0;
    auto operator<=>(const ContactVehicle&) const = default;
};
struct ContactCharacter {
    std::uint32_t node_id = 0;
    auto operator<=>(const ContactCharacter&) const = default;
};
struct ContactGround {
    auto operator<=>(const ContactGround&) const = default;
};
// Sides sort by alternative in this order, then by their fields: the ground last.
using ContactBody = std::variant<ContactNode, ContactVehicle, ContactCharacter, ContactGround>;

// The node id a side names; none for the ground.
std::optional<std::uint32_t> node_id_of(const ContactBody& side);

enum class ContactKind : std::uint8_t { Started, Persisting, Ended };

struct ContactData {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};             // from the first side toward the second
    glm::vec3 relative_velocity{0.0f};  // second side's velocity minus the first's, at `point`
};

struct ContactInfo {
    ContactBody body_a;
    ContactBody body_b;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float impact_speed = 0.0f;
    glm::vec3 relative_velocity{0.0f};
    ContactKind kind = ContactKind::Started;

    ContactInfo swapped() const;
};

using ColliderPair = std::pair<ColliderHandle, ColliderHandle>;

// A pair that began (`started`) or stopped touching during a step; the data
// is oriented from `first` toward `second`.
struct ContactEvent {
    std::optional<ContactData> data;
    ColliderHandle first;
    ColliderHandle second;
    bool started = true;
};

class ContactCollector {
public:
    // The side a collider stands for; none when it no longer resolves.
    using Resolve = std::function<std::optional<ContactBody>(ColliderHandle)>;
    // The current data of a touching pair, oriented from `first` to `second`.
    using PairData = std::function<std::optional<ContactData>(ColliderHandle first, ColliderHandle second)>;
    using Exists = std::function<bool(ColliderHandle)>;

    // This frame's records.
    const std::vector<ContactInfo>& contacts() const { return contacts_; }

    // Start of every fixed-step call: the previous frame's records go.
    void begin_frame();
    void queue(ContactEvent event) { events_.push_back(std::move(event)); }
    // Folds the queued events into records, then reports every contact that
    // goes on (with fresh data where the pair still touches) and ends those
    // whose colliders are all gone.
    void collect(const Resolve& resolve, const PairData& pair_data, const Exists& exists);
    // Everything, without records (play switched on or off).
    void clear();

private:
    struct BodyContact {
        std::optional<ContactData> data;
        std::set<ColliderPair> colliders;  // each as (collider of a, collider of b)
        float impact_speed = 0.0f;
        bool reported = false;
    };
    using SidePair = std::pair<ContactBody, ContactBody>;

    void start(const ContactEvent& event, const Resolve& resolve);
    void stop(const ContactEvent& event);
    void push(const SidePair& sides, const std::optional<ContactData>& data, float impact_speed, ContactKind kind);

    std::vector<ContactInfo> contacts_;
    std::map<SidePair, BodyContact> body_contacts_;
    std::map<ColliderPair, SidePair> collider_pairs_;  // smaller handle first
    std::vector<ContactEvent> events_;
};

}  // namespace tavik
