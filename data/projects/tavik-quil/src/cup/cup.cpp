/*
 * Runs a championship from the drawing of the opponents to the final standing. start fills the
 * rows, record_race enters a finished race and chooses the results screen, and
 * handle_results_input leads from there to the next race, a retry or the end. The rows never move:
 * `order` holds their indexes and is what gets sorted. New points wait in new_points until the
 * table screen counts them into the total. The methods start no race and play no sound themselves
 * but return actions for the caller to apply.
 */
#include "cup/cup.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "content/car_table.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "level/node_extras.hpp"
#include "race/random.hpp"

namespace tavik_quil::cup {

namespace {

// Indexed by place minus one: the winner gets 10, the sixth 1, the seventh and eighth nothing.
constexpr std::uint32_t race_points[] = {10, 6, 4, 3, 2, 1, 0, 0};
constexpr float count_step_seconds = 0.2f;
constexpr pad::Control confirm_controls[] = {pad::Control::Confirm, pad::Control::SecondConfirm};
constexpr pad::Control direction_controls[] = {pad::Control::Up, pad::Control::Down, pad::Control::Left,
                                               pad::Control::Right};

bool any_of(const pad::MenuControls& controls, std::span<const pad::Control> which) {
    return std::any_of(which.begin(), which.end(), [&](pad::Control control) { return controls[control]; });
}

const content::CupInfo& info_of(std::size_t cup) {
    if (cup >= content::cups.size()) tavik::fatal(fmt::format("cup: no cup {}", cup));
    return content::cups[cup];
}

std::uint32_t place_in(const CupRow& row, std::size_t race) {
    // A row without a place for this race gets the largest number and so sorts behind those with
    // one at equal points.
    return race < row.places.size() ? row.places[race] : std::numeric_limits<std::uint32_t>::max();
}

// Draws `count` of the candidates without replacement, in draw order.
std::vector<std::string> draw(std::vector<std::string> candidates, std::size_t count, std::uint32_t& rng) {
    std::vector<std::string> drawn;
    // Ends early when the candidates run out, so a class with too few converted cars gives fewer
    // opponents.
    while (drawn.size() < count && !candidates.empty()) {
        const float r = random::next_unit(rng);
        const std::size_t remaining = candidates.size();
        // With 5 left, a draw of 0.7 gives 3.5 and picks index 3. The cap keeps the index inside
        // the list should the product reach the count.
        const std::size_t pick = std::min(static_cast<std::size_t>(r * static_cast<float>(remaining)), remaining - 1);
        drawn.push_back(std::move(candidates[pick]));
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return drawn;
}

// The car table's cars of a rating class that were converted, in table order.
std::vector<std::string> class_candidates(std::uint32_t rating, std::span<const menu::CarInfo> converted) {
    std::vector<std::string> candidates;
    for (const content::CarRow& row : content::car_table) {
        if (row.rating != rating) continue;
        const bool found = std::any_of(converted.begin(), converted.end(),
                                       [&](const menu::CarInfo& car) { return car.folder == row.folder; });
        if (found) candidates.emplace_back(row.folder);
    }
    return candidates;
}

std::string car_folder(const Racer& racer) {
    auto locked = racer.node.read();
    const std::string* folder = app::get_str(locked->extras, dravon_extras::car);
    return folder ? *folder : std::string();
}

}  // namespace

std::string_view state_name(CupState state) {
    switch (state) {
        case CupState::Racing: return "Racing";
        case CupState::Table: return "Table";
        case CupState::Failed: return "Failed";
        case CupState::GameOver: return "GameOver";
    }
    return "Racing";
}

std::uint32_t points_for_place(std::uint32_t place) {
    // Places count from 1, so 0 and anything beyond the table earn nothing.
    return place >= 1 && place <= std::size(race_points) ? race_points[place - 1] : 0;
}

void sort_table(std::vector<std::size_t>& order, const std::vector<CupRow>& rows, std::size_t race) {
    // More points come first, then the better place in the given race; rows equal in both keep
    // their former order, which the stable sort is there for.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rows[a].points != rows[b].points) return rows[a].points > rows[b].points;
        return place_in(rows[a], race) < place_in(rows[b], race);
    });
}

Cup Cup::start(std::size_t index, std::string car, std::string name, const race::RaceSettings& settings,
               std::span<const menu::CarInfo> converted, std::uint32_t seed) {
    const content::CupInfo& info = info_of(index);
    Cup cup;
    cup.cup = index;
    cup.title = info.name;
    cup.tracks.assign(info.tracks.begin(), info.tracks.end());
    cup.rng = seed;
    cup.car = std::move(car);
    cup.name = std::move(name);
    cup.settings = settings;
    for (std::uint32_t rating = 0; rating < info.opponents.size(); ++rating) {
        // One generator state runs through all the classes, so the same seed and the same
        // converted cars draw the same opponents.
        for (std::string& drawn : draw(class_candidates(rating, converted), info.opponents[rating], cup.rng))
            cup.opponents.push_back(std::move(drawn));
    }
    // The player has to be row 0: record_race gives that row to the player and searches for
    // opponents from row 1.
    cup.rows.push_back({cup.name, cup.car, {}, 0, 0, true});
    for (const std::string& opponent : cup.opponents) cup.rows.push_back({opponent, opponent, {}, 0, 0, false});
    cup.order.resize(cup.rows.size());
    std::iota(cup.order.begin(), cup.order.end(), std::size_t{0});
    tavik::log_info(log_target, "championship: {} with {} against {}", cup.title, cup.car,
                    fmt::join(cup.opponents, ", "));
    return cup;
}

std::vector<CupAction> Cup::record_race(const RaceSession& session) {
    if (session.racers.empty()) tavik::fatal("cup: a race without racers was recorded");
    const auto player = std::find_if(session.racers.begin(), session.racers.end(),
                                     [](const Racer& racer) { return racer.is_player(); });
    const std::uint32_t place = (player != session.racers.end() ? *player : session.racers.front()).place;

    std::vector<std::size_t> race_order(session.racers.size());
    std::iota(race_order.begin(), race_order.end(), std::size_t{0});
    // Racers claim rows from the best place down, so when two could match the same row the better
    // placed one gets it.
    std::stable_sort(race_order.begin(), race_order.end(), [&](std::size_t a, std::size_t b) {
        return session.racers[a].place < session.racers[b].place;
    });
    std::vector<bool> matched(rows.size(), false);
    for (const std::size_t index : race_order) {
        const Racer& racer = session.racers[index];
        std::optional<std::size_t> row;
        if (racer.is_player()) {
            // A further player finds row 0 taken and is left out of the table.
            if (!matched[0]) row = 0;
        } else {
            const std::string folder = car_folder(racer);
            for (std::size_t i = 1; i < rows.size() && !row; ++i) {
                if (!matched[i] && rows[i].car == folder) row = i;
            }
            // Until its first recorded race an opponent's row shows the car folder as its name.
            if (row) rows[*row].name = racer.name;
        }
        if (!row) continue;
        matched[*row] = true;
        CupRow& entry = rows[*row];
        // Makes the list exactly `race` long so that the new place lands at index `race`: a row
        // that missed a race is filled up with 0, and an entry left from an earlier try is cut
        // off.
        entry.places.resize(race, 0);
        entry.places.push_back(racer.place);
        entry.new_points = points_for_place(racer.place);
    }
    resort();
    tick = 0.0f;
    give_up = 0;
    // The confirm that had the race recorded can still be down when the results screen reads the
    // controls, so the first call is ignored.
    skip_input = true;
    // The first three places go on to the table. From fourth on the race has failed, with a retry
    // offered while tries are left and the cup over when there are none.
    state = place < 4 ? CupState::Table : tries == 0 ? CupState::GameOver : CupState::Failed;
    tavik::log_info(log_target, "championship: race {} of {} - place {}, {}", race + 1, race_count(), place,
                    state_name(state));
    return {action::Sound{2.0f, "menuprev"}};
}

std::vector<CupAction> Cup::handle_results_input(const pad::MenuControls& controls, float dt) {
    if (std::exchange(skip_input, false)) return {};
    const bool confirm = any_of(controls, confirm_controls);
    switch (state) {
        case CupState::Racing: return {};
        case CupState::Table: {
            const bool counting =
                std::any_of(rows.begin(), rows.end(), [](const CupRow& row) { return row.new_points > 0; });
            // While points are still being counted a confirm only finishes the count; it takes
            // another one to leave the table.
            if (counting) return count_points(controls, dt);
            if (!confirm) return {};
            std::vector<CupAction> actions{action::Sound{2.0f, "menunext"}};
            // `race` counts from 0: in a cup of four races, 2 moves on to 3, and 3 ends the cup
            // with the player's position.
            if (race + 1 < race_count()) {
                ++race;
                state = CupState::Racing;
                actions.emplace_back(action::StartRace{});
            } else {
                actions.emplace_back(action::End{player_position()});
            }
            return actions;
        }
        case CupState::Failed: return failed_input(controls);
        case CupState::GameOver:
            if (!confirm) return {};
            return {action::Sound{2.0f, "menunext"}, action::End{}};
    }
    return {};
}

std::vector<CupAction> Cup::count_points(const pad::MenuControls& controls, float dt) {
    std::vector<CupAction> actions;
    // Each step moves one point per row from new_points to points, so 10 and 6 become 11 and 5 and
    // the sum stays the same. A winner's 10 points take at least two seconds.
    tick += dt;
    if (any_of(controls, confirm_controls)) {
        for (CupRow& row : rows) row.points += std::exchange(row.new_points, 0);
        actions.emplace_back(action::Sound{2.0f, "menunext"});
    } else if (tick >= count_step_seconds) {
        // Set to zero rather than reduced by the step, so a long frame counts one point and not
        // several.
        tick = 0.0f;
        for (CupRow& row : rows) {
            if (row.new_points == 0) continue;
            --row.new_points;
            ++row.points;
        }
        actions.emplace_back(action::Sound{1.0f, "menuleftright"});
    }
    // Sorted again during the count, so rows change places as their totals pass each other.
    resort();
    return actions;
}

std::vector<CupAction> Cup::failed_input(const pad::MenuControls& controls) {
    std::vector<CupAction> actions;
    if (any_of(controls, direction_controls)) {
        // Flips between retry (0) and give up (1), whichever direction was pressed. It comes
        // before the confirm test, so with both in one frame the confirm takes the flipped choice.
        give_up ^= 1;
        actions.emplace_back(action::Sound{2.0f, "menuupdown"});
    }
    if (!any_of(controls, confirm_controls)) return actions;
    actions.emplace_back(action::Sound{2.0f, "menunext"});
    // The failed race leaves no trace.
    for (CupRow& row : rows) {
        // Clearing the pending points is enough to undo the score, because the failed screen never
        // counts them into the total.
        row.new_points = 0;
        if (row.places.size() > race) row.places.resize(race);
    }
    resort();
    if (give_up != 0) {
        actions.emplace_back(action::End{});
    } else {
        // Cannot pass below zero, since record_race enters the failed state only with a try left.
        --tries;
        state = CupState::Racing;
        actions.emplace_back(action::StartRace{});
    }
    return actions;
}

std::vector<CupAction> Cup::restart_race() {
    // Starting over costs a try just as a failed race does, and without one left it ends the cup.
    // `race` stays as it is, so the same track comes again.
    if (tries == 0) return {action::End{}};
    --tries;
    state = CupState::Racing;
    return {action::StartRace{}};
}

std::size_t Cup::player_position() const {
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] < rows.size() && rows[order[i]].player) return i + 1;
    }
    // Reached only when no ordered row is the player's; the last position then stands in.
    return rows.size();
}

std::vector<std::pair<std::string, std::string>> Cup::table_names(std::size_t n) const {
    std::vector<std::pair<std::string, std::string>> names;
    // Pairs go out in table order, car folder first and shown name second, and asking for more
    // than there are gives them all.
    for (std::size_t i = 0; i < std::min(n, order.size()); ++i) {
        const CupRow& row = rows[order[i]];
        names.emplace_back(row.car, row.name);
    }
    return names;
}

std::uint32_t Cup::race_laps() const {
    if (tracks.empty()) tavik::fatal("cup: a cup without races");
    // The index is held to the last track, so a race number past the end still gives a valid one.
    return tracks[std::min(race, tracks.size() - 1)].laps;
}

std::string Cup::track_scene_name() const {
    if (tracks.empty()) tavik::fatal("cup: a cup without races");
    const content::CupTrack& track = tracks[std::min(race, tracks.size() - 1)];
    std::string scene(track.folder);
    // The order of the suffixes is part of the scene name: lake1 with both flags gives
    // "lake1_reversed_mirrored".
    if (track.reversed) scene += "_reversed";
    if (track.mirrored) scene += "_mirrored";
    return scene;
}

}  // namespace tavik_quil::cup
