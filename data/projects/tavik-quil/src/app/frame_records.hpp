#pragma once
// The records' and the stars' frame steps: new records of the race go into
// the save at once with their notice; the stars of a practice race and of the
// stunt level are collected.

#include <optional>

#include "app/records.hpp"
#include "app/save_keeper.hpp"
#include "hud/hud.hpp"
#include "race/session.hpp"

namespace tavik_quil::app {

struct FrameContext;
struct LevelRun;

void records_step(RecordsSeen& seen, const std::optional<RaceSession>& race, std::optional<hud::Hud>& hud,
                  const SaveKeeper& keeper, FrameContext& frame);
// The race's practice stars, and the stunt level's stars of a level run from
// the menus (`menu_run`, none otherwise).
void stars_step(std::optional<RaceSession>& race, LevelRun* menu_run, std::optional<hud::Hud>& hud,
                const SaveKeeper& keeper, FrameContext& frame);

}  // namespace tavik_quil::app
