#include "app/save_keeper.hpp"

#include "app/app.hpp"
#include "save/document.hpp"

namespace tavik_quil::app {

void SaveKeeper::store() const {
    save::store(save, app_name);
    if (menu) menu->save = save;
}

SaveKeeper save_keeper(App& app) { return {app.save, app.app_name, app.frontend ? &app.frontend->menu : nullptr}; }

}  // namespace tavik_quil::app
