/*
 * Compares each local player's lap count and finish state with what the previous call stored, and
 * turns the differences into save entries and at most one notice. watch_records handles a time
 * trial lap first, then the best lap, then the finish, so a later message replaces an earlier one;
 * storing the save is left to the caller through save_due. The star functions stand apart from
 * this: collect_stars_near marks and hides stars by their world_position, and star_notice words
 * the result.
 */
#include "app/records.hpp"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "core/extras_keys.hpp"
#include "level/node_extras.hpp"
#include "content/challenges.hpp"
#include "state/scene/components/component_lookup.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view mirrored_suffix = "_mirrored";
constexpr std::string_view reversed_suffix = "_reversed";

std::string_view without_suffix(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix) ? text.substr(0, text.size() - suffix.size()) : text;
}

std::string car_folder(const Racer& racer) {
    auto locked = racer.node.read();
    const std::string* car = get_str(locked->extras, dravon_extras::car);
    return car ? *car : std::string();
}

// Only a time trial's laps go into the best trial times (and beat challenges);
// a race's laps count for its best lap alone.
bool records_times(const RaceSession& race) { return race.settings.trial && !race.settings.playground; }

bool is_winner(const Racer& racer) { return racer.finish_time && racer.place == 1; }

// Entries added on the way start value-initialised (0 laps, not finished). The reference holds
// only until the same list grows again.
template <typename T>
T& grown_entry(std::vector<T>& list, std::size_t index) {
    if (list.size() <= index) list.resize(index + 1);
    return list[index];
}

}  // namespace

std::optional<double> challenge_time(std::string_view track) {
    // The mirrored suffix comes off first because it stands last: "x_reversed_mirrored" becomes
    // "x_reversed", then "x", and takes the forward time, while "x_reversed" takes the reversed
    // one.
    const std::string_view base = without_suffix(without_suffix(track, mirrored_suffix), reversed_suffix);
    const bool reversed = track.find(reversed_suffix) != std::string_view::npos && !track.ends_with(mirrored_suffix);
    for (const content::Challenge& row : content::challenges) {
        if (row.folder == base) return reversed ? row.reversed : row.forward;
    }
    return std::nullopt;
}

RecordsOutcome watch_records(RecordsSeen& seen, save::SaveData& save, const RaceSession& race,
                             std::string_view track) {
    RecordsOutcome outcome;
    // A scene that was not found names no track; the save gains no nameless one.
    if (track.empty()) return outcome;
    const std::vector<std::size_t> players = race.player_racers();
    const bool single = players.size() < 2;
    for (const std::size_t index : players) {
        const Racer& racer = race.racers[index];
        const std::size_t number = racer.player_number().value_or(0);
        const std::string car = car_folder(racer);
        std::optional<std::string> message;

        std::uint32_t& laps_seen = grown_entry(seen.laps, number);
        // Tests for a different count, not a higher one: when a new race drops it from 3 to 0 the
        // entry follows, and the laps >= 1 check below keeps that from being recorded as a lap.
        if (records_times(race) && racer.laps != laps_seen) {
            laps_seen = racer.laps;
            if (racer.last_lap && racer.laps >= 1) {
                const double lap = *racer.last_lap;
                const auto place = save.insert_trial_time(track, lap, car, racer.name);
                outcome.save_due = true;
                const std::optional<double> challenge = single ? challenge_time(track) : std::nullopt;
                // The insert stands last so that only a beaten time enters the set. Its result is
                // true just the first time for a track; a repeat falls through to the best trial
                // time message.
                if (challenge && lap < *challenge && save.challenges.insert(std::string(track)).second) {
                    message = "Challenge Time Beaten!";
                } else if (place == 0u) {
                    message = "New best trial time!";
                }
            }
        }

        FinishSeen& finish_seen = grown_entry(seen.finish, number);
        const FinishSeen now{racer.best_lap, racer.finish_time.has_value()};
        if (!(now == finish_seen)) {
            // Remembered before the save is asked, so an unchanged state is not offered again
            // every frame.
            finish_seen = now;
            if (racer.best_lap && save.set_best_lap(track, *racer.best_lap, car, racer.name)) {
                message = "New best lap!";
                outcome.save_due = true;
            }
            if (racer.finish_time) {
                if (save.set_best_race(track, race.settings.laps, *racer.finish_time, car, racer.name)) {
                    message = "New track record!";
                    outcome.save_due = true;
                }
                // A win needs a single local player in first place against at least one other
                // racer, outside clockwork; it makes the save due without a message of its own.
                if (single && !race.settings.clockwork && is_winner(racer) && race.racers.size() >= 2 &&
                    save.set_won(track)) {
                    outcome.save_due = true;
                }
            }
        }
        if (message) outcome.notice = single ? *message : fmt::format("{}: {}", racer.name, *message);
    }
    return outcome;
}

std::vector<std::size_t> collect_stars_near(std::span<Star> stars, const glm::vec3& position) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        Star& star = stars[i];
        if (star.found) continue;
        const std::optional<glm::vec3> at = world_position(star.node);
        // A star without a position is skipped; one at exactly star_reach still counts.
        if (!at || glm::distance(*at, position) > star_reach) continue;
        star.found = true;
        star.node.write()->settings.visible = false;
        found.push_back(i);
    }
    return found;
}

std::optional<glm::vec3> world_position(const tavik::NodeItem& node) {
    if (!node) return std::nullopt;
    auto locked = node.read();
    if (!tavik::component::find_transformation(locked->components)) return std::nullopt;
    // Column 3 of a glm matrix holds the translation; the vec3 drops its w.
    return glm::vec3(locked->world_transform()[3]);
}

std::string star_notice(std::size_t left) {
    return left > 0 ? fmt::format("Star found! {} left", left) : std::string("Star found!");
}

}  // namespace tavik_quil::app
