#pragma once
// The records' and the stars' frame steps: new records of the race go into
// the save at once with their notice; the stars of a practice race and of the
// stunt level are collected.

#include <optional>
#include <string>

#include "app/records.hpp"
#include "hud/hud.hpp"
#include "race/session.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::menu {
class Menu;
}

namespace tavik_quil::app {

class App;
struct FrameContext;
struct LevelRun;

// Where what the records and the stars find goes: the save, stored at once
// under the game's name, and the menus' copy of it.
struct SaveKeeper {
    save::SaveData& save;
    const std::string& app_name;
    menu::Menu* menu = nullptr;  // the front end's; none without a front end

    void store() const;
};

SaveKeeper save_keeper(App& app);

void records_step(RecordsSeen& seen, const std::optional<RaceSession>& race, std::optional<hud::Hud>& hud,
                  const SaveKeeper& keeper, FrameContext& frame);
// The race's practice stars, and the stunt level's stars of a level run from
// the menus (`menu_run`, none otherwise).
void stars_step(std::optional<RaceSession>& race, LevelRun* menu_run, std::optional<hud::Hud>& hud,
                const SaveKeeper& keeper, FrameContext& frame);

}  // namespace tavik_quil::app
