/*
 * Ties the flow's save to the menu's copy, so that one call stores the first and then overwrites
 * the second.
 */
#include "app/save_keeper.hpp"

#include "app/flow.hpp"
#include "save/document.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::app {

void SaveKeeper::store() const {
    save::store(save, app_name);
    if (menu) menu->save = save;
}

// The result holds references and a raw pointer, so it must not outlive the front end it was made
// from.
SaveKeeper save_keeper(Flow flow) {
    return {flow.save, flow.app_name, flow.screens.frontend ? &flow.screens.frontend->menu : nullptr};
}

}  // namespace tavik_quil::app
