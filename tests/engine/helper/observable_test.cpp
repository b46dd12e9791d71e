/*
 * Pins what an observer list does when its callbacks change it, or dispatch again, while it is
 * running them. Callbacks append words to the owner's log, so the order and number of calls can be
 * compared after one dispatch and again after a second. Most tests hand the owner over directly;
 * the last goes through a shared cell, where locking matters too.
 */
#include "helper/observable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helper/shared.hpp"

namespace tavik {
namespace {

// The list lives inside the object its callbacks receive, so a callback can reach the very list
// that is running it.
struct Owner {
    Observable<Owner> observers;
    std::vector<std::string> calls;
};

TEST(Observable, EntryAddedDuringDispatchRunsFromTheNextDispatchAfterTheOthers) {
    Owner owner;
    owner.observers.add([](Owner& o) {
        o.calls.push_back("a");
        if (o.calls.size() == 1) o.observers.add([](Owner& o2) { o2.calls.push_back("late"); });
    });
    owner.observers.add([](Owner& o) { o.calls.push_back("b"); });

    owner.observers.notify_direct(owner);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"a", "b"}));
    owner.calls.clear();
    owner.observers.notify_direct(owner);
    // The cleared log makes the size 1 again after "a", so this dispatch adds a second late entry;
    // only the first one shows, as the new one waits for a third dispatch.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"a", "b", "late"}));
}

TEST(Observable, OnceEntryRunsInExactlyOneDispatch) {
    Owner owner;
    owner.observers.add([](Owner& o) { o.calls.push_back("once"); }, true);
    owner.observers.add([](Owner& o) { o.calls.push_back("always"); });
    owner.observers.notify_direct(owner);
    owner.observers.notify_direct(owner);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"once", "always", "always"}));
    // The once entry has left the list, not merely fallen silent.
    EXPECT_EQ(owner.observers.size(), 1u);
}

TEST(Observable, RemovalAskedDuringDispatchLetsTheEntryRunOnceMore) {
    Owner owner;
    // Captured by reference because the id exists only after the second add, yet the first
    // callback needs it at dispatch.
    std::uint64_t second = 0;
    owner.observers.add([&second](Owner& o) {
        o.calls.push_back("first");
        o.observers.remove(second);
    });
    second = owner.observers.add([](Owner& o) { o.calls.push_back("second"); });
    owner.observers.notify_direct(owner);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"first", "second"}));
    owner.calls.clear();
    owner.observers.notify_direct(owner);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"first"}));
}

TEST(Observable, RemovalDuringDispatchAlsoReachesLateEntriesButOnceLateEntriesStay) {
    Owner owner;
    owner.observers.add([](Owner& o) {
        // The log is not cleared between the two dispatches, so the second one adds nothing.
        if (!o.calls.empty()) return;
        o.calls.push_back("run");
        std::uint64_t doomed = o.observers.add([](Owner& o2) { o2.calls.push_back("doomed"); });
        o.observers.add([](Owner& o2) { o2.calls.push_back("late once"); }, true);
        o.observers.remove(doomed);
    });
    owner.observers.notify_direct(owner);
    owner.observers.notify_direct(owner);
    // Unlike an entry already listed when the dispatch began, "doomed" never runs: it was removed
    // while still waiting to join.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"run", "late once"}));
}

TEST(Observable, NestedDispatchDoesNothingAndLeavesTheOuterOneIntact) {
    Owner owner;
    owner.observers.add([](Owner& o) {
        o.calls.push_back("outer");
        // Were this to run the entries, the callback would call itself without end.
        o.observers.notify_direct(o);
    });
    owner.observers.add([](Owner& o) { o.calls.push_back("next"); });
    owner.observers.notify_direct(owner);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"outer", "next"}));
    EXPECT_FALSE(owner.observers.dispatching());
    EXPECT_EQ(owner.observers.size(), 2u);
}

TEST(Observable, LockedFormUnlocksBetweenCallbacksAndSkipsAnEmptyList) {
    auto item = Shared<Owner>::make();
    Observable<Owner>::notify(item, &Owner::observers);  // empty: nothing, no flag
    EXPECT_FALSE(item.read()->observers.dispatching());

    item.write()->observers.add([](Owner& o) {
        EXPECT_TRUE(o.observers.dispatching());
        o.calls.push_back("locked");
    });
    item.write()->observers.add([](Owner& o) {
        // The size is 1 only in the first dispatch; in the second "locked" has made it 2, so just
        // one late entry joins and the list ends at three.
        if (o.calls.size() == 1) o.observers.add([](Owner& o2) { o2.calls.push_back("late"); });
    });
    Observable<Owner>::notify(item, &Owner::observers);
    EXPECT_EQ(item.read()->calls, (std::vector<std::string>{"locked"}));
    Observable<Owner>::notify(item, &Owner::observers);
    // This guard stays until the end of the test, so it comes after the last notify; the earlier
    // ones were temporaries, gone with their statement.
    auto owner = item.read();
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"locked", "locked", "late"}));
    EXPECT_FALSE(owner->observers.dispatching());
    EXPECT_EQ(owner->observers.size(), 3u);
}

}  // namespace
}  // namespace tavik
