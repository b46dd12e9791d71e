#pragma once
// Where a change to the player's save goes: the save itself, stored at once
// under the game's name, and the menus' copy of it, so the menus show it.

#include <string>

#include "save/save_data.hpp"

namespace tavik_quil::menu {
class Menu;
}

namespace tavik_quil::app {

struct Flow;

struct SaveKeeper {
    save::SaveData& save;
    const std::string& app_name;
    menu::Menu* menu = nullptr;  // the front end's; none without a front end

    void store() const;
};

// The flow's save, its name and the front end's menu.
SaveKeeper save_keeper(Flow flow);

}  // namespace tavik_quil::app
