/*
 * Lays a grid of cells over the leaves of a Bullet quantized mesh tree and answers box searches
 * from it. The grid is made in the constructor and again after a scaling, because it stores node
 * indices of the tree it was read from. A search turns its box into quantized units and a range of
 * cells, ends at once if it lies above the tops there, goes to the tree if it covers many cells,
 * and otherwise reports the triangles of the listed leaves it meets. The pair check for compound
 * bodies asks the same grid about each child's box.
 */
#include "state/scene/physics/level_mesh_shape.hpp"

#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btStridingMeshInterface.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

namespace tavik {

namespace {

// A mesh this small is searched through its tree: the walk is short.
constexpr int fewest_triangles = 256;
// About this many triangles a cell, up to 256 cells an axis (the tree's
// quantized range has 16 bits an axis).
constexpr int triangles_a_cell = 2;
constexpr int most_cell_bits = 8;
// A leaf reaching over more cells than this is met by every search; a
// search over more walks the tree.
constexpr std::uint32_t most_cells_a_leaf = 64;
constexpr std::uint32_t most_cells_a_search = 16;
// The tops of up to this many cells are read before a search.
constexpr std::uint32_t most_cells_a_top_test = 256;

// The triangle of a leaf as the tree's own search hands it over: corners
// scaled by the mesh's scaling, read last to first.
void report(const btStridingMeshInterface& mesh, int part, int triangle, btTriangleCallback& callback) {
    auto& source = const_cast<btStridingMeshInterface&>(mesh);
    const unsigned char* vertices = nullptr;
    int vertex_count = 0;
    PHY_ScalarType vertex_type;
    int stride = 0;
    const unsigned char* indices = nullptr;
    int index_stride = 0;
    int faces = 0;
    PHY_ScalarType index_type;
    // The mesh data stays locked until the callback has returned; the unlock below must name the
    // same part.
    source.getLockedReadOnlyVertexIndexBase(&vertices, vertex_count, vertex_type, stride, &indices, index_stride, faces,
                                            index_type, part);
    const unsigned char* face = indices + triangle * index_stride;
    const btVector3& scaling = mesh.getScaling();
    btVector3 corners[3];
    for (int j = 2; j >= 0; --j) {
        // Indices are 16 or 32 bits wide by their type; with another type they are read as single
        // bytes.
        const unsigned int index = index_type == PHY_SHORT   ? reinterpret_cast<const unsigned short*>(face)[j]
                                   : index_type == PHY_INTEGER ? reinterpret_cast<const unsigned int*>(face)[j]
                                                               : face[j];
        if (vertex_type == PHY_FLOAT) {
            const auto* v = reinterpret_cast<const float*>(vertices + index * stride);
            corners[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
        } else {
            const auto* v = reinterpret_cast<const double*>(vertices + index * stride);
            corners[j] = btVector3(btScalar(v[0]) * scaling.getX(), btScalar(v[1]) * scaling.getY(),
                                   btScalar(v[2]) * scaling.getZ());
        }
    }
    callback.processTriangle(corners, part, triangle);
    source.unLockReadOnlyVertexBase(part);
}

}  // namespace

LevelMeshShape::LevelMeshShape(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true) { build_cells(); }

void LevelMeshShape::setLocalScaling(const btVector3& scaling) {
    // The base goes first: the cells must be read from the tree it leaves behind, since node
    // indices taken from an earlier tree would point at other boxes.
    btBvhTriangleMeshShape::setLocalScaling(scaling);
    build_cells();
}

// Packs the lists of all cells into one array in two passes: the first counts the leaves of each
// cell and raises its top, a running sum turns the counts into starts, and the second writes the
// leaves. An early return leaves `cell_start_` empty, which has_cells() reads as no grid, so
// searches then walk the tree.
void LevelMeshShape::build_cells() {
    leaves_.clear();
    cell_start_.clear();
    cell_leaves_.clear();
    wide_.clear();
    cell_top_.clear();
    btOptimizedBvh* tree = getOptimizedBvh();
    if (!tree || !tree->isQuantized()) return;
    const QuantizedNodeArray& nodes = tree->getQuantizedNodeArray();
    if (nodes.size() == 0) return;
    // The nodes the walk covers: the root's whole subtree.
    const int used = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    // A binary tree with n leaves has 2n - 1 nodes, so 1999 nodes mean 1000 triangles.
    const int triangles = (used + 1) / 2;
    if (triangles < fewest_triangles) return;
    int bits = 1;
    while (bits < most_cell_bits && (1 << (2 * bits)) * triangles_a_cell < triangles) ++bits;
    // A cell number is the top `bits` bits of a quantized coordinate. With 1000 triangles the loop
    // stops at 5 bits, so the shift is 11, there are 32 cells an axis, and the largest coordinate,
    // 65535, falls in cell 31. Both values must be set before the lambdas below run, as they use
    // them.
    shift_ = 16 - bits;
    across_ = 1u << bits;
    std::vector<std::uint32_t> counts(across_ * across_ + 1, 0);
    std::vector<unsigned short> tops(across_ * across_, 0);
    auto for_cells = [this](const btQuantizedBvhNode& node, auto&& visit) {
        for (std::uint32_t z = cell_of(node.m_quantizedAabbMin[2]); z <= cell_of(node.m_quantizedAabbMax[2]); ++z)
            for (std::uint32_t x = cell_of(node.m_quantizedAabbMin[0]); x <= cell_of(node.m_quantizedAabbMax[0]); ++x)
                visit(z * across_ + x);
    };
    // Both end cells count: a leaf over x cells 3 to 10 and z cells 0 to 8 spans 8 * 9 = 72 cells
    // and so is wide.
    auto span = [this](const btQuantizedBvhNode& node) {
        return (cell_of(node.m_quantizedAabbMax[0]) - cell_of(node.m_quantizedAabbMin[0]) + 1) *
               (cell_of(node.m_quantizedAabbMax[2]) - cell_of(node.m_quantizedAabbMin[2]) + 1);
    };
    // The nodes lie in depth-first order, so leaf numbers given by ascending index follow the
    // walk, and sorting by number later restores its order.
    for (int i = 0; i < used && i < nodes.size(); ++i) {
        if (!nodes[i].isLeafNode()) continue;
        const auto leaf = static_cast<std::uint32_t>(leaves_.size());
        leaves_.push_back(static_cast<std::uint32_t>(i));
        // A wide leaf raises no cell's top, so above_everything has to test these leaves one by
        // one.
        if (span(nodes[i]) > most_cells_a_leaf) {
            wide_.push_back(leaf);
            continue;
        }
        for_cells(nodes[i], [&](std::uint32_t cell) {
            // Counted one place up so that the running sum leaves each cell's start at its own
            // place: counts of 2, 0 and 3 are held as 0, 2, 0, 3 and become 0, 2, 2, 5.
            ++counts[cell + 1];
            tops[cell] = std::max(tops[cell], nodes[i].m_quantizedAabbMax[1]);
        });
    }
    for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    cell_leaves_.resize(counts.back());
    std::vector<std::uint32_t> fill(counts.begin(), counts.end() - 1);
    // `wide_` was filled in leaf order, so one cursor is enough to skip its leaves. The rest are
    // written in ascending order, which keeps each cell's list sorted.
    for (std::uint32_t leaf = 0, w = 0; leaf < leaves_.size(); ++leaf) {
        if (w < wide_.size() && wide_[w] == leaf) {
            ++w;
            continue;
        }
        for_cells(nodes[static_cast<int>(leaves_[leaf])], [&](std::uint32_t cell) { cell_leaves_[fill[cell]++] = leaf; });
    }
    cell_start_ = std::move(counts);
    cell_top_ = std::move(tops);
}

LevelMeshShape::Search LevelMeshShape::search_of(const btVector3& low, const btVector3& high) const {
    Search search;
    btOptimizedBvh* tree = const_cast<LevelMeshShape*>(this)->getOptimizedBvh();
    // The last argument picks the rounding, down for the low corner and up for the high one, so
    // rounding cannot lose a touching leaf. Clamping keeps the cell numbers inside the grid for a
    // box beyond the mesh.
    tree->quantizeWithClamp(search.low, low, 0);
    tree->quantizeWithClamp(search.high, high, 1);
    search.x0 = cell_of(search.low[0]), search.x1 = cell_of(search.high[0]);
    search.z0 = cell_of(search.low[2]), search.z1 = cell_of(search.high[2]);
    return search;
}

const QuantizedNodeArray& LevelMeshShape::nodes() const {
    return const_cast<LevelMeshShape*>(this)->getOptimizedBvh()->getQuantizedNodeArray();
}

bool LevelMeshShape::above_everything(const QuantizedNodeArray& nodes, const Search& search) const {
    if (search.cells() > most_cells_a_top_test) return false;
    for (const std::uint32_t leaf : wide_)
        if (leaf_meets(nodes, search, leaf)) return false;
    // A top equal to the box's low side counts as met, as in the inclusive box test. An empty cell
    // has top 0, so it only stops a search whose low side is 0, and that search just goes on to
    // the fuller tests.
    for (std::uint32_t z = search.z0; z <= search.z1; ++z)
        for (std::uint32_t x = search.x0; x <= search.x1; ++x)
            if (cell_top_[z * across_ + x] >= search.low[1]) return false;
    return true;
}

bool LevelMeshShape::meets_a_triangle_box(const btVector3& low, const btVector3& high) const {
    if (!has_cells()) return true;
    const Search search = search_of(low, high);
    const QuantizedNodeArray& all = nodes();
    if (above_everything(all, search)) return false;
    // Reading this many lists is not worth it, and true only means that a triangle might be met.
    if (search.cells() > most_cells_a_search) return true;
    return any_leaf_of(search, [&](std::uint32_t leaf) { return leaf_meets(all, search, leaf); });
}

void LevelMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& low,
                                         const btVector3& high) const {
    btOptimizedBvh* tree = const_cast<LevelMeshShape*>(this)->getOptimizedBvh();
    if (!has_cells() || !tree) {
        btBvhTriangleMeshShape::processAllTriangles(callback, low, high);
        return;
    }
    const Search search = search_of(low, high);
    const QuantizedNodeArray& all = nodes();
    if (above_everything(all, search)) return;
    // A search over 17 to 256 cells may already have been ruled out by the tops; one that was not
    // is left to the tree.
    if (search.cells() > most_cells_a_search) {
        btBvhTriangleMeshShape::processAllTriangles(callback, low, high);
        return;
    }
    // The leaves of the cells whose boxes meet the search's, in the walk's
    // order, each once.
    thread_local std::vector<std::uint32_t> met;
    met.clear();
    // Answering false keeps the visit going through all the cells.
    any_leaf_of(search, [&](std::uint32_t leaf) {
        if (leaf_meets(all, search, leaf)) met.push_back(leaf);
        return false;
    });
    // A leaf reaching into two cells is listed in both: lists 4, 9 and 2, 9 give 4, 9, 2, 9 and
    // end as 2, 4, 9. A single cell without wide leaves is already sorted and free of repeats.
    if (search.cells() > 1 || !wide_.empty()) {
        std::sort(met.begin(), met.end());
        met.erase(std::unique(met.begin(), met.end()), met.end());
    }
    for (const std::uint32_t leaf : met) {
        const btQuantizedBvhNode& node = all[static_cast<int>(leaves_[leaf])];
        report(*getMeshInterface(), node.getPartId(), node.getTriangleIndex(), *callback);
    }
}

bool clear_of_level_mesh(const btCollisionObject& body, const btCollisionObject& level,
                         btCollisionAlgorithm& algorithm, btScalar closest_distance) {
    const btCollisionShape& shape = *body.getCollisionShape();
    const btCollisionShape& level_shape = *level.getCollisionShape();
    if (!shape.isCompound() || level_shape.getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
    // Other mesh shapes can carry the same type number, so the cast decides whether there is a
    // grid to ask.
    const auto* mesh = dynamic_cast<const LevelMeshShape*>(&level_shape);
    if (!mesh || !mesh->has_cells()) return false;
    thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    algorithm.getAllContactManifolds(manifolds);
    // A contact that remains still has to be updated or dropped by the narrow phase, so the pair
    // cannot be left out yet.
    for (int m = 0; m < manifolds.size(); ++m)
        if (manifolds[m]->getNumContacts() > 0) return false;
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    // Takes the body's frame into the level's, where the tree's boxes are.
    const btTransform to_level = level.getWorldTransform().inverse() * body.getWorldTransform();
    const btScalar grow = level_shape.getMargin() + closest_distance;
    const btVector3 grown(grow, grow, grow);
    // One child that might meet a triangle settles it. With a margin of 0.04 and a distance of
    // 0.02, each child's box grows by 0.06 on every side.
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        btVector3 low, high;
        compound.getChildShape(i)->getAabb(to_level * compound.getChildTransform(i), low, high);
        if (mesh->meets_a_triangle_box(low - grown, high + grown)) return false;
    }
    return true;
}

}  // namespace tavik
