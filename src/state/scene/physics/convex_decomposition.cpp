/*
 * Splits a triangle mesh into convex point sets with HACD and keeps recent results in a
 * process-wide cache. A request hashes the geometry and settings into a key, looks it up under the
 * mutex, and on a miss decomposes without the lock, then takes it again to store the result. An
 * empty result, as from a mesh with no usable triangles or a failed run, is kept like any other.
 */
#include "state/scene/physics/convex_decomposition.hpp"

#include <atomic>
#include <cstring>
#include <list>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>

#include <HACD/hacdHACD.h>

#include "helper/hash.hpp"

namespace tavik {

namespace {

// The kept results, the most recently used first; past the bound the least
// recently used goes.
struct DecompositionCache {
    std::list<std::pair<std::string, ConvexParts>> entries;
    // Points into `entries`; list iterators survive splicing and the removal of other elements, so
    // the two stay matched as long as they are changed together.
    std::unordered_map<std::string, std::list<std::pair<std::string, ConvexParts>>::iterator> by_key;

    const ConvexParts* find(const std::string& key) {
        const auto found = by_key.find(key);
        if (found == by_key.end()) return nullptr;
        // Moves the entry to the front without copying it. A lookup therefore changes the cache
        // and needs the lock as well.
        entries.splice(entries.begin(), entries, found->second);
        return &found->second->second;
    }
    const ConvexParts& keep(const std::string& key, ConvexParts parts) {
        if (const ConvexParts* kept = find(key)) return *kept;  // another scan computed it meanwhile
        entries.emplace_front(key, std::move(parts));
        by_key.emplace(key, entries.begin());
        // The map entry goes first because its key is read from the list element about to be
        // removed. The bound must be at least 1, or the new entry itself would go before it is
        // returned.
        while (entries.size() > kept_convex_decompositions) {
            by_key.erase(entries.back().first);
            entries.pop_back();
        }
        return entries.front().second;
    }
};

std::mutex cache_mutex;
DecompositionCache& cache() {
    static DecompositionCache kept;
    return kept;
}
std::atomic<std::uint64_t> computed{0};

// Hashes the raw bytes of the values, so T must be plain data without padding.
template <typename T>
void feed(hash::Xxh3Stream& stream, std::span<const T> values) {
    stream.update({reinterpret_cast<const std::uint8_t*>(values.data()), values.size_bytes()});
}

template <typename T>
void feed_value(hash::Xxh3Stream& stream, const T& value) {
    feed(stream, std::span<const T>(&value, 1));
}

// The counts go in first so that the same bytes split differently between
// vertices and triangles make a different key.
std::string key_of(const ShapeGeometry& geometry, const DecompositionSettings& settings) {
    hash::Xxh3Stream stream;
    feed_value(stream, static_cast<std::uint64_t>(geometry.vertices.size()));
    feed_value(stream, static_cast<std::uint64_t>(geometry.triangles.size()));
    feed(stream, std::span<const glm::vec3>(geometry.vertices));
    feed(stream, std::span<const Triangle>(geometry.triangles));
    // Each setting that affects the result has to be fed, or a changed setting would find the
    // parts made with the old one.
    for (double value : {settings.compacity_weight, settings.volume_weight, settings.concavity}) feed_value(stream, value);
    for (std::uint32_t value : {settings.clusters, settings.vertices_per_hull}) feed_value(stream, value);
    return stream.hex();
}

ConvexParts decompose(const ShapeGeometry& geometry, const DecompositionSettings& settings) {
    computed.fetch_add(1, std::memory_order_relaxed);
    const std::vector<Triangle> triangles = usable_triangles(geometry);
    if (triangles.empty()) return {};
    std::vector<HACD::Vec3<HACD::Real>> points;
    points.reserve(geometry.vertices.size());
    // All vertices go in, even those no usable triangle names, so that the triangle indices still
    // fit.
    for (const auto& v : geometry.vertices) points.emplace_back(v.x, v.y, v.z);
    std::vector<HACD::Vec3<long>> faces;
    faces.reserve(triangles.size());
    for (const auto& t : triangles) faces.emplace_back(t[0], t[1], t[2]);
    HACD::HACD hacd;
    // HACD keeps these pointers and does not copy the arrays, so `points` and `faces` must stay
    // unchanged until it is done.
    hacd.SetPoints(points.data());
    hacd.SetNPoints(points.size());
    hacd.SetTriangles(faces.data());
    hacd.SetNTriangles(faces.size());
    hacd.SetCompacityWeight(settings.compacity_weight);
    hacd.SetVolumeWeight(settings.volume_weight);
    hacd.SetNClusters(settings.clusters);
    hacd.SetNVerticesPerCH(settings.vertices_per_hull);
    hacd.SetConcavity(settings.concavity);
    hacd.SetAddExtraDistPoints(false);
    hacd.SetAddNeighboursDistPoints(false);
    hacd.SetAddFacesPoints(false);
    if (!hacd.Compute()) return {};
    ConvexParts parts;
    for (std::size_t c = 0; c < hacd.GetNClusters(); ++c) {
        std::vector<HACD::Vec3<HACD::Real>> hull_points(hacd.GetNPointsCH(c));
        std::vector<HACD::Vec3<long>> hull_faces(hacd.GetNTrianglesCH(c));
        // GetCH fills buffers sized by the caller, hence the counts are asked first. The hull's
        // faces are written only because the call requires them; just the points are kept.
        if (hull_points.empty() || !hacd.GetCH(c, hull_points.data(), hull_faces.data())) continue;
        std::vector<glm::vec3> part;
        for (const auto& p : hull_points)
            part.emplace_back(static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z()));
        // Flat hulls are left out, so there may be fewer parts than clusters, or none.
        if (spans_volume(part)) parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace

ConvexParts convex_parts(const ShapeGeometry& geometry, const DecompositionSettings& settings) {
    const std::string key = key_of(geometry, settings);
    {
        std::lock_guard lock(cache_mutex);
        // Returns a copy made while the lock is held, so a later eviction cannot affect the
        // caller.
        if (const ConvexParts* kept = cache().find(key)) return *kept;
    }
    // Computed outside the lock: two scans of one new mesh may both compute
    // it, and the first result stays.
    ConvexParts parts = decompose(geometry, settings);
    std::lock_guard lock(cache_mutex);
    return cache().keep(key, std::move(parts));
}

// The count of computed decompositions is not reset, and one still running will store its result
// afterwards.
void forget_convex_decompositions() {
    std::lock_guard lock(cache_mutex);
    cache().entries.clear();
    cache().by_key.clear();
}

std::uint64_t convex_decompositions_computed() { return computed.load(std::memory_order_relaxed); }

}  // namespace tavik
