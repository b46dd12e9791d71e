/*
 * Builds the glTF nodes of one car from its parameter sections and models. Each part becomes a
 * node in the shared GlbBuilder, its index is kept in children_, and the root finally takes those
 * indices as its children. Wheels leave their offsets in pin_offsets_, where springs, axles and
 * pins find them by number, and add to the totals that the root writes. The calls therefore run
 * build_parts, build_collision, build_root, once each; a part added after the root would not hang
 * under it.
 */
#include "convert/car_nodes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "convert/bodies.hpp"
#include "convert/car_extras.hpp"
#include "core/extras_keys.hpp"
#include "glb/json_text.hpp"
#include "helper/ascii.hpp"
#include "state/scene/loader/node_extras_keys.hpp"

namespace dravon_converter::cars {

namespace json = tavik::json;

namespace {

constexpr float pi = 3.1415927f;
// Polygon flags of the body's environment-mapped look.
constexpr std::uint16_t keeps_its_look = 0x0400;

json::Array vec_json(const glm::vec3& v) { return json::Array{v.x, v.y, v.z}; }
json::Array quat_json(const std::array<float, 4>& q) { return json::Array{q[0], q[1], q[2], q[3]}; }

// A legacy direction in glTF axes.
glm::vec3 direction(const glm::vec3& legacy) { return {legacy.x, -legacy.y, -legacy.z}; }

glm::vec3 vec3_or(const ParamSection& section, std::string_view key, const glm::vec3& fallback) {
    if (const auto v = section.vec3(key)) return {(*v)[0], (*v)[1], (*v)[2]};
    return fallback;
}

// The first value as written, for the part lines.
std::string written(const ParamSection& section, std::string_view key, std::string_view fallback) {
    const ParamEntry* entry = section.entry(key);
    if (entry == nullptr || entry->values.empty()) return std::string(fallback);
    return entry->values.front();
}

float length(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A vector shorter than 1e-9 comes back as it is, which avoids a division by zero; callers can
// therefore get a result that is not of unit length.
glm::vec3 normalised(const glm::vec3& v) {
    const float l = length(v);
    return l < 1e-9f ? v : v / l;
}

glm::vec3 cross(const glm::vec3& a, const glm::vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const glm::vec3& a, const glm::vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// JSON has no form for NaN or infinity, so such a value is written as null.
json::Value json_number(float value) {
    if (!std::isfinite(value)) return nullptr;
    return value;
}

}  // namespace

// The cross product and 1 + d form a quaternion for the wanted turn that only needs normalising.
// From (0, 1, 0) to (0, 0, 1), d is 0 and the cross product (1, 0, 0), so the result is about
// (0.707, 0, 0, 0.707), a quarter turn about x. A zero vector on either side gives d = 0 and no
// cross product, hence the identity.
std::array<float, 4> rotation_between(glm::vec3 from, glm::vec3 to) {
    from = normalised(from);
    to = normalised(to);
    const float d = dot(from, to);
    // For nearly opposite directions both the cross product and 1 + d approach zero, and dividing
    // by their length would be meaningless, so the axis is chosen separately.
    if (d < -0.9999f) {
        // The helper axis must not be parallel to `from`, or the cross product vanishes; x serves
        // unless `from` lies mostly along x. For (0, 1, 0) the turn is about (0, 0, -1).
        const glm::vec3 other = std::fabs(from.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 axis = normalised(cross(from, other));
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const glm::vec3 c = cross(from, to);
    std::array<float, 4> q{c.x, c.y, c.z, 1.0f + d};
    const float l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (float& component : q) component /= l;
    return q;
}

std::string corner_suffix(std::int32_t number) {
    static constexpr const char* corners[] = {"front_left", "front_right", "back_left", "back_right"};
    if (number >= 0 && number < 4) return corners[number];
    return std::to_string(number);
}

CarNodeBuilder::CarNodeBuilder(glb::GlbBuilder& glb, glb::MeshBuilder& meshes, const CarModels& models,
                               const CarParams& params, float scale, const Reporter& reporter)
    : glb_(glb), meshes_(meshes), models_(models), params_(params), scale_(scale), reporter_(reporter) {}

// Builds the mesh of a model on first use and returns the same mesh index afterwards, so four
// wheels with one model share one mesh. An unknown number or a mesh that cannot be built gives
// none, and that outcome is not cached.
std::optional<std::uint32_t> CarNodeBuilder::model_mesh(std::int32_t number, bool environment) {
    // The environment choice is part of the key because it changes the polygons: one model used
    // for the body and for another part needs two meshes.
    const auto key = std::pair{number, environment};
    if (const auto cached = mesh_cache_.find(key); cached != mesh_cache_.end()) return cached->second;
    const auto model = models_.find(number);
    if (model == models_.end()) return std::nullopt;
    glb::MeshGroups groups;
    // Each polygon is taken by value, since the flag set below must not reach the models, which
    // are shared and const.
    for (reader::LegacyPolygon polygon : model->second.polygons) {
        if (environment && (polygon.flags & keeps_its_look) == 0) polygon.flags |= glb::polygon_flags::environment;
        meshes_.add_polygon(groups, model->second, polygon, false, 0, -1, nullptr);
    }
    const auto built = glb::build_mesh(meshes_, glb_, fmt::format("model_{}", number), std::move(groups));
    if (!built) return std::nullopt;
    mesh_cache_.emplace(key, built->mesh);
    return built->mesh;
}

// Flipping both y and z is a half turn about x, so handedness is kept and no polygon has to be
// reversed for it. With scale 0.01, (10, 20, 30) becomes (0.1, -0.2, -0.3).
glm::vec3 CarNodeBuilder::translation(const glm::vec3& legacy) const {
    return {legacy.x * scale_, -legacy.y * scale_, -legacy.z * scale_};
}

// The extent along x, scaled. A model that is absent or has no vertices gives 0; without that
// check the untouched infinities would give a width of minus infinity.
float CarNodeBuilder::model_width(std::int32_t number) const {
    const auto model = models_.find(number);
    if (model == models_.end() || model->second.vertices.empty()) return 0.0f;
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    for (const auto& vertex : model->second.vertices) {
        low = std::min(low, vertex.position.x);
        high = std::max(high, vertex.position.x);
    }
    return (high - low) * scale_;
}

void CarNodeBuilder::build_parts() {
    build_body();
    // Sections can stand in any order in the parameters, so each kind gets its own pass over all
    // of them instead of one pass that handles them as they come.
    for (const ParamSection& section : params_.sections) {
        if (section.name == "WHEEL") build_wheel(section);
    }
    for (const ParamSection& section : params_.sections) {
        if (section.name == "SPRING") build_spring_or_axle(section, {0, 1, 0});
    }
    for (const ParamSection& section : params_.sections) {
        if (section.name == "AXLE") build_spring_or_axle(section, {0, 0, 1});
    }
    for (const ParamSection& section : params_.sections) {
        if (section.name == "PIN") build_pin(section);
    }
    if (const ParamSection* spinner = params_.section("SPINNER", std::nullopt)) build_spinner(*spinner);
    if (const ParamSection* aerial = params_.section("AERIAL", std::nullopt)) build_aerial(*aerial);
}

// The body node is made even without a BODY section or a model: an empty section then supplies the
// defaults, which are offset zero and model 0. A negative model number is also raised to 0, unlike
// in the other parts, where it means that there is no model.
void CarNodeBuilder::build_body() {
    static const ParamSection no_section;
    const ParamSection* found = params_.section("BODY", std::nullopt);
    const ParamSection& body = found != nullptr ? *found : no_section;
    const std::int32_t number = std::max(model_number(body, "ModelNum"), 0);
    json::Object node{{"name", "body"}, {"translation", vec_json(translation(vec3_or(body, "Offset", glm::vec3(0.0f))))}};
    // The body is the one part that asks for the environment look.
    const auto mesh = model_mesh(number, true);
    if (mesh) {
        node.set("mesh", *mesh);
    } else {
        reporter_.warning("  body: no model");
    }
    node.set("extras", json::Object{{tavik::node_extras_keys::collision, false}});
    children_.push_back(glb_.add_node(std::move(node)));
    part_lines_.push_back(fmt::format("  body        model {}", mesh ? "yes" : "no"));
}

void CarNodeBuilder::build_wheel(const ParamSection& section) {
    const std::int32_t n = section.number.value_or(0);
    const glm::vec3 offset = vec3_or(section, "Offset1", glm::vec3(0.0f));
    // Stored before the presence test, so that the spring, axle or pin of a wheel that is not
    // present still finds its attachment point.
    pin_offsets_[n] = offset;
    // Such a wheel gets a part line but no node, and adds nothing to mass, volume or ground
    // offset.
    if (section.flag("IsPresent") == false) {
        part_lines_.push_back(fmt::format("  wheel {}     not present", n));
        return;
    }
    const float radius = section.number_of("Radius").value_or(0.0f);
    const float mass = section.number_of("Mass").value_or(0.0f);
    const std::int32_t model = model_number(section, "ModelNum");
    const std::string name = n >= 0 && n < 4 ? "wheel_" + corner_suffix(n) : fmt::format("wheel_{}", n);
    json::Object node{{"name", name}, {"translation", vec_json(translation(offset))}};
    if (model >= 0) {
        if (const auto mesh = model_mesh(model, false)) node.set("mesh", *mesh);
    }
    json::Object extras;
    put_section_extras(extras, section.entries, dravon_extras::car_entry_prefix);
    // Set after the section's own entries, so the wheel number wins over a parameter that yields
    // the same key.
    extras.set("dravon_wheel", n);
    node.set("extras", std::move(extras));
    children_.push_back(glb_.add_node(std::move(node)));
    part_lines_.push_back(fmt::format("  {:<18} ({:.1f}, {:.1f}, {:.1f}) r {} {}{}", name, offset.x, offset.y, offset.z,
                                      written(section, "Radius", "0"),
                                      section.flag("IsPowered") == true ? "powered " : "",
                                      section.flag("IsTurnable") == true ? "turnable" : ""));
    totals_.wheel_mass += mass;
    const float width = model >= 0 ? model_width(model) : 0.0f;
    const float r = radius * scale_;
    // The wheel counts as a cylinder: a model 10 units wide with radius 10 and scale 0.01 adds 0.1
    // × pi × 0.1², about 0.00314 m³. A wheel without a model has width 0 and adds no volume,
    // though its mass still counts.
    totals_.wheel_volume += width * pi * r * r;
    // Legacy y points down, so radius plus offset is the wheel's lowest point: radius 10 and
    // offset 5 at scale 0.01 give 0.15 m. The total starts at 0 and therefore never becomes
    // negative.
    const float bottom = (radius + offset.y) * scale_;
    if (!std::isnan(bottom)) totals_.ground_offset = std::max(totals_.ground_offset, bottom);
}

// Places the part at its own offset, then turns and stretches it to reach the Offset1 of the wheel
// with the same number. `model_axis` is the legacy axis along which the model was built, y for
// springs and z for axles. A section without a model adds no node.
void CarNodeBuilder::build_spring_or_axle(const ParamSection& section, const glm::vec3& model_axis) {
    const std::int32_t model = model_number(section, "ModelNum");
    if (model < 0) return;
    const std::int32_t n = section.number.value_or(0);
    const glm::vec3 offset = vec3_or(section, "Offset", glm::vec3(0.0f));
    json::Object node{{"name", tavik::ascii::to_lower(section.name) + "_" + corner_suffix(n)},
                      {"translation", vec_json(translation(offset))}};
    if (const auto mesh = model_mesh(model, false)) node.set("mesh", *mesh);
    json::Object extras;
    put_section_extras(extras, section.entries, dravon_extras::car_entry_prefix);
    extras.set(tavik::node_extras_keys::collision, false);
    // Without a wheel of this number there is nothing to reach for, and the node keeps its plain
    // orientation and size.
    if (const auto pin = pin_offsets_.find(n); pin != pin_offsets_.end()) {
        const glm::vec3 d = direction(pin->second - offset);
        const glm::vec3 axis = direction(model_axis);
        node.set("rotation", quat_json(rotation_between(axis, d)));
        const float part_length = section.number_of("Length").value_or(0.0f);
        // A missing or zero Length leaves the part unstretched and avoids the division by zero
        // below.
        if (part_length > 0.0f) {
            glm::vec3 stretch(1.0f);
            const int along = model_axis.y != 0.0f ? 1 : 2;
            // Both lengths are in legacy units, so the scale cancels out: a distance of 10 and a
            // Length of 5 stretch the part by 2. glTF applies scale before rotation, so the
            // stretch runs along the model's own axis, whatever way the part is turned.
            stretch[along] = length(d) / part_length;
            node.set("scale", vec_json(stretch));
            extras.set(dravon_extras::length_m, part_length * scale_);
        }
    }
    node.set("extras", std::move(extras));
    children_.push_back(glb_.add_node(std::move(node)));
}

// A pin's Offset is relative to its wheel: with the wheel at (10, 0, 20) and an own offset of (1,
// 0, 0) the pin stands at legacy (11, 0, 20). Without a wheel of that number the base is the
// origin.
void CarNodeBuilder::build_pin(const ParamSection& section) {
    const std::int32_t model = model_number(section, "ModelNum");
    if (model < 0) return;
    const std::int32_t n = section.number.value_or(0);
    const glm::vec3 own = vec3_or(section, "Offset", glm::vec3(0.0f));
    const auto wheel = pin_offsets_.find(n);
    const glm::vec3 base = wheel != pin_offsets_.end() ? wheel->second : glm::vec3(0.0f);
    json::Object node{{"name", "pin_" + corner_suffix(n)}, {"translation", vec_json(translation(base + own))}};
    if (const auto mesh = model_mesh(model, false)) node.set("mesh", *mesh);
    json::Object extras;
    put_section_extras(extras, section.entries, dravon_extras::car_entry_prefix);
    extras.set(tavik::node_extras_keys::collision, false);
    // The extras carry the pin's own offset alone, scaled and in glTF axes, because the node's
    // translation already has the wheel's offset mixed in.
    const glm::vec3 pin_offset = translation(own);
    extras.set("dravon_pin_offset_x", pin_offset.x);
    extras.set("dravon_pin_offset_y", pin_offset.y);
    extras.set("dravon_pin_offset_z", pin_offset.z);
    node.set("extras", std::move(extras));
    children_.push_back(glb_.add_node(std::move(node)));
}

void CarNodeBuilder::build_spinner(const ParamSection& section) {
    const std::int32_t model = model_number(section, "ModelNum");
    if (model < 0) return;
    // The axis changes its signs but is neither scaled nor normalised; the default (0, 1, 0) comes
    // out as (0, -1, 0).
    const glm::vec3 axis = direction(vec3_or(section, "Axis", glm::vec3(0, 1, 0)));
    const float speed = section.number_of("AngVel").value_or(0.0f);
    json::Object node{{"name", "spinner"}, {"translation", vec_json(translation(vec3_or(section, "Offset", glm::vec3(0.0f))))}};
    if (const auto mesh = model_mesh(model, false)) node.set("mesh", *mesh);
    json::Object extras;
    put_section_extras(extras, section.entries, dravon_extras::car_entry_prefix);
    extras.set("dravon_spin_axis_x", axis.x);
    extras.set("dravon_spin_axis_y", axis.y);
    extras.set("dravon_spin_axis_z", axis.z);
    extras.set("dravon_spin_speed", speed);
    extras.set(tavik::node_extras_keys::collision, false);
    node.set("extras", std::move(extras));
    children_.push_back(glb_.add_node(std::move(node)));
    part_lines_.push_back(fmt::format("  spinner     model {}, axis ({:.1f}, {:.1f}, {:.1f}), speed {}", model, axis.x,
                                      axis.y, axis.z, written(section, "AngVel", "0")));
}

// Builds a chain of four nested joints, each holding one section mesh and the next joint, with the
// top piece on the last. Turning a joint thus moves everything above it. When neither mesh can be
// had, no aerial node is added.
void CarNodeBuilder::build_aerial(const ParamSection& section) {
    const float aerial_length = section.number_of("Length").value_or(0.0f);
    const std::int32_t section_model = model_number(section, "SecModelNum");
    const std::int32_t top_model = model_number(section, "TopModelNum");
    const glm::vec3 pointing = direction(vec3_or(section, "Direction", glm::vec3(0, -1, 0)));
    // The solid setting lives in the mesh builder that all parts share, so both meshes are made
    // between the two calls and the setting is put back before the early return.
    meshes_.set_solid(true);
    const auto section_mesh = section_model >= 0 ? model_mesh(section_model, false) : std::nullopt;
    const auto top_mesh = top_model >= 0 ? model_mesh(top_model, false) : std::nullopt;
    meshes_.set_solid(false);
    if (!section_mesh && !top_mesh) return;
    // A quarter of the length per section: length 20 gives a step of 5, and at scale 0.01 the
    // joints lie 0.05 apart. The section meshes below are stretched by the unscaled step.
    const float step = aerial_length * 0.25f;
    const json::Array joint_offset{0.0f, step * scale_, 0.0f};
    std::optional<std::uint32_t> above;
    if (top_mesh) {
        above = glb_.add_node(json::Object{{"name", "aerial_top"},
                                           {"translation", joint_offset},
                                           {"mesh", *top_mesh},
                                           {"extras", json::Object{{tavik::node_extras_keys::collision, false}}}});
    }
    // Runs from the tip down, because a node can only name children that already have an index.
    // `above` holds the top piece at first, then the joint just made.
    for (int i = 3; i >= 0; --i) {
        json::Array children;
        if (section_mesh) {
            children.emplace_back(glb_.add_node(json::Object{{"name", fmt::format("aerial_section_{}", i)},
                                                             {"mesh", *section_mesh},
                                                             {"scale", json::Array{1.0f, step, 1.0f}},
                                                             {"extras", json::Object{{tavik::node_extras_keys::collision, false}}}}));
        }
        if (above) children.emplace_back(*above);
        // Joint 0 sits at the aerial's own origin; each later one is a step above its parent.
        json::Object joint{{"name", fmt::format("aerial_joint_{}", i)},
                           {"translation", i == 0 ? json::Array{0.0f, 0.0f, 0.0f} : joint_offset}};
        if (!children.empty()) joint.set("children", std::move(children));
        above = glb_.add_node(std::move(joint));
    }
    json::Object extras;
    put_section_extras(extras, section.entries, dravon_extras::car_aerial_prefix);
    extras.set(dravon_extras::aerial_sections, 4);
    // The loop has always run, so `above` now holds joint 0. The chain was built along +y, and the
    // rotation here turns it as a whole to the aerial's direction.
    children_.push_back(glb_.add_node(json::Object{
        {"name", "aerial"},
        {"translation", vec_json(translation(vec3_or(section, "Offset", glm::vec3(0.0f))))},
        {"rotation", quat_json(rotation_between({0, 1, 0}, pointing))},
        {"children", json::Array{*above}},
        {"extras", std::move(extras)},
    }));
    part_lines_.push_back(fmt::format("  aerial      length {}, {} sections", written(section, "Length", "0"), 4));
}

// Adds the hull nodes first, then one node that groups them. The spheres have no nodes: they go
// into the extras as one string of compact JSON, with null for numbers that are not finite. If
// that text cannot be made, the error is returned before anything is added to children_.
tavik::Result<CollisionPart> CarNodeBuilder::build_collision(const reader::HullFile& hulls) {
    const bodies::HullNodes made = bodies::body_nodes(glb_, hulls, scale_);
    json::Array spheres;
    for (const auto& sphere : hull_spheres(hulls.spheres, scale_, scale_)) {
        spheres.emplace_back(json::Array{json_number(static_cast<float>(sphere[0])), json_number(static_cast<float>(sphere[1])),
                                         json_number(static_cast<float>(sphere[2])), json_number(static_cast<float>(sphere[3]))});
    }
    auto text = glb::compact_text(spheres);
    if (!text) return text.error().context("cannot write the hull spheres");
    json::Array hull_nodes;
    for (std::uint32_t node : made.nodes) hull_nodes.emplace_back(node);
    json::Object node{{"name", "collision"}};
    // glTF does not allow an empty children array, so a car without hulls gets no such key.
    if (!hull_nodes.empty()) node.set("children", std::move(hull_nodes));
    node.set("extras", json::Object{{"dravon_spheres", std::move(text).value()}});
    CollisionPart part;
    part.node = glb_.add_node(std::move(node));
    part.hulls = made.nodes.size();
    part.volume = made.volume;
    part.left_out = made.left_out;
    part.spheres = hulls.spheres.size();
    children_.push_back(part.node);
    return part;
}

std::uint32_t CarNodeBuilder::build_root(const std::string& key, std::size_t hull_spheres, float hull_volume) {
    json::Object extras;
    // The parameters first, the first of equal keys kept; the computed keys last, so they win.
    for (const ParamEntry& entry : params_.top.entries) {
        // Each MODEL entry gets a key of its own with the model number in it, such as
        // dravon_model_3, where the general naming would give all of them the same keys. The first
        // path of a number is kept, and an entry without a path is skipped.
        if (entry.key == "MODEL") {
            if (entry.values.size() >= 2) {
                const std::string name = "dravon_model_" + entry.values[0];
                if (!extras.contains(name)) extras.set(name, forward_slashes(entry.values[1]));
            }
            continue;
        }
        put_param_extras(extras, dravon_extras::car_entry_key(dravon_extras::car_entry_prefix, entry.key),
                         entry.values);
    }
    static constexpr std::pair<std::string_view, std::string_view> groups[] = {
        {"BODY", dravon_extras::car_body_prefix},
        {"SPINNER", dravon_extras::car_spinner_prefix},
        {"AERIAL", dravon_extras::car_aerial_prefix},
        {"AI", dravon_extras::car_ai_prefix}};
    for (const auto& [section_name, prefix] : groups) {
        if (const ParamSection* section = params_.section(section_name, std::nullopt)) {
            put_section_extras(extras, section->entries, prefix);
        }
    }
    extras.set(dravon_extras::car, key);
    extras.set(dravon_extras::scale, scale_);
    extras.set("dravon_hull_spheres", hull_spheres);
    const ParamSection* body = params_.section("BODY", std::nullopt);
    // The same choice as for the body node, so the centre below belongs to the model that is
    // shown.
    const std::int32_t body_model = body != nullptr ? std::max(model_number(*body, "ModelNum"), 0) : 0;
    if (const auto model = models_.find(body_model); model != models_.end() && !model->second.vertices.empty()) {
        glm::vec3 low(std::numeric_limits<float>::infinity());
        glm::vec3 high(-std::numeric_limits<float>::infinity());
        for (const auto& vertex : model->second.vertices) {
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], vertex.position[axis]);
                high[axis] = std::max(high[axis], vertex.position[axis]);
            }
        }
        // The middle of the bounding box, left in legacy units and axes: x from -10 to 30 gives
        // 10, with no scale or sign change. Without vertices the keys are not written from here.
        extras.set(dravon_extras::body_center.x, json_number((low.x + high.x) / 2.0f));
        extras.set(dravon_extras::body_center.y, json_number((low.y + high.y) / 2.0f));
        extras.set(dravon_extras::body_center.z, json_number((low.z + high.z) / 2.0f));
    }
    const float body_mass = body != nullptr ? body->number_of("Mass").value_or(0.0f) : 0.0f;
    // Only wheels that are present have been summed, and a missing BODY or Mass counts as 0.
    extras.set(dravon_extras::total_mass, json_number(body_mass + totals_.wheel_mass));
    extras.set(dravon_extras::collision_volume, json_number(totals_.wheel_volume + hull_volume));
    // Taken after the last key is set, so it covers parameters and computed keys alike; the extras
    // are moved away below.
    root_extras_count_ = extras.size();
    json::Array children;
    for (std::uint32_t child : children_) children.emplace_back(child);
    return glb_.add_node(json::Object{{"name", "model"}, {"children", std::move(children)}, {"extras", std::move(extras)}});
}

}  // namespace dravon_converter::cars
