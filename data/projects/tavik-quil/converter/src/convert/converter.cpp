/*
 * Runs a whole conversion job in a fixed order: shared files, levels, cars, the car scene, the
 * physics test and the version file. The work itself is done by the callbacks in ConverterSteps;
 * the code here handles order, progress, error lines and threads. Only the levels run in parallel,
 * and their reports are held back and replayed in list order. A failed step is reported and the
 * job carries on, so later steps work with whatever succeeded. A level weighs 5 and a car 1 in the
 * progress, and shared steps weigh nothing.
 */
#include "convert/converter.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "convert/legacy_scan.hpp"
#include "core/files.hpp"
#include "core/legacy_content.hpp"
#include "helper/ascii.hpp"
#include "helper/concurrency/thread.hpp"

namespace dravon_converter {

namespace {

using Clock = std::chrono::steady_clock;

// The clock is steady, so a change of the system time during a long conversion does not distort
// the result.
float seconds_since(Clock::time_point start) {
    return std::chrono::duration<float>(Clock::now() - start).count();
}

// A step whose memory runs out (a huge legacy file, a count no file could hold)
// fails with that error; the job goes on with the next step.
template <typename Step>
auto guarded(Step&& step) -> decltype(step()) {
    // The step's return type must be constructible from tavik::Error, since both paths return it.
    // Only std::bad_alloc is turned into an error; other exceptions pass through.
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return tavik::Error("out of memory");
    }
}

// Runs one step; its failure becomes one Error line "<word>: <error with causes>".
bool run_shared_step(const ConverterSteps::SharedStep& step, const char* word, const ConvertSettings& settings,
                     const Reporter& reporter) {
    if (auto status = guarded([&] { return step(settings, reporter); }); !status) {
        reporter.error(fmt::format("{}: {}", word, status.error().to_string()));
        return false;
    }
    return true;
}

// The runs of consecutive entries that share a level folder (the name before
// the first '/'): the plain and reversed variants write into one folder, so one
// worker converts all of a folder's variants in order.
std::vector<std::pair<std::size_t, std::size_t>> level_folder_runs(const std::vector<std::string>& levels) {
    // Each pair is a first index and an end index past the last. For "a", "a/reversed", "b" the
    // result is (0, 2) and (2, 3). Only neighbours are joined: with the order "a", "b",
    // "a/reversed", folder "a" would get two runs and could be written by two workers at once, so
    // variants must stand next to each other.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    const auto folder = [](const std::string& entry) { return std::string_view(entry).substr(0, entry.find('/')); };
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // A name without '/' is compared whole, because substr with npos takes the full string.
        // The new run starts empty and the next line extends it over entry i.
        if (runs.empty() || folder(levels[i]) != folder(levels[runs.back().first])) runs.emplace_back(i, i);
        runs.back().second = i + 1;
    }
    return runs;
}

// Converts the level folders on a pool of workers. Each folder reports into a
// buffer of its own; the buffers are replayed in list order as soon as a folder
// and all before it are done, so the report reads as a one-thread run's.
std::vector<bool> convert_levels(const ConvertSettings& settings, const std::vector<std::string>& levels,
                                 const Reporter& reporter, const ConverterSteps& steps, float total_weight) {
    const auto runs = level_folder_runs(levels);
    std::vector<bool> level_ok(levels.size(), false);
    // A slot stays empty until its folder is finished; from then on it holds the messages to
    // replay.
    std::vector<std::optional<ReportReceiver>> buffers(runs.size());
    std::vector<char> done(runs.size(), 0);
    // Guards level_ok, buffers and done, which the workers write and the calling thread reads.
    std::mutex mutex;
    std::condition_variable folder_done;
    std::atomic<std::size_t> next_run{0};

    const auto worker = [&] {
        // The atomic increment hands each run to exactly one worker; a worker stops when the
        // number it draws is past the end.
        for (std::size_t r = next_run++; r < runs.size(); r = next_run++) {
            auto [buffer, receiver] = reporter.buffered();
            // Results are kept locally until the lock is taken. Elements of a vector<bool> share
            // bytes, so even writes to different levels would race without it.
            std::vector<std::pair<std::size_t, bool>> results;
            for (std::size_t i = runs[r].first; i < runs[r].second; ++i) {
                // With 4 levels and 5 cars the total is 25, so the level at index 2 starts at 10 /
                // 25 = 0.4.
                buffer.send(ReportProgress{static_cast<float>(i * 5) / total_weight});
                const auto index = static_cast<std::uint32_t>(i);
                // A structured binding is named through a reference: not every compiler captures one.
                const Reporter& folder_reporter = buffer;
                const LevelProgress progress = [&folder_reporter, index, total_weight](float fraction) {
                    folder_reporter.level_progress(index, total_weight, fraction);
                };
                auto result = guarded([&] { return steps.convert_level(settings, levels[i], folder_reporter, progress); });
                // A failed variant does not stop the folder; the next variant of the run is still
                // converted.
                if (!result) buffer.error(fmt::format("{}: {}", levels[i], result.error().to_string()));
                results.emplace_back(i, result.ok());
            }
            const std::lock_guard lock(mutex);
            for (const auto& [i, ok] : results) level_ok[i] = ok;
            // The buffer is stored before done is set, both under the lock, so the waiting thread
            // never finds a finished folder without its messages.
            buffers[r] = std::move(receiver);
            done[r] = 1;
            folder_done.notify_all();
        }
    };
    // hardware_concurrency may return 0, hence the minimum of one. There are never more workers
    // than runs, and without levels no thread is started.
    const std::size_t worker_count =
        std::min<std::size_t>(runs.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < worker_count; ++w) {
        workers.push_back(tavik::concurrency::start_thread(fmt::format("level conversion {}", w), worker));
    }
    // Waits for the folders in list order, not in the order they finish. If folder 2 is ready
    // before folder 1, its messages stay in the buffer until those of folder 1 are out.
    for (std::size_t r = 0; r < runs.size(); ++r) {
        std::unique_lock lock(mutex);
        // The predicate covers a folder that finished before the wait began, as well as spurious
        // wake-ups.
        folder_done.wait(lock, [&] { return done[r] != 0; });
        ReportReceiver receiver = std::move(*buffers[r]);
        // The receiver now belongs to this thread, so the replay runs unlocked and workers can
        // store their results meanwhile.
        lock.unlock();
        // The lines were counted when the worker sent them.
        while (auto message = receiver.try_receive()) reporter.send(std::move(*message));
    }
    // The workers refer to local variables of this function, so they must have ended before it
    // returns.
    for (std::thread& thread : workers) thread.join();
    return level_ok;
}

}  // namespace

bool Converter::is_powerup_test_level(const std::string& level_entry) {
    // The whole entry has to match, so a variant of the level with a '/' suffix is not the test
    // level.
    return level_entry.size() == legacy_content::powerup_test_level.size() &&
           tavik::ascii::equals_ignoring_case(level_entry, legacy_content::powerup_test_level);
}

// The settings and lists are taken by value, so the job works on copies of its own. Steps that
// fail leave an error line, and the function runs on to ReportFinished.
void Converter::run(ConvertSettings settings, std::vector<std::string> levels, std::vector<std::string> cars,
                    Reporter reporter, const ConverterSteps& steps) {
    const auto start = Clock::now();
    std::vector<std::string> converted_levels;
    std::vector<ConvertedCar> converted_car_records;
    std::vector<std::string> converted_cars;
    const std::vector<std::string> case_twins = legacy::drop_case_twins(levels);
    const std::size_t weight = 5 * levels.size() + cars.size();
    // A job without levels and cars would otherwise divide by zero when progress is computed.
    const float total_weight = weight == 0 ? 1.0f : static_cast<float>(weight);

    reporter.send(ReportLine{"Shared files", MessageKind::Title});
    // A conversion killed before its renames leaves temporaries that no later run would reuse.
    const std::size_t stale = files::remove_abandoned_temporaries(settings.project_dir, false) +
                              files::remove_abandoned_temporaries(settings.assets_dir, true);
    if (stale > 0) reporter.info(fmt::format("  {} temporary files of stopped conversions removed", stale));
    reporter.step_str("Env maps (gfx/*.bmp --> png)");
    bool shared_complete = true;
    // With &= the call is made even when an earlier step has failed, so each shared step gets its
    // turn; && would skip the rest.
    shared_complete &= run_shared_step(steps.env_maps, "env maps", settings, reporter);
    // The legacy pages besides the font, which the project's own ui/font.png may replace.
    reporter.step(fmt::format("HUD pages (ui/font.png of the project, gfx/fxpage2.bmp, {} --> png, black transparent)",
                              legacy_content::sprite_page_file));
    shared_complete &= run_shared_step(steps.hud_pages, "hud pages", settings, reporter);
    reporter.step_str(
        "Loading screens (gfx/loadlevel1.bmp .. loadlevel4.bmp, loadfront1.bmp .. loadfront4.bmp --> one png each)");
    shared_complete &= run_shared_step(steps.loading_screens, "loading screens", settings, reporter);
    reporter.step_str("Countdown (models/go3.m, go2.m, go1.m, gogo.m --> assets/models/countdown.json)");
    shared_complete &= run_shared_step(steps.countdown, "countdown", settings, reporter);
    reporter.step_str("Weapon models (models/firework.m, ball.m + a spark star --> assets/models/*.glb)");
    shared_complete &= run_shared_step(steps.weapon_models, "weapon models", settings, reporter);
    reporter.step_str("Sounds (wavs/**/*.wav --> assets/sounds/*.wav, 16 bit PCM)");
    shared_complete &= run_shared_step(steps.sounds, "sounds", settings, reporter);
    reporter.step_str("Music (music/TrackNN.ogg or redbook/trackNN.ogg --> assets/music/trackNN.ogg)");
    shared_complete &= run_shared_step(steps.music, "music", settings, reporter);

    for (const std::string& folder : legacy::level_folders_not_utf8(settings.game_dir)) {
        reporter.warning(fmt::format("  levels/{}: the folder's name is not valid UTF-8 - not converted", folder));
    }
    for (const std::string& folder : case_twins) {
        reporter.warning(fmt::format("  levels/{}: another level folder has this name but for letter case - not converted",
                                     folder));
    }

    // The cars come after the levels, whose scenes already point at the start car's glb.
    settings.job_cars = cars;
    // Returns only when all levels are done, so the cars and later steps do not overlap with them.
    // Entry i belongs to levels[i].
    const std::vector<bool> level_ok = convert_levels(settings, levels, reporter, steps, total_weight);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (level_ok[i]) converted_levels.push_back(levels[i]);
    }

    for (std::size_t j = 0; j < cars.size(); ++j) {
        // Cars continue where the levels end: with 4 levels and 5 cars, the first car starts at 20
        // / 25 = 0.8.
        reporter.send(ReportProgress{static_cast<float>(5 * levels.size() + j) / total_weight});
        auto result = guarded([&] { return steps.convert_car(settings, cars[j], reporter); });
        if (!result) {
            reporter.error(fmt::format("car {}: {}", cars[j], result.error().to_string()));
        } else {
            // The records and the names are added together, so both lists hold the successful cars
            // in the same order.
            converted_car_records.push_back(std::move(result).value());
            converted_cars.push_back(cars[j]);
        }
    }

    if (!converted_car_records.empty()) {
        if (auto status = guarded([&] { return steps.cars_scene(settings, converted_car_records, reporter); }); !status) {
            reporter.error(fmt::format("cars.scene: {}", status.error().to_string()));
        }
    }

    // The test needs the converted test level and at least one converted car; without either it is
    // left out silently.
    const auto test_level = std::find_if(converted_levels.begin(), converted_levels.end(), is_powerup_test_level);
    if (test_level != converted_levels.end() && !converted_cars.empty()) {
        reporter.step(fmt::format("Physics test (physics_test.scene: the showroom floor, the start car of {}, the "
                                  "physics objects of the levels)",
                                  *test_level));
        // guarded needs a return type that can hold an error, so the call is wrapped in a lambda
        // returning a Status. Running out of memory is the one failure reported here.
        const auto tested = guarded([&]() -> tavik::Status {
            steps.physics_test(settings, converted_levels, reporter);
            return {};
        });
        if (!tested) reporter.error(fmt::format("physics test: {}", tested.error().to_string()));
    }

    reporter.step(fmt::format("Asset version (--> assets/{})", "convert.json"));
    // The error and warning counts are taken before the version is written, so a failure of that
    // write is not in them. shared_complete speaks only for the seven shared steps.
    RunSummary summary{converted_levels, converted_cars, shared_complete, reporter.errors(), reporter.warnings(),
                       seconds_since(start)};
    if (auto status = guarded([&] { return steps.write_version(settings, summary, reporter); }); !status) {
        reporter.error(fmt::format("convert.json: {}", status.error().to_string()));
    }

    // The last car reports its start and not its end, 24 / 25 = 0.96 in the example of 4 levels
    // and 5 cars, so the bar is filled here.
    reporter.send(ReportProgress{1.0f});
    reporter.send(ReportLine{"Done", MessageKind::Title});
    reporter.info(fmt::format("  {} level(s), {} car(s) in {:.1f} s", levels.size(), converted_cars.size(),
                              seconds_since(start)));
    // Sent after all other messages and also when steps have failed, so a receiver can take it as
    // the end of the job.
    reporter.send(ReportFinished{});
}

}  // namespace dravon_converter
