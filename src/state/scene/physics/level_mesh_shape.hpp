#pragma once
// A static triangle mesh (a level) whose box searches start from a grid of
// cells over the tree's own quantized boxes instead of walking the tree from
// its root. A search hands over exactly the triangles the tree's walk would,
// in the same order, so contacts and rays come out the same; it is only
// cheaper for the many small boxes a race asks for every sub-step (each
// wheel's ray, each chassis part). A box that spans many cells walks the
// tree as before. A box above the tops of all the cells it covers meets no
// triangle and is answered at once.

#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <LinearMath/btAabbUtil2.h>

class btCollisionAlgorithm;
class btCollisionObject;

namespace tavik {

class LevelMeshShape final : public btBvhTriangleMeshShape {
public:
    explicit LevelMeshShape(btStridingMeshInterface* mesh);

    void processAllTriangles(btTriangleCallback* callback, const btVector3& low, const btVector3& high) const override;
    // A new scaling builds a new tree; the cells follow it.
    void setLocalScaling(const btVector3& scaling) override;

    // Whether the searches start from the cells (a quantized tree was built).
    bool has_cells() const { return !cell_start_.empty(); }
    // Whether a search of the box from `low` to `high` might hand over a
    // triangle: false only when it would hand over none.
    bool meets_a_triangle_box(const btVector3& low, const btVector3& high) const;

private:
    // A search box in the tree's quantized units and the cells it covers.
    struct Search {
        unsigned short low[3];
        unsigned short high[3];
        std::uint32_t x0, x1, z0, z1;
        std::uint32_t cells() const { return (x1 - x0 + 1) * (z1 - z0 + 1); }
    };

    void build_cells();
    std::uint32_t cell_of(unsigned short quantized) const { return quantized >> shift_; }
    Search search_of(const btVector3& low, const btVector3& high) const;
    const QuantizedNodeArray& nodes() const;
    bool leaf_meets(const QuantizedNodeArray& nodes, const Search& search, std::uint32_t leaf) const {
        const btQuantizedBvhNode& node = nodes[static_cast<int>(leaves_[leaf])];
        return testQuantizedAabbAgainstQuantizedAabb(search.low, search.high, node.m_quantizedAabbMin,
                                                     node.m_quantizedAabbMax) != 0;
    }
    // Whether the search's box lies above the tops of all the cells it
    // covers and meets no wide leaf; false for a box over too many cells to read.
    bool above_everything(const QuantizedNodeArray& nodes, const Search& search) const;
    // Hands `visit` the wide leaves, then the leaves of each cell the search
    // covers (z rows, x within), until it answers true; whether it did.
    template <typename Visit>
    bool any_leaf_of(const Search& search, Visit&& visit) const {
        for (const std::uint32_t leaf : wide_)
            if (visit(leaf)) return true;
        for (std::uint32_t z = search.z0; z <= search.z1; ++z)
            for (std::uint32_t x = search.x0; x <= search.x1; ++x) {
                const std::uint32_t cell = z * across_ + x;
                for (std::uint32_t i = cell_start_[cell]; i < cell_start_[cell + 1]; ++i)
                    if (visit(cell_leaves_[i])) return true;
            }
        return false;
    }

    int shift_ = 16;
    std::uint32_t across_ = 0;  // cells along x and along z

    // The tree's leaves in the order its walk meets them, by node index.
    std::vector<std::uint32_t> leaves_;
    // Per cell (x by z over the quantized range), the leaves (indices into
    // leaves_) whose boxes reach into it, ascending; a leaf wider than many
    // cells is in `wide_` instead and met by every search.
    std::vector<std::uint32_t> cell_start_;
    std::vector<std::uint32_t> cell_leaves_;
    std::vector<std::uint32_t> wide_;
    // Per cell, the highest quantized top of the leaf boxes in it: a box
    // above every cell it covers meets nothing there (a ball or a chassis
    // riding over the road).
    std::vector<unsigned short> cell_top_;
};

// Whether the compound body `body` lies clear of the level mesh `level` with
// no contact point left from before in the pair's `algorithm`: each of its
// parts' boxes, grown as the library grows them for a mesh search (by the
// mesh's margin and `closest_distance`), meets no triangle box, so the
// pair's narrow phase would find nothing and can be left out. False for
// any other pair.
bool clear_of_level_mesh(const btCollisionObject& body, const btCollisionObject& level,
                         btCollisionAlgorithm& algorithm, btScalar closest_distance);

}  // namespace tavik
