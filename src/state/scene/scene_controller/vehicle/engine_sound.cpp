/*
 * Mixes a vehicle's engine, squeal, scrape and road loops each frame by setting volume and speed
 * factors on shared Sound components. resolve_sounds must first turn stored names into components,
 * since update skips references that are not resolved. update then smooths load and wobble in
 * EngineSoundState, weighs the layers by rpm and load, and hands each component to drive_sound.
 * The state remembers which components were driven, so that update can stop those that drop out
 * and stop_all can silence the rest.
 */
#include "state/scene/scene_controller/vehicle/engine_sound.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "helper/console_log.hpp"
#include "state/scene/components/sound.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::scene_controller::vehicle::engine_sound";
constexpr float pi = std::numbers::pi_v<float>;

// The share covered per frame depends on rate and dt: at 60 frames a second, rate 18 covers about
// 26% of the gap and rate 7 about 11%.
float approach(float value, float target, float rate, float dt) {
    return value + (1.0f - std::exp(-rate * dt)) * (target - value);
}

// Maps 0 to 0 and any other value to a nonzero one, so the state must start nonzero or every draw
// is the same.
std::uint32_t xorshift(std::uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// Scales 32 random bits to 0..1. The largest values round up to exactly 1 in float, so 1 is
// included.
float unit(std::uint32_t r) { return static_cast<float>(static_cast<double>(r) * 0x1p-32); }

void add_unique(std::vector<ComponentItem>& list, const ComponentItem& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

}  // namespace

float idle_load(float rpm, float idle_rpm) {
    const float idle = std::max(idle_rpm, 1.0f);
    // With idle at 800 the result is 1 up to 880 rpm, 0.5 at 1200 and 0 from 1520. An idle speed
    // of 0, as an electric motor may have, counts as 1 to avoid dividing by zero.
    return 1.0f - std::clamp((rpm - 1.1f * idle) / (0.8f * idle), 0.0f, 1.0f);
}

// Squeal and scrape are left at 0 for the caller to fill in. The limiter flag is raised from 99%
// of max_rpm, 6930 for a limit of 7000.
EngineSoundInput EngineSoundInput::of(const EngineSettings& engine, float rpm, float throttle, float speed) {
    EngineSoundInput input;
    input.rpm = rpm;
    input.throttle = throttle;
    input.idle_load = tavik::idle_load(rpm, engine.idle_rpm);
    input.speed = speed;
    input.at_limiter = rpm >= 0.99f * engine.max_rpm;
    input.electric = engine.engine_type == EngineType::Electric;
    return input;
}

EngineSoundState EngineSoundState::seeded(std::optional<std::uint32_t> node_id) {
    const std::uint32_t h =
        node_id ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(*node_id) * 2654435761u) : 2654435761u;
    EngineSoundState state;
    // Setting the lowest bit keeps the seed nonzero, even for node id 0, whose product is 0.
    state.random = h | 1u;
    // One of 628 steps of 0.01 rad, so the phase starts anywhere within one turn.
    state.wobble_phase = static_cast<float>(h % 628u) * 0.01f;
    return state;
}

namespace engine_sound {

std::vector<float> rpm_crossfade(std::span<const float> rpms, float rpm) {
    std::vector<float> weights(rpms.size(), 0.0f);
    if (rpms.empty()) {
        return weights;
    }
    std::vector<std::size_t> order(rpms.size());
    std::iota(order.begin(), order.end(), 0);
    // strong_order also ranks NaN, which a plain less-than would not, leaving the sort undefined.
    // The stable sort keeps equal rpms in list order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::strong_order(rpms[a], rpms[b]) == std::strong_ordering::less;
    });
    // Outside the recorded range the nearest layer plays alone, and only its pitch follows the
    // rpm. A NaN rpm fails both tests and every interval, so all weights stay 0.
    if (rpm <= rpms[order.front()]) {
        weights[order.front()] = 1.0f;
        return weights;
    }
    if (rpm >= rpms[order.back()]) {
        weights[order.back()] = 1.0f;
        return weights;
    }
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        const float lo = rpms[order[i]];
        const float hi = rpms[order[i + 1]];
        if (!(lo <= rpm && rpm <= hi)) {
            continue;
        }
        // Raising the bounds to 1 keeps the logarithms finite, and the 0.001 avoids dividing by
        // zero between equal rpms.
        const float c = std::max(lo, 1.0f);
        float u = std::log(std::max(rpm, c) / c) / std::max(std::log(std::max(hi, 1.0f) / c), 0.001f);
        // Stretches the middle 40% of the interval to the whole fade. Between 1000 and 4000 rpm,
        // 2000 is the logarithmic middle: u stays 0.5 and both layers get about 0.62. Up to about
        // 1516 rpm the lower layer plays alone.
        u = std::clamp((u - 0.5f) / 0.4f + 0.5f, 0.0f, 1.0f);
        const float a = u * pi / 2.0f;
        weights[order[i]] = std::pow(std::cos(a), 1.4f);
        weights[order[i + 1]] = std::pow(std::sin(a), 1.4f);
        break;
    }
    return weights;
}

std::vector<float> layer_weights(std::span<const float> rpms, std::span<const float> loads, float rpm, float load) {
    const std::size_t count = std::min(rpms.size(), loads.size());
    std::vector<float> weights(count, 0.0f);
    std::vector<std::size_t> groups[2];  // on-load, off-load
    for (std::size_t i = 0; i < count; ++i) {
        // Groups hold indices into the full list, so the weights can be written back in the order
        // of the layers.
        groups[loads[i] >= 0.5f ? 0 : 1].push_back(i);
    }
    float group_weight[2] = {1.0f, 0.0f};
    // sin² and cos² add up to 1 at any load: 0.25 gives about 0.15 on-load and 0.85 off-load. If
    // only one group has layers it gets full weight whatever the load.
    if (!groups[0].empty() && !groups[1].empty()) {
        const float t = std::clamp(load, 0.0f, 1.0f) * pi / 2.0f;
        group_weight[0] = std::sin(t) * std::sin(t);
        group_weight[1] = std::cos(t) * std::cos(t);
    } else if (groups[0].empty()) {
        group_weight[0] = 0.0f;
        group_weight[1] = 1.0f;
    }
    for (int g = 0; g < 2; ++g) {
        std::vector<float> group_rpms;
        for (std::size_t i : groups[g]) {
            group_rpms.push_back(rpms[i]);
        }
        const std::vector<float> fade = rpm_crossfade(group_rpms, rpm);
        for (std::size_t k = 0; k < groups[g].size(); ++k) {
            weights[groups[g][k]] = group_weight[g] * fade[k];
        }
    }
    return weights;
}

// One frame in a fixed order: wobble and load come first because they bend the rpm that then picks
// the layers, their pitch and the volume.
void update(EngineSoundState& state, const VehicleSoundSettings& sound, const EngineSoundInput& input, float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) {
        dt = 0.0f;
    }
    // 1. Wobble.
    state.wobble_timer -= dt;
    // A fresh state has a timer of 0, so the first call draws at once. The first draw sets the
    // wait, 0.12 to 0.45 s, and the second a target from -1 to 1.
    if (state.wobble_timer <= 0.0f) {
        const std::uint32_t r1 = xorshift(state.random);
        const std::uint32_t r2 = xorshift(r1);
        state.wobble_timer = ((unit(r1) * 2.0f - 1.0f) * 0.5f + 0.5f) * 0.33f + 0.12f;
        state.wobble_target = unit(r2) * 2.0f - 1.0f;
        state.random = r2;
    }
    state.wobble = approach(state.wobble, state.wobble_target, 6.0f, dt);
    // Wrapping at a full turn keeps the phase small, so the sine stays precise on long runs.
    state.wobble_phase = std::fmod(state.wobble_phase + 1.7f * dt, 2.0f * pi);
    // 2.-3. Load and pitch jitter.
    const float throttle = std::isfinite(input.throttle) ? std::clamp(input.throttle, 0.0f, 1.0f) : 0.0f;
    state.load = approach(state.load, throttle, 10.0f, dt);
    // The wobble has 40% of its strength off the throttle and all of it at full load: a
    // pitch_variation of 0.02 gives at most 0.008 and 0.02.
    const float amount = sound.pitch_variation * (0.6f * state.load + 0.4f);
    const float jitter = (0.35f * std::sin(state.wobble_phase) + 0.65f * state.wobble) * amount;
    const float rpm = (1.0f + jitter) * std::max(std::isfinite(input.rpm) ? input.rpm : 0.0f, 0.0f);
    // 4. Layer weights; a layer rpm of 0 or below counts as 1.
    std::vector<float> rpms;
    std::vector<float> loads;
    bool overrun_layer = false;
    for (const EngineSoundLayer& layer : sound.engine_layers) {
        rpms.push_back(std::max(layer.rpm, 1.0f));
        loads.push_back(layer.load);
        overrun_layer = overrun_layer || layer.load < 0.5f;
    }
    // Taking the larger load lets an idling engine use the on-load recordings although the
    // throttle is closed.
    const std::vector<float> weights = layer_weights(rpms, loads, rpm, std::max(state.load, input.idle_load));
    // 5. Engine volume.
    const float base = overrun_layer ? 0.2f * state.load + 0.8f : 0.45f * state.load + 0.55f;
    float volume = (1.0f + 3.0f * jitter) * base;
    if (!rpms.empty()) {
        const float lowest = *std::min_element(rpms.begin(), rpms.end());
        // Fades the engine out as it stops: with the lowest layer at 1000 rpm, 350 gives full
        // volume, 175 half and 0 silence.
        volume *= std::clamp(rpm / (0.35f * lowest), 0.0f, 1.0f);
    }
    if (input.at_limiter) {
        volume *= 0.8f;
    }
    if (input.electric && sound.electric_fade) {
        // The fade runs from 20 to 30 km/h in a smooth S-curve. Beyond it 4% of the volume is left
        // off the throttle and 15% at full load.
        const float a = std::clamp((std::abs(input.speed) - 5.555556f) / 2.7777781f, 0.0f, 1.0f);
        volume *= 1.0f - (1.0f - (0.11f * state.load + 0.04f)) * (3.0f - 2.0f * a) * a * a;
    }
    std::vector<ComponentItem> driven;
    // 6. Layers.
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const ComponentItem component = sound.engine_layers[i].sound.resolved();
        if (!component) {
            continue;
        }
        // Layers with weight 0 are driven too, so they keep running silently and can fade in
        // without a restart. A 2000 rpm recording at 3000 rpm plays at speed 1.5.
        drive_sound(component, std::max(weights[i] * volume, 0.0f), std::clamp(rpm / rpms[i], 0.35f, 2.6f));
        add_unique(driven, component);
    }
    // 7.-9. Squeal, scrape and road.
    const float squeal = std::clamp(input.squeal, 0.0f, 1.0f);
    // Rises quickly and dies away slowly, so short breaks in the slide do not chop the sound.
    state.squeal_level = approach(state.squeal_level, squeal, squeal > state.squeal_level ? 18.0f : 7.0f, dt);
    if (const ComponentItem component = sound.squeal.resolved()) {
        drive_sound(component, state.squeal_level, 0.92f + 0.16f * state.squeal_level);
        add_unique(driven, component);
    }
    const float scrape = std::clamp(input.scrape, 0.0f, 1.0f);
    state.scrape_level = approach(state.scrape_level, scrape, scrape > state.scrape_level ? 18.0f : 7.0f, dt);
    if (const ComponentItem component = sound.scrape.resolved()) {
        drive_sound(component, state.scrape_level, 0.85f + 0.3f * state.scrape_level);
        add_unique(driven, component);
    }
    if (const ComponentItem component = sound.road.resolved()) {
        // At 15 m/s the road plays at volume 0.5 and speed 0.9. The speed stops rising at 30 m/s,
        // the volume at 36.
        const float v = std::min(std::abs(input.speed) / 30.0f, 1.2f);
        drive_sound(component, v, 0.6f + 0.6f * std::min(v, 1.0f));
        add_unique(driven, component);
    }
    // 10. Whatever dropped out of the set is stopped, not left playing.
    for (const ComponentItem& previous : state.active) {
        if (std::find(driven.begin(), driven.end(), previous) == driven.end()) {
            stop_sound(previous);
        }
    }
    // Replaced only after the comparison above, which needs last frame's list.
    state.active = std::move(driven);
}

// Only the list is emptied; levels, load and wobble stay, and the next update starts the sounds
// again.
void stop_all(EngineSoundState& state) {
    for (const ComponentItem& component : state.active) {
        stop_sound(component);
    }
    state.active.clear();
}

// The component must not be empty; one that is not a Sound is ignored. The write guard is held to
// the end, so both factors change together.
void drive_sound(const ComponentItem& component, float volume, float speed) {
    auto guard = component.write();
    Sound* sound = component::as<Sound>(*guard);
    if (sound == nullptr) {
        return;
    }
    // A volume that is not finite becomes silence, a speed that is not finite the normal pitch.
    volume = std::isfinite(volume) ? volume : 0.0f;
    speed = std::isfinite(speed) ? speed : 1.0f;
    const bool changed = sound->volume_factor != volume || sound->speed_factor != speed;
    sound->volume_factor = volume;
    sound->speed_factor = speed;
    if (changed) {
        sound->factors_changed = true;
    }
    if (!sound->is_playing()) {
        sound->play();
    }
}

void stop_sound(const ComponentItem& component) {
    auto guard = component.write();
    Sound* sound = component::as<Sound>(*guard);
    if (sound == nullptr) {
        return;
    }
    sound->stop();
    sound->volume_factor = 1.0f;
    sound->speed_factor = 1.0f;
    sound->factors_changed = true;
}

void resolve_sounds(VehicleSoundSettings& sound, std::span<const ComponentItem> components) {
    // Files this engine writes name the sound by its uuid, hand-written and
    // converted ones by its name: a uuid match wins over a name match.
    auto find = [&](const std::string& text, bool by_uuid) -> ComponentItem {
        for (const ComponentItem& component : components) {
            if (!component) {
                continue;
            }
            auto guard = component.read();
            const std::string& key = by_uuid ? guard->base().uuid : guard->base().name;
            if (key == text && component::as<Sound>(*guard) != nullptr) {
                return component;
            }
        }
        return {};
    };
    auto resolve = [&](RefOrValue<ComponentItem>& reference) {
        const std::string* text = reference.id_text();
        if (text == nullptr) {
            return;
        }
        // All uuids are searched before any name, so a uuid match late in the list still beats an
        // earlier component that merely has that name.
        ComponentItem found = find(*text, true);
        if (!found) {
            found = find(*text, false);
        }
        if (found) {
            reference = RefOrValue<ComponentItem>::value(found);
            return;
        }
        // The reference keeps its text, so a later call with more components can still resolve it.
        log_warning(log_target, "vehicle sound: no sound component with the uuid or name '{}'", *text);
    };
    for (EngineSoundLayer& layer : sound.engine_layers) {
        resolve(layer.sound);
    }
    resolve(sound.squeal);
    resolve(sound.road);
    resolve(sound.scrape);
}

// Lists each component once, layers first, even when several references share it; unresolved ones
// are left out.
std::vector<ComponentItem> resolved_sounds(const VehicleSoundSettings& sound) {
    std::vector<ComponentItem> found;
    auto take = [&](const RefOrValue<ComponentItem>& reference) {
        if (ComponentItem component = reference.resolved()) {
            add_unique(found, component);
        }
    };
    for (const EngineSoundLayer& layer : sound.engine_layers) {
        take(layer.sound);
    }
    take(sound.squeal);
    take(sound.road);
    take(sound.scrape);
    return found;
}

}  // namespace engine_sound
}  // namespace tavik
