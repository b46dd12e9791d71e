/*
 * Builds Animation components from the document's animations and makes sure that the nodes they
 * move can be moved. load_animations finds the scene nodes of each channel by glTF node index,
 * gives them a Transformation, reads the keys and values through read_sampler and attaches the
 * finished component to the model root. A channel that cannot be used is left out and the rest of
 * its animation is kept. map_animatables walks a tree that already has its animations and adds a
 * Transformation to targets that have neither that nor a Joint.
 */
#include <cmath>

#include "helper/console_log.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/joint.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/loader/gltf_accessor.hpp"
#include "state/scene/loader/gltf_document.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik::gltf {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::loader::gltf";

// Cuts a flat list into groups of N; an incomplete group at the end is dropped, so 7 values with N
// = 3 give 2 groups.
template <std::size_t N>
std::vector<std::array<float, N>> grouped(const std::vector<float>& flat) {
    std::vector<std::array<float, N>> out(flat.size() / N);
    for (std::size_t i = 0; i < out.size(); ++i)
        for (std::size_t c = 0; c < N; ++c) out[i][c] = flat[i * N + c];
    return out;
}

// The sampler's keys and values into the channel; false for a sampler that
// cannot be read or has no keys.
bool read_sampler(const tinygltf::Model& doc, const tinygltf::AnimationSampler& sampler, const std::string& path,
                  AnimationChannel& channel) {
    auto times = read_floats(doc, sampler.input);
    auto values = read_floats(doc, sampler.output);
    // The rest relies on at least one key: the weights branch divides by the number of keys, and
    // the caller takes the last one.
    if (!times || !values || times->empty()) return false;
    channel.times = std::move(times).value();
    if (path == "translation") channel.translations = grouped<3>(*values);
    else if (path == "rotation") channel.rotations = grouped<4>(*values);
    else if (path == "scale") channel.scales = grouped<3>(*values);
    else if (path == "weights") {
        // One weight per morph target for every key (three lists of them, in
        // tangent, value and out tangent, for a cubic spline).
        const std::size_t lists = sampler.interpolation == "CUBICSPLINE" ? 3 : 1;
        // Example: 2 keys, 3 morph targets and a cubic spline give 18 values, so per_key is 9,
        // targets is 3 and the loop adds 6 lists of 3 weights. The check refuses fewer values than
        // keys, a remainder, and a count not divisible by 3 for a spline; it also keeps `targets`
        // above 0, without which the loop would not advance.
        const std::size_t per_key = values->size() / channel.times.size();
        if (per_key == 0 || per_key % lists != 0 || per_key * channel.times.size() != values->size()) {
            log_warning(log_target, "gltf: morph weight sampler holds {} values for {} keys", values->size(),
                        channel.times.size());
            return false;
        }
        const std::size_t targets = per_key / lists;
        for (std::size_t i = 0; i + targets <= values->size(); i += targets)
            channel.weights.emplace_back(values->begin() + std::ptrdiff_t(i), values->begin() + std::ptrdiff_t(i + targets));
    } else {
        // An unknown path fails with the times already moved into the channel, so the caller must
        // discard the channel on false.
        return false;
    }
    // Any other interpolation name is taken as linear.
    channel.interpolation = sampler.interpolation == "STEP"          ? Interpolation::Step
                            : sampler.interpolation == "CUBICSPLINE" ? Interpolation::CubicSpline
                                                                     : Interpolation::Linear;
    return true;
}

// Does nothing when the node already has a Transformation, so it can be called once per channel
// for the same node.
void ensure_transformation(const NodeItem& node, const char* name) {
    auto w = node.write();
    if (component::find_first<Transformation>(w->components)) return;
    w->add_component(ComponentItem::make_as<Transformation>(name));
}

}  // namespace

void load_animations(Import& import, const NodeItem& root) {
    const std::vector<NodeItem> nodes = node::collect_nodes_recursive(root.read()->children);
    for (const tinygltf::Animation& source : import.document.animations) {
        auto animation = ComponentItem::make_as<Animation>(source.name.empty() ? "Animation" : source.name);
        float duration = 0.0f;
        std::vector<AnimationChannel> channels;
        for (const tinygltf::AnimationChannel& gchannel : source.channels) {
            // One glTF node can match several scene nodes; each of them gets a channel of its own
            // below.
            const auto targets =
                gchannel.target_node >= 0 ? nodes_with_json_index(nodes, std::uint64_t(gchannel.target_node))
                                          : std::vector<NodeItem>{};
            if (targets.empty()) {
                log_warning(log_target, "gltf: can not find target node of an animation channel");
                continue;
            }
            if (gchannel.sampler < 0 || std::size_t(gchannel.sampler) >= source.samplers.size()) continue;
            // Done before the sampler is read, so a target keeps its Transformation even when the
            // channel is then left out.
            for (const auto& target : targets) ensure_transformation(target, "Transform");
            AnimationChannel channel;
            if (!read_sampler(import.document, source.samplers[std::size_t(gchannel.sampler)], gchannel.target_path,
                              channel)) {
                log_warning(log_target, "gltf: animation channel with an unreadable sampler left out");
                continue;
            }
            // Key times ascend in glTF, so the last one is the channel's end. It is read here
            // because the channel is moved into the list further down.
            const float end = channel.times.back();
            // Copies serve the second target onwards and the original is moved to the first, so a
            // single target costs no copy of the keys.
            for (std::size_t i = 1; i < targets.size(); ++i) {
                AnimationChannel copy = channel;
                copy.target = RefOrValue<NodeItem>::value(targets[i]);
                channels.push_back(std::move(copy));
            }
            channel.target = RefOrValue<NodeItem>::value(targets.front());
            channels.push_back(std::move(channel));
            // The longest channel sets the length: ends of 1.5 and 2 give 2. With no usable
            // channel it stays 0, and the animation is still attached.
            if (!std::isnan(end)) duration = std::max(duration, end);
        }
        {
            auto w = animation.write();
            auto* record = component::as<Animation>(*w);
            record->channels = std::move(channels);
            record->to = duration;
            record->duration = duration;
        }
        root.write()->add_component(animation);
    }
}

void map_animatables(const NodeItem& root) {
    for (const auto& node : node::collect_nodes_recursive({root})) {
        std::vector<ComponentItem> animations = component::find_all<Animation>(node.read()->components);
        for (const auto& animation : animations) {
            std::vector<NodeItem> targets;
            for (const auto& channel : component::as<Animation>(*animation.read())->channels)
                if (channel.target.is_value()) targets.push_back(channel.target.unwrap());
            // A node moved by several channels appears several times here; after the first pass it
            // has a Transformation and is left alone.
            for (const auto& target : targets) {
                bool movable = false;
                {
                    auto r = target.read();
                    movable = component::find_first<Joint>(r->components) ||
                              component::find_first<Transformation>(r->components);
                }
                if (!movable) ensure_transformation(target, "Animation Transformation");
            }
        }
    }
}

}  // namespace tavik::gltf
