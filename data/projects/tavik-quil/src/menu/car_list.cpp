/*
 * Builds the menu's car records from glb files. load_cars walks the fixed list, skips files that
 * are not there and hands the others to read_car_info, which parses the JSON chunk, lets
 * model_extras find the right node and pulls the values out through an ExtrasReader. A failure at
 * any of these steps drops that one car and leaves the rest of the list alone. Labels are gathered
 * on the way and stored once at the end.
 */
#include "menu/car_list.hpp"

#include <cmath>
#include <algorithm>
#include <map>

#include "content/car_list.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "menu/labels.hpp"
#include "race/glb_probe.hpp"
#include "resources/resources.hpp"

namespace tavik_quil::menu {

namespace {

constexpr std::string_view log_target = "tavik_quil::menu";

// Returns a pointer into the document, which must therefore outlive it. The search ends at the
// first node named "model", whether or not it has extras.
const tavik::json::Value* model_extras(const tavik::json::Value& document) {
    const auto* members = document.as_object();
    const tavik::json::Value* nodes = members ? members->find("nodes") : nullptr;
    const auto* list = nodes ? nodes->as_array() : nullptr;
    if (!list) return nullptr;
    for (const tavik::json::Value& node : *list) {
        const auto* fields = node.as_object();
        const tavik::json::Value* name = fields ? fields->find("name") : nullptr;
        const std::string* text = name ? name->as_string() : nullptr;
        if (text && *text == "model") return fields->find("extras");
    }
    return nullptr;
}

// Reads the car's extras; `bad` is set when a value is there but is no finite number.
class ExtrasReader {
public:
    // Extras that are absent or no object leave members_ null; then each key counts as missing and
    // reads as its default without setting bad.
    explicit ExtrasReader(const tavik::json::Value* extras) : members_(extras ? extras->as_object() : nullptr) {}

    float number(std::string_view key) {
        const tavik::json::Value* value = find(key);
        if (!value) return 0.0f;
        const std::optional<double> wide = value->as_f64();
        // The finite test is made on the narrowed value, because a number such as 1e39 is finite
        // as a double but too large for a float.
        const float narrow = wide ? static_cast<float>(*wide) : 0.0f;
        if (!wide || !std::isfinite(narrow)) {
            bad = true;
            return 0.0f;
        }
        return narrow;
    }

    std::int64_t whole(std::string_view key) {
        const tavik::json::Value* value = find(key);
        if (!value) return 0;
        // Whole numbers are taken directly, since a double holds them exactly only up to 2^53.
        // Other numbers go through the double below, where 2.9 becomes 2 and -2.9 becomes -2.
        if (const std::optional<std::int64_t> exact = value->as_i64()) return *exact;
        const std::optional<double> wide = value->as_f64();
        // Within the i64 range and finite; a fraction is cut off as the legacy values are.
        constexpr double limit = 9.2e18;
        // The limit lies a little below 2^63, about 9.223e18, because casting a double outside the
        // i64 range is undefined.
        if (!wide || !std::isfinite(*wide) || std::fabs(*wide) > limit) {
            bad = true;
            return 0;
        }
        return static_cast<std::int64_t>(*wide);
    }

    std::optional<std::string> text(std::string_view key) const {
        const tavik::json::Value* value = find(key);
        const std::string* found = value ? value->as_string() : nullptr;
        if (!found) return std::nullopt;
        return *found;
    }

    // Once set it stays set, so one reader per car collects the faults of all its values into a
    // single warning.
    bool bad = false;

private:
    const tavik::json::Value* find(std::string_view key) const { return members_ ? members_->find(key) : nullptr; }
    const tavik::json::Object* members_;
};

// The number is the folder's index in the car list. Only the first regular_car_count entries are
// searched, so a car further down the list has none.
std::optional<std::uint32_t> regular_number(std::string_view folder) {
    for (std::size_t at = 0; at < content::regular_car_count; ++at) {
        if (content::car_list[at] == folder) return static_cast<std::uint32_t>(at);
    }
    return std::nullopt;
}

}  // namespace

std::optional<CarInfo> read_car_info(std::string_view folder, const std::filesystem::path& glb_path) {
    const tavik::Result<std::string> chunk = glb::read_json_chunk(glb_path);
    if (!chunk) {
        tavik::log_warning(log_target, "menu: car {} skipped - {}", folder, chunk.error().message());
        return std::nullopt;
    }
    const tavik::Result<tavik::json::Value> document = tavik::json::parse(*chunk);
    if (!document) {
        tavik::log_warning(log_target, "menu: car {} skipped - {}", folder, document.error().message());
        return std::nullopt;
    }
    const tavik::json::Value* extras = model_extras(*document);
    if (!extras) {
        tavik::log_warning(log_target, "menu: car {} skipped - no \"model\" node", folder);
        return std::nullopt;
    }
    ExtrasReader read(extras);
    CarInfo car;
    car.folder = std::string(folder);
    // A name that is missing or no string falls back to the folder, without counting as a bad
    // value.
    car.name = read.text(dravon_extras::name).value_or(car.folder);
    car.car_class = read.whole(dravon_extras::car_class);
    car.rating = read.whole(dravon_extras::rating);
    car.trans = read.whole(dravon_extras::transmission);
    car.number = regular_number(folder);
    car.top_speed = read.number(dravon_extras::top_speed);
    car.acc = read.number(dravon_extras::acceleration);
    car.weight = read.number(dravon_extras::weight);
    // Must come after the last read, as any of them can set the flag.
    if (read.bad) tavik::log_warning(log_target, "menu: car {} has values that are no finite numbers - read as 0", folder);
    return car;
}

std::vector<CarInfo> load_cars(const std::string& project_folder) {
    const std::string assets = project_folder.empty() ? std::string("assets") : project_folder + "/assets";
    std::vector<CarInfo> cars;
    std::map<std::string, std::string> labels;
    for (const std::string_view folder : content::car_list) {
        const std::string name(folder);
        const std::string path = assets + "/cars/" + name + "/" + name + ".glb";
        // Not every installation has every car: a missing one is no fault.
        if (!tavik::resources::exists(path)) continue;
        std::optional<CarInfo> car = read_car_info(folder, path);
        if (!car) continue;
        // The label is copied before the move below, which leaves the car's strings unspecified.
        labels[car->folder] = car->name;
        cars.push_back(std::move(*car));
    }
    store_labels(std::move(labels));
    tavik::log_info(log_target, "menu: {} cars", cars.size());
    return cars;
}

}  // namespace tavik_quil::menu
