/*
 * Assigns one converter function to each slot named here and returns the filled set by value.
 * Nothing is converted at this point, so the order of the assignments has no effect. The functions
 * taken from Converter are named without an object, so they must stay static.
 */
#include "convert/converter.hpp"
#include "convert/countdown.hpp"
#include "convert/shared_pictures.hpp"
#include "convert/sound_conversion.hpp"

namespace dravon_converter {

ConverterSteps ConverterSteps::standard() {
    ConverterSteps steps;
    steps.env_maps = texture::convert_env_maps;
    steps.hud_pages = texture::convert_hud_pages;
    steps.loading_screens = texture::convert_loading_screens;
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
