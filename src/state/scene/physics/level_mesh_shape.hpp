#pragma once
// A static triangle mesh (a level) whose box searches start from a grid of
// cells over the tree's own quantized boxes instead of walking the tree from
// its root. A search hands over exactly the triangles the tree's walk would,
// in the same order, so contacts and rays come out the same; it is only
// cheaper for the many small boxes a race asks for every sub-step (each
// wheel's ray, each chassis part). A box that spans many cells walks the
// tree as before.

#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

namespace tavik {

class LevelMeshShape final : public btBvhTriangleMeshShape {
public:
    explicit LevelMeshShape(btStridingMeshInterface* mesh);

    void processAllTriangles(btTriangleCallback* callback, const btVector3& low, const btVector3& high) const override;
    // A new scaling builds a new tree; the cells follow it.
    void setLocalScaling(const btVector3& scaling) override;

    // Whether the searches start from the cells (a quantized tree was built).
    bool has_cells() const { return !cell_start_.empty(); }

private:
    void build_cells();
    std::uint32_t cell_of(unsigned short quantized) const { return quantized >> shift_; }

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
};

}  // namespace tavik
