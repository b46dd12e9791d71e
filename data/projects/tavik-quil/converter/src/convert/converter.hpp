#pragma once
// The converter job: turns one legacy game folder into the engine's assets and
// scenes in a fixed order, on the caller's worker thread. It never stops early:
// each failed step becomes one Error line and the job goes on. It always ends
// with Progress 1.0, "Done", a timing line and Finished.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "convert/converted_car.hpp"
#include "core/report.hpp"
#include "core/settings.hpp"
#include "helper/result.hpp"

namespace dravon_converter {

// What the job hands to the version record.
struct RunSummary {
    std::vector<std::string> levels;  // converted level entries, in job order
    std::vector<std::string> cars;    // converted car folders, in job order
    bool shared_complete = false;     // every shared step (pictures, sounds, music, ...) succeeded
    std::uint64_t errors = 0;
    std::uint64_t warnings = 0;
    float seconds = 0.0f;
};

// A level's own completed fraction, 0 to 1.
using LevelProgress = std::function<void(float)>;

// The steps the job calls, in the order it calls them. The standard list holds
// every step the converter has.
struct ConverterSteps {
    using SharedStep = std::function<tavik::Status(const ConvertSettings&, const Reporter&)>;
    SharedStep env_maps;
    SharedStep hud_pages;
    SharedStep loading_screens;
    SharedStep countdown;
    SharedStep weapon_models;
    SharedStep sounds;
    SharedStep music;
    std::function<tavik::Result<std::string>(const ConvertSettings&, const std::string& level_entry, const Reporter&,
                                             const LevelProgress&)>
        convert_level;
    std::function<tavik::Result<ConvertedCar>(const ConvertSettings&, const std::string& car_folder, const Reporter&)>
        convert_car;
    std::function<tavik::Status(const ConvertSettings&, const std::vector<ConvertedCar>&, const Reporter&)> cars_scene;
    std::function<void(const ConvertSettings&, const std::vector<std::string>& converted_levels, const Reporter&)>
        physics_test;
    std::function<tavik::Status(const ConvertSettings&, const RunSummary&, const Reporter&)> write_version;

    static ConverterSteps standard();
};

struct Converter {
    // Runs the whole job; the caller learns of its end from Finished. Dropping the
    // reporter at the end closes the channel's sending side.
    static void run(ConvertSettings settings, std::vector<std::string> levels, std::vector<std::string> cars,
                    Reporter reporter, const ConverterSteps& steps = ConverterSteps::standard());

    // Whether a level entry is the level that also serves as the power-up test.
    static bool is_powerup_test_level(const std::string& level_entry);

    // The music step: copies the soundtrack's tracks found in music/ (first) or
    // redbook/ that are not already there at full size. Missing tracks are one
    // warning; a copy failure ends the step.
    static tavik::Status music(const ConvertSettings& settings, const Reporter& reporter);
    // The weapon models (firework, putty bomb, water balloon, ball bearing), the
    // spark burst and the effect models and pictures, in assets/models.
    static tavik::Status weapon_models(const ConvertSettings& settings, const Reporter& reporter);
    // One legacy car folder (as listed under cars/) into assets/cars/<key>/<key>.glb:
    // its parts as nodes at their offsets, its parameters as extras of the root.
    static tavik::Result<ConvertedCar> convert_car(const ConvertSettings& settings, const std::string& car_folder,
                                                   const Reporter& reporter);
    // One level entry ("<folder>", optionally followed by "/reversed", then
    // "/mirrored") into its level glb, instance models, collision model and
    // scene; the result is the level glb's path.
    static tavik::Result<std::string> convert_level(const ConvertSettings& settings, const std::string& level_entry,
                                                    const Reporter& reporter, const LevelProgress& progress);
    // cars.scene: every converted car (this run's and earlier ones') in rows of six on
    // the showroom floor, merged into the existing scene by the cars' uuids.
    static tavik::Status cars_scene(const ConvertSettings& settings, const std::vector<ConvertedCar>& cars,
                                    const Reporter& reporter);
    // Merges this run into assets/convert.json and reports it.
    static tavik::Status write_version(const ConvertSettings& settings, const RunSummary& summary,
                                       const Reporter& reporter);
    // Writes the physics test scene; reports its own failure.
    static void physics_test(const ConvertSettings& settings, const std::vector<std::string>& converted_levels,
                             const Reporter& reporter);
};

}  // namespace dravon_converter
