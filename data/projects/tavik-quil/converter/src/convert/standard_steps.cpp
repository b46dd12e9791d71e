#include "convert/converter.hpp"
#include "convert/countdown.hpp"
#include "convert/sound_conversion.hpp"

namespace dravon_converter {

namespace {

// Conversions that the converter does not have yet: each fails with this text,
// so the job reports them and records nothing for them as converted.
tavik::Error not_converted_yet() { return tavik::Error("not converted yet"); }

}  // namespace

ConverterSteps ConverterSteps::standard() {
    ConverterSteps steps;
    const SharedStep missing = [](const ConvertSettings&, const Reporter&) -> tavik::Status {
        return not_converted_yet();
    };
    steps.env_maps = missing;
    steps.hud_pages = missing;
    steps.loading_screens = missing;
    steps.countdown = countdown::convert_countdown;
    steps.weapon_models = Converter::weapon_models;
    steps.sounds = sounds::convert_sounds;
    steps.music = Converter::music;
    steps.convert_level = Converter::convert_level;
    steps.convert_car = Converter::convert_car;
    steps.cars_scene = Converter::cars_scene;
    steps.physics_test = Converter::physics_test;
    steps.write_version = Converter::write_version;
    return steps;
}

}  // namespace dravon_converter
