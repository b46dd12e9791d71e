#include "sample/sample_cars.hpp"

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "convert/car_box.hpp"
#include "core/legacy_content.hpp"
#include "dravon/legacy_writer.hpp"
#include "sample/sample_pictures.hpp"

namespace dravon_converter::sample {

using namespace legacy_writer;

namespace {

// The parameters in the legacy game's own units: masses of about a kilogram,
// the body's inertia that of a solid box of its size and mass, and a top end
// that gives a toy car its speed. Every car drives its rear wheels, which its
// transmission value says (0 four wheels, 1 the front, 2 the rear).
std::string car_parameters(const CarLayout& car) {
    constexpr float body_mass = 1.0f;
    constexpr float half_height = 10.0f;
    constexpr int rear_wheel_drive = 2;
    const auto inertia = [&](float a, float b) { return body_mass * (4.0f * a * a + 4.0f * b * b) / 12.0f; };
    std::string text = fmt::format(
        "Name \"{0}\"\n"
        "Class {1}\n"
        "MODEL 0 \"cars\\{2}\\body.m\"\n"
        "MODEL 1 \"cars\\{2}\\wheel.m\"\n"
        "TPAGE \"cars\\{2}\\car.bmp\"\n"
        "COLL \"cars\\{2}\\{2}.hul\"\n"
        "TopSpeed {3:.1f}\n"
        "TopEnd {4:.1f}\n"
        "Trans {9}\n"
        "Acc 5.0\n"
        "SteerRate 3.0\n"
        "COM 0.0 2.0 0.0\n"
        "BODY {{\n"
        "  ModelNum 0\n"
        "  Offset 0 -10 0\n"
        "  Mass {5:.1f}\n"
        "  Inertia {6:.1f} 0 0\n"
        "          0 {7:.1f} 0\n"
        "          0 0 {8:.1f}\n"
        "}}\n",
        car.name, car.car_class, car.folder, car.top_end / 100.0f, car.top_end, body_mass,
        inertia(half_height, car.half_length), inertia(car.half_width, car.half_length),
        inertia(car.half_width, half_height), rear_wheel_drive);
    for (int wheel = 0; wheel < 4; ++wheel) {
        const float x = (wheel % 2 == 0 ? -1.0f : 1.0f) * car.half_width;
        const float z = (wheel < 2 ? 1.0f : -1.0f) * (car.half_length - 10);
        text += fmt::format(
            "WHEEL {} {{\n"
            "  ModelNum 1\n"
            "  Offset1 {} 5 {}\n"
            "  Radius 10\n"
            "  Mass 0.05\n"
            "  IsPresent true\n"
            "  IsPowered {}\n"
            "  IsTurnable {}\n"
            "  SteerRatio {}\n"
            "}}\n",
            wheel, x, z, wheel >= 2 ? "true" : "false", wheel < 2 ? "true" : "false", wheel < 2 ? "-0.5" : "0.0");
    }
    return text;
}

}  // namespace

std::span<const CarLayout> sample_cars() {
    static const CarLayout cars[] = {
        {"rc_sedan", "Sample Sedan", 1, 25, 45, 1500, {200, 40, 40}},
        {"trolley", "Trolley", 0, 30, 40, 1300, {160, 160, 170}},
        {"minivan", "Minivan", 0, 28, 48, 1350, {60, 90, 210}},
        {"beetle", "Beetle", 0, 24, 38, 1450, {240, 210, 40}},
        {"dumper", "Dumper", 0, 30, 46, 1250, {240, 140, 30}},
        {"tractor", "Tractor", 0, 28, 42, 1200, {40, 150, 60}},
        {"scooter", "Scooter", 0, 20, 36, 1500, {230, 90, 180}},
        {"milkvan", "Milk Van", 0, 26, 44, 1300, {240, 240, 240}},
        {std::string(legacy_content::clockwork_car_folder), "Wind-Up", 0, 22, 34, 1000, {150, 110, 60}},
    };
    return cars;
}

std::vector<SampleFile> car_files(const CarLayout& car) {
    std::vector<SampleFile> files;
    const auto add = [&](std::string path, const LegacyFileBuilder& file) { files.push_back({std::move(path), file.bytes()}); };
    const std::string folder = "cars/" + car.folder + "/";
    const std::string parameters = car_parameters(car);
    files.push_back({folder + "parameters.txt", std::vector<std::uint8_t>(parameters.begin(), parameters.end())});
    const glm::vec3 body_centre(0, -5, 0);
    const glm::vec3 body_half(car.half_width, 10, car.half_length);
    reader::MeshBlock body = box_model(body_centre - body_half, body_centre + body_half, 0);
    reader::MeshBlock wheel = box_model(glm::vec3(-5, -10, -10), glm::vec3(5, 10, 10), 0);
    // The body takes the page above the tyre band, the wheels the band; a
    // pixel inside each, clear of the colour key in the corner.
    constexpr float texel = 1.0f / car_page_size;
    const auto paint = [](reader::MeshBlock& block, glm::vec2 low, glm::vec2 high) {
        for (auto& polygon : block.polygons) {
            for (auto& uv : polygon.uvs) uv = low + uv * (high - low);
            polygon.colors.fill(0xFFFFFFFFu);
        }
    };
    paint(body, glm::vec2(texel), glm::vec2(1.0f - texel, 1.0f - (tyre_rows + 1) * texel));
    paint(wheel, glm::vec2(texel, 1.0f - (tyre_rows - 1) * texel), glm::vec2(1.0f - texel, 1.0f - texel));
    const std::vector<reader::MeshBlock> body_lods = {body};
    const std::vector<reader::MeshBlock> wheel_lods = {wheel};
    add(folder + "body.m", model_file(body_lods));
    add(folder + "wheel.m", model_file(wheel_lods));
    add(folder + "car.bmp", car_page(car.tint));
    reader::HullFile hulls;
    // The hull is the body's own box, which stays above the wheels' lowest points.
    hulls.hulls.push_back(box_hull(body_centre, body_half));
    hulls.spheres = {{glm::vec3(0, -5, 0), car.half_length}};
    add(folder + car.folder + ".hul", hull_file(hulls));
    return files;
}

}  // namespace dravon_converter::sample
