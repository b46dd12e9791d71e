#include "rendering/cull_records.hpp"

#include "helper/console_log.hpp"
#include "rendering/fnv1a.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::cull_records";
constexpr auto storage_usage = gpu::BufferUsage::Storage | gpu::BufferUsage::CopyDst;

template <typename T>
std::span<const std::byte> bytes_of(const std::vector<T>& v) {
    return std::as_bytes(std::span(v));
}

// A buffer of at least `count` entries of T, made anew (and answered true) when the one held is too small.
template <typename T>
bool ensure_capacity(gpu::Device& device, gpu::BufferHandle& buffer, const char* label, std::size_t count) {
    const std::uint64_t bytes = array_capacity(count) * sizeof(T);
    if (buffer && device.buffer_desc(buffer).size >= count * sizeof(T)) return false;
    device.destroy(buffer);
    buffer = device.create_buffer({label, bytes, storage_usage});
    return true;
}

// A node is bounded by its instance set's sphere, which holds every instance
// and is brought up to date by the render data; a node without one by a walk
// over its meshes.
std::optional<BoundingBox> cull_box(const Node& node, const InstanceSet* set) {
    if (set != nullptr && set->bounds)
        return BoundingBox{set->bounds->center - glm::vec3(set->bounds->radius),
                           set->bounds->center + glm::vec3(set->bounds->radius)};
    return node.world_bounding_box(false, 0, false, nullptr);
}

void place(CullObject& object, const std::optional<BoundingBox>& box, bool culled) {
    object.has_bounds = box && culled ? 1 : 0;
    for (int a = 0; a < 3; ++a) {
        object.min[a] = object.has_bounds ? box->min[a] : 0.0f;
        object.max[a] = object.has_bounds ? box->max[a] : 0.0f;
    }
}

// One node's share of the list's hash.
void add_node(Fnv1a64& hash, const Node& node, bool drawn) {
    const NodeSettings& s = node.settings;
    hash.add_u32(node.id);
    hash.add_u32((s.occlusion_culling ? 8u : 0u) | (s.frustum_culling ? 4u : 0u) | (s.depth_test ? 2u : 0u) |
                 (s.visible ? 1u : 0u));
    // Adding or removing a component changes the list of ids.
    hash.add_u32(static_cast<std::uint32_t>(node.components.size()));
    for (const ComponentItem& c : node.components) hash.add_u32(c.read()->id());
    hash.add_u32(drawn ? 1u : 0u);
}

}  // namespace

std::uint64_t render_list_hash(const std::vector<NodeItem>& nodes, const SceneRenderData& data) {
    Fnv1a64 hash;
    for (const NodeItem& item : nodes) {
        auto node = item.read();
        add_node(hash, *node, data.node_draw(node->id).has_value());
    }
    return hash.value();
}

CullRecords::CullRecords(gpu::Device& device) : device_(device), slots_(device) {
    const CullParams zero{};
    params_buffer_ = device_.create_buffer({"HZB Cull Params", sizeof(CullParams), gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst},
                                           std::as_bytes(std::span(&zero, 1)));
}

CullRecords::~CullRecords() {
    device_.destroy(objects_buffer_);
    device_.destroy(params_buffer_);
}

void CullRecords::update(const std::vector<NodeItem>& nodes, const SceneRenderData& data, bool occlusion_culling) {
    slots_changed_ = false;
    slots_buffer_recreated_ = false;
    objects_buffer_recreated_ = false;
    if (!occlusion_culling) {
        hash_ = 0;
        return;
    }
    // World bounds are read every frame: a node that moves keeps its place in the
    // list and its hash, but not its bounds. Instanced nodes are bounded by their
    // set's sphere, which holds every instance and was brought up to date by the
    // render data; only the others need a walk over their meshes and instances.
    // The list's hash (render_list_hash) is taken in the same pass.
    struct Listed {
        std::uint32_t id = 0;
        bool culled = false;
        std::optional<SceneRenderData::NodeDraw> draw;
    };
    std::vector<Listed> listed;
    std::vector<std::optional<BoundingBox>> bounds;
    listed.reserve(nodes.size());
    bounds.reserve(nodes.size());
    Fnv1a64 list_hash;
    for (const NodeItem& item : nodes) {
        auto node = item.read();
        const InstanceSet* set = data.instance_set(node->id);
        const Listed& entry = listed.emplace_back(Listed{node->id, node->settings.occlusion_culling,
                                                         set != nullptr ? data.node_draw(*set) : std::nullopt});
        add_node(list_hash, *node, entry.draw.has_value());
        bounds.push_back(cull_box(*node, set));
    }

    const std::uint64_t hash = list_hash.value();
    if (hash == hash_ && data.version() == data_version_ && bounds == bounds_ && !data.any_bounds_changed()) return;
    hash_ = hash;
    data_version_ = data.version();
    bounds_ = bounds;

    std::vector<CullObject> objects;
    std::vector<DrawSlot> slots;
    SlotRangeMap ranges;
    objects.reserve(nodes.size());
    object_index_.clear();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        CullObject object;
        object.object_id = listed[i].id;
        place(object, bounds[i], listed[i].culled);
        object_index_.emplace(object.object_id, static_cast<std::uint32_t>(i));
        object.first_slot = static_cast<std::uint32_t>(slots.size());
        if (const auto& draw = listed[i].draw) {
            slots.push_back({static_cast<std::uint32_t>(objects.size()), draw->index_count, draw->instance_count, 0});
            object.slot_count = 1;
            ranges.insert(object.object_id, object.first_slot, object.slot_count);
        }
        objects.push_back(object);
    }

    objects_ = std::move(objects);
    objects_buffer_recreated_ =
        ensure_capacity<CullObject>(device_, objects_buffer_, "Cull Objects Buffer", objects_.size());
    if (!objects_.empty()) device_.write_buffer(objects_buffer_, 0, bytes_of(objects_));

    // Equal slots under another node order still upload: the draws find their slots through the map.
    if (!slots_.holds(slots, ranges)) {
        slots_changed_ = true;
        slots_buffer_recreated_ = slots_.upload(std::move(slots), std::move(ranges));
    }

    const CullParams params{static_cast<std::uint32_t>(objects_.size()),
                            static_cast<std::uint32_t>(slots_.slots().size()), {}};
    if (!written_params_ || written_params_->object_count != params.object_count ||
        written_params_->slot_count != params.slot_count) {
        device_.write_buffer(params_buffer_, 0, std::as_bytes(std::span(&params, 1)));
        written_params_ = params;
        log_at(LogLevel::Debug, log_target, "occlusion culling param buffer updated");
    }
}

void CullRecords::refresh_bounds(const std::vector<NodeItem>& nodes, const SceneRenderData& data) {
    slots_changed_ = false;
    slots_buffer_recreated_ = false;
    objects_buffer_recreated_ = false;
    if (hash_ == 0) return;
    for (const NodeItem& item : nodes) {
        auto node = item.read();
        const auto found = object_index_.find(node->id);
        if (found == object_index_.end()) continue;
        const std::uint32_t i = found->second;
        std::optional<BoundingBox> box = cull_box(*node, data.instance_set(node->id));
        if (box == bounds_[i]) continue;
        place(objects_[i], box, node->settings.occlusion_culling);
        bounds_[i] = std::move(box);
        device_.write_buffer(objects_buffer_, std::uint64_t{i} * sizeof(CullObject),
                             std::as_bytes(std::span(&objects_[i], 1)));
    }
}

}  // namespace tavik
