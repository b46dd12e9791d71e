/*
 * Builds component headers and carries out the id-based operations on component lists. Headers get
 * a fresh id and uuid in create and duplicate, and point at kind texts shared through one
 * process-wide list. The list functions read each id through id_of, under a read access that lasts
 * for that one question.
 */
#include "state/scene/components/component.hpp"

#include <algorithm>
#include <deque>
#include <mutex>

#include "helper/hash.hpp"
#include "state/common/id_manager.hpp"

namespace tavik {

// One mutex serves the tables of every T, and it is built on first use, so casts during static
// initialisation can take it.
std::mutex& component::cast_detail::fill_mutex() {
    static std::mutex mutex;
    return mutex;
}

namespace {

// The label and icon pairs in use, one copy each; a handful of kinds, so a
// short list. The texts' own addresses are compared first: a kind's
// components all come with the same ones.
const KindTexts* shared_kind_texts(std::string_view label, std::string_view icon) {
    static std::mutex mutex;
    // A deque, because emplace_back leaves existing elements where they are: the pointers handed
    // out stay valid as the list grows.
    static std::deque<KindTexts> known;
    const auto same_place = [&](const KindTexts& t) {
        return t.label.data() == label.data() && t.label.size() == label.size() && t.icon.data() == icon.data() &&
               t.icon.size() == icon.size();
    };
    std::lock_guard lock(mutex);
    for (const KindTexts& texts : known)
        if (same_place(texts)) return &texts;
    // Equal texts at other addresses, such as the same literal in two source files, still share
    // the first entry.
    for (const KindTexts& texts : known)
        if (texts.label == label && texts.icon == icon) return &texts;
    return &known.emplace_back(KindTexts{label, icon});
}

}  // namespace

void ComponentBase::set_kind_texts(std::string_view label, std::string_view icon) {
    // Two empty texts need neither the lock nor an entry.
    kind_texts = label.empty() && icon.empty() ? &no_kind_texts : shared_kind_texts(label, icon);
}

ComponentBase ComponentBase::create(std::string name, std::string_view type_label, std::string_view icon) {
    ComponentBase base;
    base.uuid = Uuid::v4().to_string();
    base.name = std::move(name);
    base.id = id_manager::next_id(id_manager::IdKind::Component);
    base.set_kind_texts(type_label, icon);
    return base;
}

// Fields are copied one by one, so a new header field must be added here to survive a copy. The
// idle flags start out false again, so the copy's own hooks decide them anew.
ComponentBase ComponentBase::duplicate() const {
    ComponentBase copy;
    copy.uuid = Uuid::v4().to_string();
    copy.is_enabled = is_enabled;
    copy.name = name;
    copy.info = info;
    copy.extras = extras;
    copy.tags = tags;
    copy.from_file = false;
    copy.export_ = export_;
    copy.id = id_manager::next_id(id_manager::IdKind::Component);
    copy.kind_texts = kind_texts;
    return copy;
}

namespace component {

namespace {
std::uint32_t id_of(const ComponentItem& item) { return item.read()->id(); }
}  // namespace

ComponentItem find_by_id(const std::vector<ComponentItem>& list, std::uint32_t id) {
    for (const auto& item : list)
        if (id_of(item) == id) return item;
    return {};
}

bool remove_by_id(std::vector<ComponentItem>& list, std::uint32_t id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const ComponentItem& c) { return id_of(c) == id; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool remove_by_ids(std::vector<ComponentItem>& list, const std::vector<std::uint32_t>& ids) {
    if (ids.empty()) return false;
    // Repeated ids collapse in the set and do no harm.
    std::unordered_set<std::uint32_t> set(ids.begin(), ids.end());
    auto removed = std::erase_if(list, [&set](const ComponentItem& c) { return !id_not_in_set(c, set); });
    return removed > 0;
}

std::vector<std::uint32_t> collect_ids(const std::vector<ComponentItem>& list) {
    std::vector<std::uint32_t> ids;
    ids.reserve(list.size());
    for (const auto& item : list) ids.push_back(id_of(item));
    return ids;
}

bool id_not_in_set(const ComponentItem& item, const std::unordered_set<std::uint32_t>& ids) {
    return !ids.contains(id_of(item));
}

// The position counts all of b, including the entries that are skipped. With ids 1, 2, 3, 4 in a
// and 1, 9, 3, 8 in b, half is 2: 9 at position 1 goes to the front, 8 at position 3 does not.
// When a has fewer than two components, half is 0 and nothing goes to the front.
std::vector<MergeEntry> components_to_merge(const std::vector<ComponentItem>& a,
                                            const std::vector<ComponentItem>& b) {
    auto a_ids = collect_ids(a);
    std::unordered_set<std::uint32_t> known(a_ids.begin(), a_ids.end());
    std::size_t half = a.size() / 2;
    std::vector<MergeEntry> result;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (known.contains(id_of(b[i]))) continue;
        result.push_back(MergeEntry{b[i], i < half});
    }
    return result;
}

}  // namespace component
}  // namespace tavik
