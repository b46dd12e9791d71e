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

// The records that name the node on either side, each turned so that
// `body_a` names it.
std::vector<ContactInfo> contacts_of_node(const std::vector<ContactInfo>& contacts, std::uint32_t node_id);

using ColliderPair = std::pair<ColliderHandle, ColliderHandle>;

// A pair that began (`started`) or stopped touching during a step; the data
// is oriented from `first` toward `second`.
struct ContactEvent {
    std::optional<ContactData> data;
    ColliderHandle first;
    ColliderHandle second;
    bool started = true;
};

// A collider near a character's capsule, found by the character's contact query.
struct CharacterHit {
    ColliderHandle collider;
    float distance = 0.0f;  // negative while they overlap
    glm::vec3 point{0.0f};   // on the collider
    glm::vec3 normal{0.0f};  // from the character toward the collider
    glm::vec3 relative_velocity{0.0f};
};

// A character contact starts this close and goes on while it stays within the next.
inline constexpr float character_contact_start = 0.03f;
inline constexpr float character_contact_keep = 0.08f;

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
    // Replaces the character's hits of this frame.
    void set_character_hits(std::uint32_t character, std::vector<CharacterHit> hits);
    // Forgets the character's hits and contacts without Ended records.
    void remove_character(std::uint32_t character);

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
    void take_character_hits(const Resolve& resolve);
    void push(const SidePair& sides, const std::optional<ContactData>& data, float impact_speed, ContactKind kind);

    std::vector<ContactInfo> contacts_;
    std::map<SidePair, BodyContact> body_contacts_;
    std::map<ColliderPair, SidePair> collider_pairs_;  // smaller handle first
    std::vector<ContactEvent> events_;
    std::map<std::uint32_t, std::vector<CharacterHit>> pending_hits_;
    struct CharacterContact {
        ContactData data;
        float impact_speed = 0.0f;
    };
    std::map<std::pair<std::uint32_t, ContactBody>, CharacterContact> character_contacts_;
    std::set<std::uint32_t> characters_seen_;
};

}  // namespace tavik
