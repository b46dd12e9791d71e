/*
 * Answers questions about a legacy object type number from data built into the program: its
 * description from a table filled at compile time, and its model paths from switches over the
 * number. object_model_path asks fixed_model_name first and works out a name from the flags or the
 * level only for types without a fixed one. object_extra_models adds the further parts without
 * consulting the main model. Nothing here touches the disk, so a returned path does not mean the
 * file exists. The table and the switches are independent, so a new type has to be entered in each
 * one that applies to it.
 */
#include "dravon/object_types.hpp"

#include <fmt/format.h>

namespace dravon_converter::objects {

namespace {

// present tells a known type from a gap in the numbering, such as 18. A default slot counts as a
// gap.
struct Slot {
    bool present = false;
    ObjectTypeInfo info;
};

// Labels left out stay empty, which marks the flag as unused. The views point at string literals,
// so the table can keep them for the whole run without owning any text.
constexpr Slot row(std::uint32_t id, std::string_view name, std::string_view f0 = {}, std::string_view f1 = {},
                   std::string_view f2 = {}, std::string_view f3 = {}) {
    return Slot{true, ObjectTypeInfo{name, {f0, f1, f2, f3}, id}};
}

// All slots start as gaps and only the numbers listed are filled. Each row states its number
// twice, as index and as type_id, and nothing compares the two, so keep them equal. An index of
// object_type_slots or more stops the build, because the table is evaluated at compile time.
constexpr std::array<Slot, object_type_slots> make_table() {
    std::array<Slot, object_type_slots> t{};
    t[0] = row(0, "Spinning Barrel", "speed");
    t[1] = row(1, "Beachball");
    t[2] = row(2, "Planet", "name", "orbit", "orbit speed", "spin speed");
    t[3] = row(3, "Plane", "speed", "radius", "bank");
    t[4] = row(4, "Copter", "x range", "y range", "z range", "y offset");
    // Our name for the creature whose head opens: it feeds its node names, tag and type name.
    t[5] = row(5, "Snapper");
    t[6] = row(6, "Water");
    // Our name for the push cart that is converted from a car folder, used the same way.
    t[7] = row(7, "Push Cart");
    t[8] = row(8, "Boat", "type");
    t[9] = row(9, "Speedup", "width", "low speed", "high speed", "time");
    t[10] = row(10, "Radar");
    t[11] = row(11, "Balloon");
    t[12] = row(12, "Horse");
    t[13] = row(13, "Train");
    t[14] = row(14, "Strobe", "type", "sequence num", "sequence count");
    t[15] = row(15, "Football");
    t[16] = row(16, "Spark Generator", "type", "av. speed", "var. speed", "frequency");
    t[17] = row(17, "Space Man");
    t[30] = row(30, "Pickup");
    t[32] = row(32, "Flappage");
    t[33] = row(33, "Laser", "width", "rand", "object");
    t[36] = row(36, "Wobbly Cone");
    t[37] = row(37, "Vorlen Logo");
    t[38] = row(38, "Clouds");
    t[39] = row(39, "Name Entry");
    t[40] = row(40, "Sprinkler", "id");
    t[41] = row(41, "Sprinkler Hose", "id");
    t[42] = row(42, "Object Thrower", "id", "object", "speed", "reuse");
    t[43] = row(43, "BasketBall");
    t[44] = row(44, "TrackScreen");
    t[45] = row(45, "Clock");
    t[46] = row(46, "CarBox", "car id");
    t[47] = row(47, "Stream", "model");
    t[48] = row(48, "Cup", "type");
    t[49] = row(49, "3D Sound", "name", "range", "random play");
    t[50] = row(50, "Star", "type");
    t[52] = row(52, "Tumbleweed");
    t[53] = row(53, "Small Screen");
    t[54] = row(54, "Lantern");
    t[55] = row(55, "Skybox", "level");
    t[56] = row(56, "Slider", "id");
    t[57] = row(57, "Bottle", "stop");
    t[58] = row(58, "Bucket");
    t[59] = row(59, "Cone");
    t[60] = row(60, "Can");
    t[61] = row(61, "Lilo");
    t[63] = row(63, "Rain");
    t[64] = row(64, "Lightning");
    t[65] = row(65, "Ship light");
    t[66] = row(66, "Packet");
    t[67] = row(67, "ABC Block");
    t[68] = row(68, "Water Box", "x range", "y range", "z range");
    t[69] = row(69, "Water Ripples", "model");
    t[70] = row(70, "Tumo flag", "tumoness");
    t[71] = row(71, "Dolphin");
    t[72] = row(72, "Garden Fog");
    t[73] = row(73, "Fog Box", "x range", "y range", "z range");
    return t;
}

// Being a constant, the table needs no start-up initialisation, and pointers into it stay valid
// for the whole run.
constexpr std::array<Slot, object_type_slots> table = make_table();

// Legacy content names used by the model rules below.
constexpr std::string_view frontend_folder = "levels/frontend/";
// The order carries meaning: flag 0 of type 2 is the index, so 0 gives sun, 3 gives earth and 10
// gives moon. Inserting a name shifts the ones after it.
constexpr std::array<std::string_view, 11> planet_models = {
    "sun", "mercury", "venus", "earth", "mars", "jupiter", "saturn", "uranus", "neptune", "pluto", "moon"};
constexpr std::string_view push_cart_model = "cars/pushcart/body.m";
// Levels of this family get their own sprinkler; this one level its own cone.
constexpr std::string_view sprinkler_level_prefix = "garden";
// Compared as a whole name, unlike the sprinkler prefix above.
constexpr std::string_view cone_level = "museum";
// Indexed by flag 0 of type 47; type 69 also uses the second entry, for its flag value 1.
constexpr std::string_view stream_models[2] = {"stream", "ripples"};
constexpr std::string_view ripple_stem = "ripple";

std::string model(std::string_view name) { return fmt::format("models/{}.m", name); }

std::string frontend_model(std::string_view name) { return fmt::format("{}{}.m", frontend_folder, name); }

// Covers the types whose main model depends on neither flags nor level. An empty result means "not
// decided here" rather than "no model", and object_model_path then goes on to its own switch. A
// type listed here never reaches that switch, so a case for it there would have no effect.
std::string_view fixed_model_name(std::uint32_t type) {
    switch (type) {
        case 0: return "barrel";
        case 1: return "beachball";
        case 3: return "plane";
        case 4: return "copter";
        case 5: return "snapper";
        case 6: return "water";
        case 9: return "speedup";
        case 10: return "radar";
        case 11: return "balloon";
        case 12: return "horse";
        case 13: return "train";
        case 15: return "football";
        case 17: return "spaceman";
        case 30: return "pickup";
        case 32: return "flappage";
        case 36: return "wobblycone";
        case 37: return "logo";
        case 41: return "hose";
        case 43: return "basketball";
        case 50: return "star";
        case 52: return "tumbleweed";
        case 54: return "lantern";
        case 56: return "slider";
        case 57: return "bottle";
        case 58: return "bucket";
        case 65: return "shiplight";
        case 66: return "packet";
        case 67: return "abcblock";
        default: return {};
    }
}

bool in_sprinkler_family(std::string_view level) { return level.starts_with(sprinkler_level_prefix); }

}  // namespace

const ObjectTypeInfo* object_type_model(std::uint32_t type) {
    // The range test has to come first: it short-circuits, so the table is indexed only with 0 to
    // 73.
    if (type >= object_type_slots || !table[type].present) return nullptr;
    return &table[type].info;
}

std::optional<std::string> object_model_path(std::uint32_t type, const std::array<std::int32_t, 4>& flags,
                                             std::string_view level) {
    const std::int32_t flag0 = flags[0];
    if (std::string_view name = fixed_model_name(type); !name.empty()) return model(name);
    switch (type) {
        case 2: {
            // The cast lets one comparison reject both ends: -1 becomes 4294967295, and 11 is the
            // first value past the list.
            const auto pick = static_cast<std::uint32_t>(flag0);
            if (pick >= planet_models.size()) return std::nullopt;
            return model(planet_models[pick]);
        }
        case 7: return std::string(push_cart_model);
        // File names count from 1 while the flag counts from 0, so flag 0 gives models/boat1.m.
        // Widening to 64 bits keeps the addition from overflowing at the largest flag. Types 14
        // and 48 work the same way.
        case 8: return model(fmt::format("boat{}", static_cast<std::int64_t>(flag0) + 1));
        case 14: return model(fmt::format("strobe{}", static_cast<std::int64_t>(flag0) + 1));
        case 39: return frontend_model("namestand");
        case 44: return frontend_model("trackscreen");
        case 45: return frontend_model("clock");
        case 46: return frontend_model("carbox");
        case 53: return frontend_model("smallscreen");
        case 40: return model(in_sprinkler_family(level) ? "sprinkler_garden" : "sprinkler");
        case 42: {
            const std::int32_t thrown = flags[1];
            if (thrown == 42) return std::nullopt;  // a thrower throwing throwers would never end
            // The flags belong to the thrower, so the thrown type is looked up with zeros: type 8
            // gives models/boat1.m and type 2 gives models/sun.m. With 42 ruled out above, the
            // recursion goes one level deep. A negative number becomes a huge one and ends in the
            // default case.
            return object_model_path(static_cast<std::uint32_t>(thrown), {0, 0, 0, 0}, level);
        }
        case 47:
            // The flag is checked before it serves as an index into the two names.
            if (flag0 == 0 || flag0 == 1) return model(stream_models[flag0]);
            return std::nullopt;
        case 48: return frontend_model(fmt::format("cup{}", static_cast<std::int64_t>(flag0) + 1));
        case 59: return model(level == cone_level ? "cone_museum" : "cone");
        case 69:
            if (flag0 == 1) return model(stream_models[1]);
            // Ripple files are numbered one below the flag: 2 gives models/ripple1.m and 5 gives
            // models/ripple4.m.
            if (flag0 >= 2 && flag0 <= 5) return model(fmt::format("{}{}", ripple_stem, flag0 - 1));
            return std::nullopt;
        // Known types can end here too: 16 and 33 have a description but no model.
        default: return std::nullopt;
    }
}

std::vector<std::string> object_extra_models(std::uint32_t type, std::string_view level) {
    switch (type) {
        case 3: return {model("propeller")};
        case 4: return {model("rotor"), model("tailrotor")};
        case 5: return {model("snapperhead"), model("snapperhead_open")};
        case 13: return {model("trainwheel_front"), model("trainwheel_back")};
        case 39: return {frontend_model("namewheel")};
        // Uses the same level test as the main model, so head and body come from the same variant.
        case 40: return {model(in_sprinkler_family(level) ? "sprinklerhead_garden" : "sprinklerhead")};
        default: return {};
    }
}

}  // namespace dravon_converter::objects
