// Node searches and the questions that depend on a node's ancestors.
#include <memory>

#include <re2/re2.h>

#include "helper/console_log.hpp"
#include "helper/generic.hpp"
#include "helper/utf8.hpp"
#include "state/scene/components/alpha.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/node.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::node";

// A pattern that does not compile is logged and gives nothing (no match).
std::unique_ptr<re2::RE2> compile(const std::string& pattern) {
    // RE2 would write its own message for a bad pattern. Switching that off leaves the log_error
    // below as the one report, which names the pattern and the reason.
    re2::RE2::Options options;
    options.set_log_errors(false);
    auto expression = std::make_unique<re2::RE2>(pattern, options);
    if (!expression->ok()) {
        log_error(log_target, "node: invalid name pattern '{}': {}", pattern, expression->error());
        return nullptr;
    }
    return expression;
}

// Tests a node before its children and finishes one item's subtree before the next item: for a
// list of A (child B) and C the order is A, B, C. Each node's read lock is held while its subtree
// is searched, so `match` runs with the whole path down to the node locked. An empty handle means
// no match.
template <typename Match>
NodeItem find_depth_first(const std::vector<NodeItem>& list, const Match& match) {
    for (const auto& item : list) {
        auto node = item.read();
        if (match(*node)) return item;
        if (NodeItem found = find_depth_first(node->children, match)) return found;
    }
    return {};
}

// Animation candidates: the node's own in list order, then each descendant's.
template <typename Visit>
void visit_animations(const Node& node, const Visit& visit) {
    // A `visit` that answers false ends the whole walk, here before the descendants are even
    // collected.
    for (const auto& c : node.components)
        if (component::is<AnimationRole>(c) && !visit(c)) return;
    for (const auto& item : node::collect_nodes_recursive(node.children)) {
        auto d = item.read();
        for (const auto& c : d->components)
            if (component::is<AnimationRole>(c) && !visit(c)) return;
    }
}

// The name is lowered but a pattern is compiled as given, so its letters have to be lower case to
// match: "walk" finds a component named "Walk_01".
std::string lowered_name(const ComponentItem& c) { return utf8::to_lower(c.read()->name()); }

// Walks the ancestors (not the node itself); stops when `visit` answers true.
template <typename Visit>
bool any_ancestor(const Node& node, const Visit& visit) {
    // One ancestor is locked at a time. The next handle is fetched under the lock, and the lock is
    // given up before `p` is overwritten, because `p` may be the handle that keeps the locked node
    // alive.
    for (NodeItem p = node.parent_node(); p;) {
        auto guard = p.read();
        if (visit(*guard)) return true;
        NodeItem next = guard->parent_node();
        guard.unlock();
        p = std::move(next);
    }
    return false;
}

}  // namespace

namespace node {

// The nodes of `list` themselves are candidates too. With duplicate ids the first one in
// depth-first order wins.
NodeItem find_node_by_id(const std::vector<NodeItem>& list, std::uint32_t id) {
    return find_depth_first(list, [id](const Node& n) { return n.id == id; });
}

NodeItem find_node_by_name(const std::vector<NodeItem>& list, const std::string& name) {
    return find_depth_first(list, [&name](const Node& n) { return n.name == name; });
}

}  // namespace node

// A pattern that does not compile gives the same empty handle as one that matches nothing; only
// the log tells them apart.
NodeItem Node::find_node_by_name_pattern(const std::string& pattern) const {
    auto expression = compile(pattern);
    return expression ? find_descendant_matching(*expression) : NodeItem{};
}

// Starts at the children, so this node's own name is never tested. The expression may match
// anywhere in a name, and the name is compared with its case kept, unlike the animation searches
// below.
NodeItem Node::find_descendant_matching(const re2::RE2& expression) const {
    return find_depth_first(children,
                            [&expression](const Node& n) { return re2::RE2::PartialMatch(n.name, expression); });
}

ComponentItem Node::find_animation_by_pattern(const std::string& pattern) const {
    auto expression = compile(pattern);
    ComponentItem found;
    if (!expression) return found;
    visit_animations(*this, [&](const ComponentItem& c) {
        if (!re2::RE2::PartialMatch(lowered_name(c), *expression)) return true;
        // Answering false stops the walk at the first match, so this node's own animations win
        // over those of its descendants.
        found = c;
        return false;
    });
    return found;
}

std::vector<ComponentItem> Node::find_animations_by_pattern(const std::string& pattern) const {
    auto expression = compile(pattern);
    std::vector<ComponentItem> found;
    if (!expression) return found;
    visit_animations(*this, [&](const ComponentItem& c) {
        if (re2::RE2::PartialMatch(lowered_name(c), *expression)) found.push_back(c);
        // Answers true even after a match, so the walk goes on and the result keeps the visiting
        // order.
        return true;
    });
    return found;
}

ComponentItem Node::find_animation_by_words(const std::vector<std::string>& include,
                                            const std::vector<std::string>& exclude) const {
    ComponentItem found;
    visit_animations(*this, [&](const ComponentItem& c) {
        if (!generic::contains_words(lowered_name(c), include, exclude)) return true;
        found = c;
        return false;
    });
    return found;
}

// The node itself comes first, then its descendants depth-first. Its read lock is held for the
// whole search.
NodeItem Node::find_animated_node(const NodeItem& node) {
    auto has_animation = [](const Node& n) { return static_cast<bool>(component::find_first<AnimationRole>(n.components)); };
    auto guard = node.read();
    if (has_animation(*guard)) return node;
    return find_depth_first(guard->children, has_animation);
}

// Only ancestors count: a node is not its own ancestor here. has_id_in_ancestry is the form that
// includes the node itself.
bool Node::has_ancestor_with_id(std::uint32_t ancestor_id) const {
    return any_ancestor(*this, [ancestor_id](const Node& a) { return a.id == ancestor_id; });
}

bool Node::has_ancestor(const NodeItem& other) const {
    // The caller holds this node: asked about itself, it is not locked again.
    const std::uint32_t other_id = other.holds(*this) ? id : other.read()->id;
    return has_ancestor_with_id(other_id);
}

bool Node::has_id_in_ancestry(const NodeItem& other) const {
    const std::uint32_t other_id = other.holds(*this) ? id : other.read()->id;
    return other_id == id || has_ancestor_with_id(other_id);
}

// The visitor never answers true, so the walk reaches the top: a node without a parent has depth
// 0, its grandchild depth 2.
std::uint32_t Node::depth() const {
    std::uint32_t steps = 0;
    any_ancestor(*this, [&steps](const Node&) {
        ++steps;
        return false;
    });
    return steps;
}

// The search begins at `node` itself, so a model root is its own answer. The result is empty when
// no node up to the top is marked.
NodeItem Node::find_model_root(const NodeItem& node) {
    for (NodeItem n = node; n;) {
        auto guard = n.read();
        if (guard->model_root) return n;
        NodeItem next = guard->parent_node();
        guard.unlock();
        n = std::move(next);
    }
    return {};
}

// One hidden ancestor hides the node. The own flag is tested first, which spares the walk when it
// already decides; the collision questions below work alike.
bool Node::is_visible_in_hierarchy() const {
    return settings.visible && !any_ancestor(*this, [](const Node& a) { return !a.settings.visible; });
}

bool Node::has_collision_in_hierarchy() const {
    return settings.collision && !any_ancestor(*this, [](const Node& a) { return !a.settings.collision; });
}

bool Node::has_camera_collision_in_hierarchy() const {
    return settings.camera_collision &&
           !any_ancestor(*this, [](const Node& a) { return !a.settings.camera_collision; });
}

// Here a raised flag spreads downwards, so one locked node on the path is enough.
bool Node::is_locked_in_hierarchy() const {
    return settings.locked || any_ancestor(*this, [](const Node& a) { return a.settings.locked; });
}

bool Node::is_internal_in_hierarchy() const {
    return has_internal_tag(tags) || any_ancestor(*this, [](const Node& a) { return has_internal_tag(a.tags); });
}

// Multiplies the enabled Alpha components, and one of them without inheritance cuts the node off
// from its parent. Values 0.5 and 0.4 give 0.2; without an enabled Alpha the answer is 1 and true.
std::pair<float, bool> Node::own_alpha() const {
    float alpha = 1.0f;
    bool inheritance = true;
    for (const auto& item : components) {
        auto c = item.read();
        const auto* a = component::as<Alpha>(*c);
        if (!a || !c->is_enabled()) continue;
        alpha *= a->data.alpha;
        inheritance = inheritance && a->data.alpha_inheritance;
    }
    return {alpha, inheritance};
}

// Each level applies its own inheritance before handing its value down. With a root of 0.5, a
// middle node of 0.8 that does not inherit and an inheriting leaf of 0.5, the middle stays 0.8 and
// the leaf gets 0.5 * 0.8 = 0.4.
float Node::alpha_in_hierarchy() const {
    auto [alpha, inheritance] = own_alpha();
    NodeItem p = parent_node();
    if (!p) return alpha;
    float parent_alpha = p.read()->alpha_in_hierarchy();
    return inheritance ? alpha * parent_alpha : alpha;
}

// A node that is not Static governs itself. A Static one takes the settings of the nearest
// ancestor that is not Static, as a whole and not field by field, and keeps its own when there is
// none.
PhysicsSettings Node::physics_settings_in_force() const {
    if (settings.physics.body_type != BodyType::Static) return settings.physics;
    PhysicsSettings governing = settings.physics;
    any_ancestor(*this, [&governing](const Node& a) {
        if (a.settings.physics.body_type == BodyType::Static) return false;
        governing = a.settings.physics;
        return true;
    });
    return governing;
}

}  // namespace tavik
