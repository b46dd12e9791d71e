/*
 * Reads the countdown's models from JSON text, strict about the document and lenient about its
 * contents. read_countdown_models fails only when the text does not parse or is not an object;
 * below that, read_model, read_vertex and the number helpers put defaults in place of what is
 * missing or of the wrong type.
 */
#include "hud/countdown_models.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "helper/json/parse.hpp"

namespace tavik_quil::hud {

namespace json = tavik::json;

namespace {

// A number of the vertex; 0 when missing, not a number or too large for an f32.
float number_at(const json::Array& vertex, std::size_t index) {
    if (index >= vertex.size()) return 0.0f;
    const std::optional<double> value = vertex[index].as_f64();
    // The negated comparison also catches NaN, which would slip through a plain "greater than"
    // test.
    if (!value || !(std::abs(*value) <= std::numeric_limits<float>::max())) return 0.0f;
    return static_cast<float>(*value);
}

std::uint8_t channel_at(const json::Array& vertex, std::size_t index) {
    // Clamped before the cast, since a float outside the byte range has no defined conversion: 300
    // becomes 255 and 12.7 becomes 12.
    return static_cast<std::uint8_t>(std::clamp(number_at(vertex, index), 0.0f, 255.0f));
}

CountdownVertex read_vertex(const json::Value& value) {
    CountdownVertex vertex;
    const json::Array* numbers = value.as_array();
    if (numbers == nullptr) return vertex;
    vertex.position = {number_at(*numbers, 0), number_at(*numbers, 1), number_at(*numbers, 2)};
    vertex.colour = {channel_at(*numbers, 3), channel_at(*numbers, 4), channel_at(*numbers, 5), 255};
    return vertex;
}

CountdownModel read_model(const json::Value* value) {
    CountdownModel model;
    const json::Array* triangles = value ? value->as_array() : nullptr;
    if (triangles == nullptr) return model;
    model.reserve(triangles->size());
    for (const json::Value& element : *triangles) {
        CountdownTriangle triangle;
        if (const json::Array* corners = element.as_array()) {
            for (std::size_t k = 0; k < 3 && k < corners->size(); ++k) triangle.vertices[k] = read_vertex((*corners)[k]);
        }
        // Added even when the element was no array, so the model keeps one triangle per element.
        model.push_back(triangle);
    }
    return model;
}

}  // namespace

bool CountdownModels::empty() const {
    return std::all_of(models.begin(), models.end(), [](const CountdownModel& m) { return m.empty(); });
}

tavik::Result<CountdownModels> read_countdown_models(std::string_view text) {
    tavik::Result<json::Value> document = json::parse(text);
    if (!document) return document.error();
    const json::Object* object = document->as_object();
    if (object == nullptr) return tavik::Error("the countdown models are not a JSON object");
    CountdownModels models;
    // A name without a usable array leaves an empty model; the order of the names fixes the index
    // a pose refers to.
    for (std::size_t i = 0; i < countdown_model_names.size(); ++i) models.models[i] = read_model(object->find(countdown_model_names[i]));
    return models;
}

}  // namespace tavik_quil::hud
