/*
 * Pins the content hash of mesh and sound records, checking it against texts from an outside tool
 * and against edits of one small mesh. Mesh tests start from one shared triangle, change its lists
 * in place and call update_hash before comparing, because the tests treat the hash as a stored
 * value that has to be recomputed. Sound records get their hash from the constructor, so that test
 * compares it right away.
 */
#include <functional>

#include <gtest/gtest.h>

#include "state/resources/mesh_resource.hpp"
#include "state/resources/sound_source.hpp"

namespace tavik {
namespace {

// Builds a new mesh on each call, so a test may edit its copy without touching the next one. The
// lists are filled after construction, hence the update_hash before returning.
MeshResource triangle() {
    MeshResource mesh("triangle");
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.indices = {{0, 1, 2}};
    mesh.update_hash();
    return mesh;
}

// Expected texts computed once with `xxhsum -H2` over the little-endian bytes.
TEST(MeshResourceHash, MatchesTheReferenceTool) {
    // No update_hash call here: the constructor alone must already leave the hash of empty lists.
    EXPECT_EQ(MeshResource("empty").hash, "99aa06d3014798d86001c324468d497f");
    EXPECT_EQ(triangle().hash, "fa41ec7a7d4ef25e2c29e34ad35858c7");
    MeshResource morphed = triangle();
    morphed.morph_target_positions = {{{0, 0, 1}}};
    morphed.update_hash();
    EXPECT_EQ(morphed.hash, "ea5c39032da34ef80eff0ea31c3bbf32");
}

TEST(MeshResourceHash, EveryHashedListChangesTheKeyAndUvIndicesDoNot) {
    const std::string base = triangle().hash;
    EXPECT_EQ(triangle().hash, base);
    // Each edit touches one list of a fresh triangle, so a failure names the list that dropped out
    // of the hash. The vertex edit moves y from 1 to 1.0001, so small float changes must count
    // too.
    const std::vector<std::pair<const char*, std::function<void(MeshResource&)>>> edits = {
        {"vertices", [](MeshResource& m) { m.vertices[2].y = 1.0001f; }},
        {"indices", [](MeshResource& m) { m.indices[0][2] = 1; }},
        {"uvs_0", [](MeshResource& m) { m.uvs_0 = {{0, 0}}; }},
        {"uvs_3", [](MeshResource& m) { m.uvs_3 = {{0, 0}}; }},
        {"normals", [](MeshResource& m) { m.normals = {{0, 0, 1}}; }},
        {"normals_indices", [](MeshResource& m) { m.normals_indices = {{0, 0, 0}}; }},
        {"colors", [](MeshResource& m) { m.colors = {{1, 1, 1, 1}}; }},
        {"joints", [](MeshResource& m) { m.joints = {{0, 0, 0, 0}}; }},
        {"weights", [](MeshResource& m) { m.weights = {{1, 0, 0, 0}}; }},
        {"morph normals", [](MeshResource& m) { m.morph_target_normals = {{{0, 0, 1}}}; }},
        {"morph tangents", [](MeshResource& m) { m.morph_target_tangents = {{{0, 0, 1}}}; }},
    };
    for (const auto& [list, edit] : edits) {
        MeshResource mesh = triangle();
        edit(mesh);
        mesh.update_hash();
        EXPECT_NE(mesh.hash, base) << list;
    }
    // The counterpart: a filled uv_indices must leave the hash as it was, so two meshes differing
    // there alone share a key.
    MeshResource mesh = triangle();
    mesh.uv_indices = {{0, 1, 2}};
    mesh.update_hash();
    EXPECT_EQ(mesh.hash, base);
}

TEST(SoundSourceRecord, HashesTheBytesAndSharesThem) {
    std::string text = "RIFF-sound-bytes";
    SoundSource first("click", {}, std::vector<std::uint8_t>(text.begin(), text.end()), "sounds/click.wav");
    SoundSource second("click", {}, std::vector<std::uint8_t>(text.begin(), text.end()), "sounds/click.wav");
    EXPECT_EQ(first.hash, "6fe4d963e19d061bf13a8a4d85e219e7");
    EXPECT_EQ(first.data->size(), text.size());
    // Equal content still gives two records: id and uuid differ for each one, so neither can stand
    // in for the hash when looking for duplicates.
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first.uuid, second.uuid);
    EXPECT_EQ(first.uuid.size(), 36u);
    EXPECT_FALSE(first.delete_requested || first.remove_when_unused);
}

}  // namespace
}  // namespace tavik
