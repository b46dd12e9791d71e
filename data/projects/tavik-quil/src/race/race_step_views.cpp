// The split view, the watched car, the filler cells of a split screen and
// what the race gives back to the scene when it is left.
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "race/race_step.hpp"
#include "race/race_step_views.hpp"
#include "race/viewports.hpp"

namespace tavik_quil::race {

namespace {

tavik::Camera* camera_by_id(tavik::Scene& scene, std::uint32_t id) {
    for (tavik::Camera& camera : scene.cameras) {
        if (camera.id == id) return &camera;
    }
    return nullptr;
}

std::size_t own_racer(const RaceSession& session) {
    const std::vector<std::size_t> players = session.player_racers();
    return players.empty() ? 0 : players.front();
}

void stop_driving_camera(tavik::Scene& scene, const Racer& racer) {
    if (auto* vehicle = find_car_controller(scene.controllers, racer)) vehicle->stop_driving_camera();
}

void split_view_on(RaceSession& session, tavik::Scene& scene) {
    if (session.watched) watch(session, scene, std::nullopt);
    if (session.racers.empty()) return;
    const std::size_t own = own_racer(session);
    if (!session.camera_name) {
        if (auto* vehicle = find_car_controller(scene.controllers, session.racers[own])) {
            session.camera_name = vehicle->record.cam_name;
        }
    }
    tavik::Camera* camera = session.camera_name ? scene.find_camera(*session.camera_name) : nullptr;
    if (!camera) return;
    const tavik::json::Value data = camera_json(*camera);
    session.saved_viewport = viewport_from_json(data);
    const std::uint32_t own_camera = camera->id;

    std::vector<std::size_t> shown{own};
    for (std::size_t i = 0; i < session.racers.size(); ++i) {
        if (i != own) shown.push_back(i);
    }
    const SplitGrid grid = split_grid(shown.size(), resolution_from_json(data).aspect());
    const std::vector<Viewport> cells = split_cells(0, static_cast<int>(shown.size()), grid.columns,
                                                    1.0f / static_cast<float>(grid.columns),
                                                    1.0f / static_cast<float>(grid.rows));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Viewport& cell = cells[i];
        if (shown[i] == own) {
            if (tavik::Camera* player = camera_by_id(scene, own_camera)) {
                player->data.viewport = cell;
                player->data.changed = true;
            }
            session.split_cells.push_back({own, own_camera, cell});
            continue;
        }
        const std::string name = fmt::format("Dravon view {}", i);
        const std::uint32_t id = add_camera(scene, data, name, cell);
        if (auto* vehicle = find_car_controller(scene.controllers, session.racers[shown[i]])) {
            const tavik::Status status = vehicle->setup_node(scene, name);
            if (!status.ok()) tavik::log_error(log_target, "race: split view - {}", status.error().message());
        }
        session.split_cells.push_back({shown[i], id, cell});
    }
    tavik::log_info(log_target, "race: split view of {} cars - V goes back", session.split_cells.size());
}

void next_watched(RaceSession& session, tavik::Scene& scene) {
    const std::vector<std::size_t> others = other_racers(session.racers);
    if (others.empty()) return;
    if (!session.watched) {
        watch(session, scene, others.front());
        return;
    }
    for (const std::size_t other : others) {
        if (other > *session.watched) {
            watch(session, scene, other);
            return;
        }
    }
    watch(session, scene, std::nullopt);
}

}  // namespace

void add_filler_cells(RaceSession& session, tavik::Scene& scene) {
    if (session.free_cells.empty() || !session.kept_cameras.empty() || session.screen_cells.empty() ||
        scene.cameras.empty()) {
        return;
    }
    const std::vector<std::size_t> others = other_racers(session.racers);
    if (others.empty()) return;
    tavik::Camera* first = camera_by_id(scene, session.screen_cells.front().camera_id);
    if (!first) return;
    const tavik::json::Value data = camera_json(*first);
    const std::size_t pairs = std::min(others.size(), session.free_cells.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        const Viewport cell = session.free_cells[i];
        const std::string name = fmt::format("Dravon cell {}", i);
        const std::uint32_t id = add_camera(scene, data, name, cell);
        if (auto* vehicle = find_car_controller(scene.controllers, session.racers[others[i]])) {
            const tavik::Status status = vehicle->setup_node(scene, name);
            if (!status.ok()) tavik::log_error(log_target, "race: split screen cell - {}", status.error().message());
        }
        session.kept_cameras.push_back(id);
        session.screen_cells.push_back({others[i], id, cell});
    }
    const auto paired_end = session.free_cells.begin() + static_cast<std::ptrdiff_t>(pairs);
    session.free_cells.erase(session.free_cells.begin(), paired_end);
}

void serve_view_keys(RaceSession& session, tavik::Scene& scene, const pad::MenuControls& first) {
    if (first[pad::Control::SplitView]) {
        if (!session.split_cells.empty()) {
            split_view_off(session, scene);
        } else {
            split_view_on(session, scene);
        }
    }
    if (first[pad::Control::Watch] && session.split_cells.empty()) next_watched(session, scene);
}

void watch(RaceSession& session, tavik::Scene& scene, std::optional<std::size_t> racer) {
    if (session.racers.empty()) return;
    const std::size_t own = own_racer(session);
    if (!session.camera_name) {
        if (auto* vehicle = find_car_controller(scene.controllers, session.racers[own])) {
            session.camera_name = vehicle->record.cam_name;
        }
    }
    const std::size_t from = session.watched.value_or(own);
    const std::size_t to = racer.value_or(own);
    if (from == to) return;
    stop_driving_camera(scene, session.racers.at(from));
    if (auto* vehicle = find_car_controller(scene.controllers, session.racers.at(to))) {
        const tavik::Status status = vehicle->setup_node(scene, session.camera_name.value_or(""));
        if (!status.ok()) tavik::log_error(log_target, "race: camera - {}", status.error().message());
    }
    session.watched = racer;
    if (racer) {
        tavik::log_info(log_target, "race: watching {} - B for the next car", session.racers[*racer].name);
    } else {
        tavik::log_info(log_target, "race: back in the own car");
    }
}

void split_view_off(RaceSession& session, tavik::Scene& scene) {
    const std::vector<ScreenCell> cells = std::move(session.split_cells);
    session.split_cells.clear();
    const std::size_t own = own_racer(session);
    for (const ScreenCell& cell : cells) {
        if (cell.racer == own) {
            if (tavik::Camera* camera = camera_by_id(scene, cell.camera_id)) {
                camera->data.viewport = session.saved_viewport.value_or(tavik::CameraViewport{});
                camera->data.changed = true;
            }
            continue;
        }
        if (cell.racer < session.racers.size()) stop_driving_camera(scene, session.racers[cell.racer]);
        scene.remove_camera(cell.camera_id);
    }
    tavik::log_info(log_target, "race: split view off");
}

void apply_queued_changes(RaceSession& session, tavik::Scene& scene) {
    if (session.battle) {
        session.battle->reset_state();
        // The arc's model was loaded for this battle alone: the next one loads its own.
        if (session.battle->arc) {
            scene.delete_node(session.battle->arc->node_id(), false, false, false, false);
            session.battle->arc.reset();
        }
    }
    for (const ControlChange& change : session.control_changes) {
        if (auto* vehicle = find_car_controller(scene.controllers, change.node_id)) {
            vehicle->record.chassis.wall_slide = change.wall_slide;
            vehicle->record.chassis.center_hits = change.center_hits;
        }
    }
    session.control_changes.clear();
    for (const Racer& racer : session.racers) {
        auto* vehicle = find_car_controller(scene.controllers, racer);
        if (vehicle) vehicle->set_steering_help(std::nullopt);
    }
    if (!session.split_cells.empty()) split_view_off(session, scene);
    for (const ScreenCell& cell : session.screen_cells) {
        if (std::find(session.kept_cameras.begin(), session.kept_cameras.end(), cell.camera_id) ==
            session.kept_cameras.end()) {
            continue;
        }
        if (cell.racer < session.racers.size()) stop_driving_camera(scene, session.racers[cell.racer]);
        scene.remove_camera(cell.camera_id);
    }
    session.screen_cells.clear();
    session.kept_cameras.clear();
    if (session.watched) watch(session, scene, std::nullopt);
    for (const Racer& racer : session.racers) set_car_controls(scene.controllers, racer, std::nullopt);
}

}  // namespace tavik_quil::race
