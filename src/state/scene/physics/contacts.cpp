/*
 * Turns queued collider events and character hits into one frame's list of contact records. A
 * frame goes from begin_frame, through queued events and hits, to collect, which applies the
 * events in order, then the character hits, then reports what goes on or has lost its colliders.
 * Body contacts are keyed by a sorted pair of sides and hold the set of touching collider pairs,
 * so many colliders give one contact. A second map leads from a collider pair back to its sides,
 * and both maps must change together.
 */
#include "state/scene/physics/contacts.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

namespace tavik {

namespace {

// One key for a pair whichever way round an event names it.
ColliderPair ordered(ColliderHandle a, ColliderHandle b) { return a < b ? ColliderPair{a, b} : ColliderPair{b, a}; }

ContactData reversed(const ContactData& data) { return {data.point, -data.normal, -data.relative_velocity}; }

// The normal runs from first to second and the velocity is second minus first, so approach gives a
// negative dot product: normal (1, 0, 0) with velocity (-3, 0, 0) gives 3. Separating sides and
// absent data give 0.
float impact_speed_of(const std::optional<ContactData>& data) {
    return data ? std::max(0.0f, -glm::dot(data->normal, data->relative_velocity)) : 0.0f;
}

}  // namespace

std::optional<std::uint32_t> node_id_of(const ContactBody& side) {
    return std::visit(
        [](const auto& s) -> std::optional<std::uint32_t> {
            // Picked at compile time by whether the alternative has a `node_id` field, so a new
            // kind of side with one is covered without a change here.
            if constexpr (requires { s.node_id; })
                return s.node_id;
            else
                return std::nullopt;
        },
        side);
}

// The impact speed stays, since negating both the normal and the velocity leaves their dot product
// the same.
ContactInfo ContactInfo::swapped() const {
    ContactInfo other = *this;
    std::swap(other.body_a, other.body_b);
    other.normal = -normal;
    other.relative_velocity = -relative_velocity;
    return other;
}

std::vector<ContactInfo> contacts_of_node(const std::vector<ContactInfo>& contacts, std::uint32_t node_id) {
    std::vector<ContactInfo> found;
    for (const ContactInfo& contact : contacts) {
        // A contact with the node on both sides is returned once, unturned. The ground gives an
        // empty optional, which equals no id.
        if (node_id_of(contact.body_a) == node_id) {
            found.push_back(contact);
        } else if (node_id_of(contact.body_b) == node_id) {
            found.push_back(contact.swapped());
        }
    }
    return found;
}

void ContactCollector::begin_frame() {
    contacts_.clear();
    characters_seen_.clear();
    for (auto& [sides, contact] : body_contacts_) contact.reported = false;
}

void ContactCollector::clear() {
    contacts_.clear();
    body_contacts_.clear();
    collider_pairs_.clear();
    events_.clear();
    pending_hits_.clear();
    character_contacts_.clear();
    characters_seen_.clear();
}

void ContactCollector::set_character_hits(std::uint32_t character, std::vector<CharacterHit> hits) {
    // An empty list matters too: it marks the character as queried, so its contacts end, whereas a
    // character with no entry has its contacts repeated by collect.
    pending_hits_[character] = std::move(hits);
}

void ContactCollector::remove_character(std::uint32_t character) {
    pending_hits_.erase(character);
    std::erase_if(character_contacts_, [&](const auto& entry) { return entry.first.first == character; });
}

void ContactCollector::take_character_hits(const Resolve& resolve) {
    auto pending = std::move(pending_hits_);
    pending_hits_.clear();
    for (auto& [character, hits] : pending) {
        characters_seen_.insert(character);
        // One collider per side, the closest: hits at 0.05 and 0.01 on the same side leave the
        // 0.01 one. The pointers refer into `hits`, which is not changed while they are in use.
        std::map<ContactBody, const CharacterHit*> nearest;
        for (const auto& hit : hits) {
            auto side = resolve(hit.collider);
            if (!side) continue;
            auto [at, fresh] = nearest.try_emplace(*side, &hit);
            if (!fresh && hit.distance < at->second->distance) at->second = &hit;
        }
        const ContactBody self = ContactCharacter{character};
        std::set<ContactBody> seen;
        for (const auto& [side, hit] : nearest) {
            const ContactData data{hit->point, hit->normal, hit->relative_velocity};
            auto key = std::pair{character, side};
            auto found = character_contacts_.find(key);
            if (found != character_contacts_.end()) {
                // The wider keep limit stops flicker: a gap of 0.05 continues an existing contact
                // but starts none. At 0.09 the side is not marked seen, so the loop below ends the
                // contact with its last data.
                if (hit->distance > character_contact_keep) continue;
                found->second.data = data;
                seen.insert(side);
                // The impact speed remains the one measured at the start, while the point, normal
                // and velocity are renewed.
                push({self, side}, data, found->second.impact_speed, ContactKind::Persisting);
            } else if (hit->distance <= character_contact_start) {
                float impact = impact_speed_of(data);
                character_contacts_.emplace(key, CharacterContact{data, impact});
                seen.insert(side);
                push({self, side}, data, impact, ContactKind::Started);
            }
        }
        for (auto it = character_contacts_.begin(); it != character_contacts_.end();) {
            if (it->first.first != character || seen.contains(it->first.second)) {
                ++it;
                continue;
            }
            push({self, it->first.second}, it->second.data, it->second.impact_speed, ContactKind::Ended);
            it = character_contacts_.erase(it);
        }
    }
}

void ContactCollector::push(const SidePair& sides, const std::optional<ContactData>& data, float impact_speed,
                            ContactKind kind) {
    ContactData shown = data.value_or(ContactData{});
    contacts_.push_back(
        ContactInfo{sides.first, sides.second, shown.point, shown.normal, impact_speed, shown.relative_velocity, kind});
}

void ContactCollector::start(const ContactEvent& event, const Resolve& resolve) {
    auto first = resolve(event.first);
    auto second = resolve(event.second);
    // Colliders of the same side make no contact with each other.
    if (!first || !second || *first == *second) return;
    ColliderHandle collider_a = event.first, collider_b = event.second;
    std::optional<ContactData> data = event.data;
    // Sides, colliders and data turn together, so that the normal still runs from the first side
    // to the second and each stored pair lists the first side's collider first.
    if (*second < *first) {
        std::swap(first, second);
        std::swap(collider_a, collider_b);
        if (data) data = reversed(*data);
    }
    SidePair sides{*first, *second};
    collider_pairs_[ordered(collider_a, collider_b)] = sides;
    auto found = body_contacts_.find(sides);
    if (found != body_contacts_.end()) {
        // A further collider pair joins the contact without a second Started record, and the first
        // impact speed stands.
        found->second.colliders.insert({collider_a, collider_b});
        return;
    }
    BodyContact contact{data, {{collider_a, collider_b}}, impact_speed_of(data), true};
    body_contacts_.emplace(sides, contact);
    push(sides, data, contact.impact_speed, ContactKind::Started);
}

void ContactCollector::stop(const ContactEvent& event) {
    // The sides come from the map and not from resolving, since a collider may be gone by the time
    // its stop is handled. A pair that start turned away is not found and is ignored.
    auto pair = collider_pairs_.find(ordered(event.first, event.second));
    if (pair == collider_pairs_.end()) return;
    SidePair sides = pair->second;
    collider_pairs_.erase(pair);
    auto found = body_contacts_.find(sides);
    if (found == body_contacts_.end()) return;
    auto& colliders = found->second.colliders;
    // The event may name the pair in either order, while the set holds it in side order.
    colliders.erase({event.first, event.second});
    colliders.erase({event.second, event.first});
    if (!colliders.empty()) return;
    push(sides, found->second.data, found->second.impact_speed, ContactKind::Ended);
    body_contacts_.erase(found);
}

void ContactCollector::collect(const Resolve& resolve, const PairData& pair_data, const Exists& exists) {
    std::vector<ContactEvent> events = std::move(events_);
    events_.clear();
    for (const auto& event : events) event.started ? start(event, resolve) : stop(event);
    take_character_hits(resolve);

    std::vector<SidePair> ended;
    for (auto& [sides, contact] : body_contacts_) {
        for (auto it = contact.colliders.begin(); it != contact.colliders.end();) {
            // Catches colliders removed without a stop event; their pair entry goes as well, so a
            // later stop finds nothing.
            if (exists(it->first) && exists(it->second)) {
                ++it;
                continue;
            }
            collider_pairs_.erase(ordered(it->first, it->second));
            it = contact.colliders.erase(it);
        }
        if (contact.colliders.empty()) {
            ended.push_back(sides);
            continue;
        }
        // A contact that started this frame already has its record.
        if (contact.reported) continue;
        for (const auto& [a, b] : contact.colliders) {
            // The first pair that yields data is enough; if none does, the last known data is
            // shown.
            if (auto fresh = pair_data(a, b)) {
                contact.data = fresh;
                break;
            }
        }
        push(sides, contact.data, contact.impact_speed, ContactKind::Persisting);
    }
    // Erased only after the walk, because erasing an entry inside the range loop would invalidate
    // its iterator.
    for (const auto& sides : ended) {
        auto found = body_contacts_.find(sides);
        push(sides, found->second.data, found->second.impact_speed, ContactKind::Ended);
        body_contacts_.erase(found);
    }
    for (const auto& [key, contact] : character_contacts_)
        if (!characters_seen_.contains(key.first))
            push({ContactCharacter{key.first}, key.second}, contact.data, contact.impact_speed,
                 ContactKind::Persisting);
}

}  // namespace tavik
