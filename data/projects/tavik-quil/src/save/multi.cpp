/*
 * Maps the split-screen set-up to and from JSON through one table of keys and members per type.
 * The order of each table is the order in which the keys are written.
 */
#include "save/multi.hpp"

namespace tavik_quil::save {
using namespace tavik::json;

const RecordForm<MultiSlot>& record_form(const MultiSlot*) {
    static const RecordForm<MultiSlot> form("MultiSlot", {
        with_default("name", &MultiSlot::name),
        with_default("device", &MultiSlot::device),
        with_default("car", &MultiSlot::car),
        with_default("mode", &MultiSlot::mode),
    });
    return form;
}

const RecordForm<Multi>& record_form(const Multi*) {
    // Built on the first call and shared by all later ones; the pointer parameter is unnamed and
    // serves only to select the overload.
    static const RecordForm<Multi> form("Multi", {
        with_default("trial", &Multi::trial),
        with_default("battle", &Multi::battle),
        with_default("players", &Multi::players),
        with_default("bots", &Multi::bots),
        with_default("opponents", &Multi::opponents),
        with_default("difficulty", &Multi::difficulty),
        with_default("slots", &Multi::slots),
    });
    return form;
}

}  // namespace tavik_quil::save
