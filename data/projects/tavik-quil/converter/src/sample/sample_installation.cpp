#include "sample/sample_installation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "convert/car_box.hpp"
#include "convert/mesh_builder.hpp"
#include "core/legacy_content.hpp"
#include "dravon/legacy_writer.hpp"
#include "sample/sample_cars.hpp"
#include "sample/sample_countdown.hpp"
#include "sample/sample_effect_pages.hpp"
#include "sample/sample_icons.hpp"
#include "sample/sample_pictures.hpp"
#include "sample/sample_scenery.hpp"
#include "sample/sample_sounds.hpp"

namespace dravon_converter::sample {

namespace {

using namespace legacy_writer;

// The installation being made, file by file.
class Installation {
public:
    void add(std::string path, const LegacyFileBuilder& file) { files_.push_back({std::move(path), file.bytes()}); }
    void add_text(std::string path, std::string_view text) {
        files_.push_back({std::move(path), std::vector<std::uint8_t>(text.begin(), text.end())});
    }
    void add_bytes(std::string path, std::vector<std::uint8_t> bytes) { files_.push_back({std::move(path), std::move(bytes)}); }
    std::vector<SampleFile> take() { return std::move(files_); }

private:
    std::vector<SampleFile> files_;
};

const std::array<glm::vec3, 3> identity_rows = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
// Legacy y points down: "up" is -y.
const glm::vec3 legacy_up(0, -1, 0);
const glm::vec3 legacy_forward(0, 0, 1);

// The quarter's texture coordinates, kept two pixels inside it so that the
// filter never reads a neighbouring quarter.
void map_into(reader::MeshBlock& block, Surface surface) {
    const auto quarter = static_cast<std::uint32_t>(surface);
    const glm::vec2 low(0.5f * static_cast<float>(quarter % 2) + 2.0f / level_page_size,
                        0.5f * static_cast<float>(quarter / 2) + 2.0f / level_page_size);
    const float extent = 0.5f - 4.0f / level_page_size;
    for (auto& polygon : block.polygons) {
        for (auto& uv : polygon.uvs) uv = low + uv * extent;
        // White corners: the page's own colours show.
        polygon.colors.fill(0xFFFFFFFFu);
    }
}

// A box on no page, in one paint of its own (ARGB): a model without a page
// shows its corners' colours, which would otherwise run through the writer's
// red, green and blue.
LegacyFileBuilder painted_model(const glm::vec3& low, const glm::vec3& high, std::uint32_t paint) {
    reader::MeshBlock box = box_model(low, high, -1);
    for (auto& polygon : box.polygons) polygon.colors.fill(paint);
    const std::vector<reader::MeshBlock> lods = {box};
    return model_file(lods);
}

// The stars a level holds: the battle modes' stars, or the one marked star of
// a practice run, or the marked stars the stunt mode counts.
enum class Stars { None, Battle, Practice, Stunt };

// One track: a square loop of four road slabs, 40 m a side, with a mirror pool
// in the middle, all in one world cell.
struct TrackLayout {
    std::string name;
    std::string title;
    bool reversed = false;
    bool sky_box = false;  // its own six sky bitmaps; without them the level gets the plain sky
    Pixel tint;
    Stars stars = Stars::None;
    bool ambient_sound = false;  // a 3D sound of its family's first ambient sound
    bool toys = false;  // balls, a cone and a block on the grass, which the physics test gathers
    bool thrower = false;  // a beach ball dropped on the road ahead of a car that passes its trigger
};

struct Slab {
    glm::vec3 low;
    glm::vec3 high;
};

constexpr float road_width = 1000.0f;
constexpr std::int32_t direction_sign = 2;  // the trigger kind of a direction sign
constexpr float loop_size = 4000.0f;
// The grid's twelve slots stand 120 apart behind the start, so the start is far
// enough along the first straight for all of them to stand on the road.
constexpr float track_start_x = 1400.0f;

// The thrower's trigger spans the first straight some way past the start, and
// it drops its ball from just above the road further on, where the cars come
// by: low enough that landing makes no knock, so only a car striking it does.
constexpr std::int32_t throw_sign = 6;  // the trigger kind of an object thrower
constexpr std::int32_t thrower_id = 1;
constexpr std::int32_t thrown_beach_ball = 1;
const glm::vec3 throw_trigger_at(2000, -10, 500);
const glm::vec3 thrower_at(2250, -45, 450);

// The loop's four sides meet edge to edge: overlapping slabs would give two
// coplanar tops of different colours in the corners, which flicker when drawn.
const std::array<Slab, 4> road_slabs = {{
    {{0, 0, 0}, {loop_size, 20, road_width}},
    {{loop_size - road_width, 0, road_width}, {loop_size, 20, loop_size}},
    {{0, 0, loop_size - road_width}, {loop_size - road_width, 20, loop_size}},
    {{0, 0, road_width}, {road_width, 20, loop_size - road_width}},
}};
const Slab mirror_pool = {{1500, 0, 1500}, {2500, 20, 2500}};

// Walls along the loop's outer edge keep a car on the board: knee high for a
// toy car, meeting edge to edge like the road.
constexpr float wall_height = 60.0f;
constexpr float wall_thickness = 60.0f;
const std::array<Slab, 4> wall_slabs = {{
    {{-wall_thickness, -wall_height, -wall_thickness}, {loop_size + wall_thickness, 20, 0}},
    {{-wall_thickness, -wall_height, loop_size}, {loop_size + wall_thickness, 20, loop_size + wall_thickness}},
    {{-wall_thickness, -wall_height, 0}, {0, 20, loop_size}},
    {{loop_size, -wall_height, 0}, {loop_size + wall_thickness, 20, loop_size}},
}};

// Points along the loop's centre line, counter-clockwise seen from above.
const std::array<glm::vec3, 4> loop_points = {glm::vec3(500, -10, 500), glm::vec3(3500, -10, 500),
                                              glm::vec3(3500, -10, 3500), glm::vec3(500, -10, 3500)};

// The ground around and inside the loop, a little below the road's top so
// the two never share a plane.
const Slab grass_ground = {{-3000, 4, -3000}, {loop_size + 3000, 40, loop_size + 3000}};

// The front end's room around the car boxes and every camera station: a
// floor and four walls, open above so that the sun reaches the floor, and
// tall enough to fill the views that look up.
constexpr float room_height = 4000.0f;
const Slab room_floor = {{-3000, 0, -5000}, {4000, 40, 3000}};
const std::array<Slab, 4> room_walls = {{
    {{-3100, -room_height, 3000}, {4100, 40, 3100}},
    {{-3100, -room_height, -5100}, {4100, 40, -5000}},
    {{-3100, -room_height, -5000}, {-3000, 40, 3000}},
    {{4000, -room_height, -5000}, {4100, 40, 3000}},
}};
constexpr float room_far_clip = 20000.0f;

// The box's faces with corners of their own, each with the face's normal, so
// a face is shaded evenly (shared corners would blend the normals of three
// faces across it). `towards_sky` leans the normals of the side faces up by
// that much: the room's walls face away from the sun and would be black.
reader::MeshBlock flat_box(const Slab& slab, float towards_sky = 0.0f) {
    const reader::MeshBlock box = box_model(slab.low, slab.high, 0);
    const glm::vec3 centre = (slab.low + slab.high) * 0.5f;
    reader::MeshBlock flat;
    for (reader::LegacyPolygon polygon : box.polygons) {
        const glm::vec3 a = box.vertices[polygon.indices[0]].position;
        const glm::vec3 b = box.vertices[polygon.indices[1]].position;
        const glm::vec3 c = box.vertices[polygon.indices[2]].position;
        glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
        const glm::vec3 middle = (a + c) * 0.5f;
        if (glm::dot(normal, middle - centre) < 0.0f) normal = -normal;
        if (std::abs(normal.y) < 0.5f) normal = glm::normalize(normal + legacy_up * towards_sky);
        for (auto& index : polygon.indices) {
            flat.vertices.push_back({box.vertices[index].position, normal});
            index = static_cast<std::uint16_t>(flat.vertices.size() - 1);
        }
        flat.polygons.push_back(polygon);
    }
    return flat;
}

// `surface_flags` go to the faces on the slab's upper side (legacy y down: its low y).
reader::WorldMesh world_mesh(const Slab& slab, Surface surface, std::uint16_t surface_flags = 0, float towards_sky = 0.0f) {
    reader::WorldMesh mesh;
    mesh.mesh = flat_box(slab, towards_sky);
    map_into(mesh.mesh, surface);
    for (auto& polygon : mesh.mesh.polygons) {
        const bool upper = std::all_of(polygon.indices.begin(), polygon.indices.end(), [&](std::uint16_t index) {
            return mesh.mesh.vertices[index].position.y == slab.low.y;
        });
        if (upper) polygon.flags |= surface_flags;
    }
    mesh.center = (slab.low + slab.high) * 0.5f;
    mesh.radius = glm::length(slab.high - slab.low) * 0.5f;
    return mesh;
}

// A track: the road loop, the mirror pool, the walls and the grass; the
// front end: its room.
LegacyFileBuilder world(bool track) {
    reader::WorldFile file;
    if (track) {
        for (const Slab& slab : road_slabs) file.meshes.push_back(world_mesh(slab, Surface::Road));
        file.meshes.push_back(world_mesh(mirror_pool, Surface::Pool, glb::polygon_flags::mirror));
        for (const Slab& wall : wall_slabs) file.meshes.push_back(world_mesh(wall, Surface::Wall));
        file.meshes.push_back(world_mesh(grass_ground, Surface::Grass));
    } else {
        // The room's quarters: floorboards and wallpaper.
        file.meshes.push_back(world_mesh(room_floor, Surface::Road));
        for (const Slab& wall : room_walls) file.meshes.push_back(world_mesh(wall, Surface::Grass, 0, 1.0f));
    }
    // One world cell holding every mesh.
    const glm::vec3 centre = file.meshes.front().center;
    float radius = 0.0f;
    for (const auto& mesh : file.meshes) radius = std::max(radius, glm::length(mesh.center - centre) + mesh.radius);
    reader::BigCube cube{centre, radius, {}};
    for (std::size_t i = 0; i < file.meshes.size(); ++i) cube.mesh_indices.push_back(i);
    file.big_cubes.push_back(cube);
    reader::TextureAnimation animation;
    animation.frames.push_back({{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}, 0, 0.5f});
    animation.frames.push_back({{glm::vec2(0, 0), glm::vec2(0.5f, 0), glm::vec2(0.5f, 0.5f), glm::vec2(0, 0.5f)}, 0, 0.5f});
    file.tex_anims.push_back(animation);
    return world_file(file);
}

reader::CollisionPolygon floor_polygon(float low, float high) {
    reader::CollisionPolygon floor;
    floor.flags = reader::collision_flags::quad;
    floor.plane = {legacy_up, 0.0f};
    floor.edges = {reader::Plane{glm::vec3(-1, 0, 0), low}, reader::Plane{glm::vec3(0, 0, -1), low},
                   reader::Plane{glm::vec3(1, 0, 0), -high}, reader::Plane{glm::vec3(0, 0, 1), -high}};
    floor.bbox_min = glm::vec3(low, -1, low);
    floor.bbox_max = glm::vec3(high, 1, high);
    return floor;
}

// The face of `box` whose outward normal points along `axis` by `sign`, as a
// collision quad; legacy y points down, so the top is the -y face.
reader::CollisionPolygon box_face(const Slab& box, int axis, float sign) {
    reader::CollisionPolygon face;
    face.flags = reader::collision_flags::quad;
    glm::vec3 normal(0.0f);
    normal[axis] = sign;
    face.plane = {normal, -sign * (sign > 0 ? box.high[axis] : box.low[axis])};
    const int b = (axis + 1) % 3;
    const int e = (axis + 2) % 3;
    const auto edge = [&](int along, float direction) {
        glm::vec3 n(0.0f);
        n[along] = direction;
        return reader::Plane{n, direction > 0 ? -box.high[along] : box.low[along]};
    };
    face.edges = {edge(b, -1), edge(e, -1), edge(b, 1), edge(e, 1)};
    face.bbox_min = box.low;
    face.bbox_max = box.high;
    return face;
}

// Every face of a wall but its bottom, which stands in the ground.
void add_wall_collision(std::vector<reader::CollisionPolygon>& polygons, const Slab& wall) {
    for (int axis : {0, 2}) {
        for (float sign : {-1.0f, 1.0f}) polygons.push_back(box_face(wall, axis, sign));
    }
    polygons.push_back(box_face(wall, 1, -1.0f));
}

reader::InstanceRecord post_at(const glm::vec3& position) {
    reader::InstanceRecord post;
    post.name = "post";
    post.position = position;
    post.matrix = identity_rows;
    post.env_color = 0xFF808080u;
    return post;
}

reader::ObjectRecord object(std::int32_t type, std::array<std::int32_t, 4> flags, const glm::vec3& position) {
    reader::ObjectRecord record;
    record.object_type = type;
    record.flags = flags;
    record.position = position;
    record.orientation = {legacy_up, legacy_forward};
    return record;
}

// The loop's AI nodes, position nodes and zones, driven the other way round for
// the reversed variant.
std::array<glm::vec3, 4> driven_points(bool reversed) {
    std::array<glm::vec3, 4> points = loop_points;
    if (reversed) std::swap(points[1], points[3]);
    return points;
}

// Two AI nodes at each corner, where the straight before it ends and where
// the one after it begins, each with its edges across its straight: on the
// corner's segment the outer edge cuts the corner, so the steering help
// turns a car before it reaches the outer walls.
LegacyFileBuilder ai_nodes(bool reversed) {
    const auto points = driven_points(reversed);
    const auto at = [&](std::int32_t k) { return points[static_cast<std::size_t>(k % 4)]; };
    constexpr std::int32_t count = 8;
    reader::AiNodeFile file;
    float distance = 0.0f;
    for (std::int32_t i = 0; i < count; ++i) {
        // From the start's corner on: its way out, then the next corner's way in.
        const std::int32_t corner = (i + 1) / 2;
        const bool way_in = i % 2 == 1;
        const glm::vec3 along = glm::normalize(way_in ? at(corner) - at(corner + 3) : at(corner + 1) - at(corner));
        const glm::vec3 middle = at(corner) + along * (way_in ? -road_width / 2 : road_width / 2);
        reader::AiNode node;
        node.start_node = i == 0 ? 1 : 0;
        node.racing_line = 0.5f;
        node.line = 0.5f;
        if (!file.nodes.empty()) distance += glm::length(middle - (file.nodes.back().left + file.nodes.back().right) * 0.5f);
        node.finish_distance = distance;
        node.racing_line_speed = 20;
        node.centre_speed = 18;
        node.prev = {(i + count - 1) % count, -1};
        node.next = {(i + 1) % count, -1};
        node.right_speed = 15;
        node.left_speed = 15;
        const glm::vec3 right = glm::cross(along, legacy_up) * (road_width / 2);
        node.right = middle + right;
        node.left = middle - right;
        file.nodes.push_back(node);
    }
    return ai_node_file(file);
}

LegacyFileBuilder position_nodes(bool reversed) {
    const auto points = driven_points(reversed);
    reader::PositionNodeFile file;
    file.start_node = 0;
    file.lap_length = 4 * (loop_size - road_width);
    for (std::int32_t i = 0; i < 4; ++i) {
        reader::PositionNode node;
        node.position = points[i];
        // The distance still to go to the line: it falls along the driving direction.
        node.distance = static_cast<float>(4 - i) * (loop_size - road_width);
        node.prev = {(i + 3) % 4, -1, -1, -1};
        node.next = {(i + 1) % 4, -1, -1, -1};
        file.nodes.push_back(node);
    }
    return position_node_file(file);
}

// Zone i covers corner i and the straight on to the next corner, so a car on
// the road is always inside a zone.
LegacyFileBuilder zones(bool reversed) {
    const auto points = driven_points(reversed);
    std::vector<reader::TrackZone> list;
    for (std::int32_t i = 0; i < 4; ++i) {
        const glm::vec3 from = points[i];
        const glm::vec3 to = points[(i + 1) % 4];
        glm::vec3 low = glm::min(from, to) - glm::vec3(road_width / 2, 0, road_width / 2);
        glm::vec3 high = glm::max(from, to) + glm::vec3(road_width / 2, 0, road_width / 2);
        if (to.x > from.x) high.x -= road_width;
        if (to.x < from.x) low.x += road_width;
        if (to.z > from.z) high.z -= road_width;
        if (to.z < from.z) low.z += road_width;
        const glm::vec3 centre((low.x + high.x) / 2, from.y, (low.z + high.z) / 2);
        list.push_back({i, centre, identity_rows, glm::vec3((high.x - low.x) / 2, 300, (high.z - low.z) / 2)});
    }
    return track_zone_file(list);
}

// The AI nodes, position nodes, zones and direction signs of one driving
// direction. A level that is never raced (the stunt level) has no nodes, as
// the legacy one has none: the game runs it without a race.
void add_track_nodes(Installation& out, const std::string& folder, const std::string& name, bool reversed,
                     bool raced = true, bool thrower = false) {
    out.add(folder + name + ".fan", raced ? ai_nodes(reversed) : ai_node_file({}));
    out.add(folder + name + ".pan", raced ? position_nodes(reversed) : position_node_file({}));
    out.add(folder + name + ".taz", zones(reversed));
    const auto points = driven_points(reversed);
    std::vector<reader::Trigger> triggers = {
        {direction_sign, 0, points[1], identity_rows, glm::vec3(road_width / 2, 300, 200)},
        {direction_sign, 0, points[3], identity_rows, glm::vec3(road_width / 2, 300, 200)}};
    if (thrower) triggers.push_back({throw_sign, thrower_id, throw_trigger_at, identity_rows, glm::vec3(100, 300, road_width / 2)});
    out.add(folder + name + ".tri", trigger_file(triggers));
}

// The files every level has, the front end included: world, collision, start
// values, the track's nodes and zones and the direction signs.
void add_level_basics(Installation& out, const std::string& folder, const TrackLayout& track, bool is_track) {
    out.add(folder + track.name + ".w", world(is_track));
    // The front end's floor reaches the room's walls, which the wind-up car meets.
    std::vector<reader::CollisionPolygon> collision = {is_track ? floor_polygon(-500, loop_size + 500)
                                                                : floor_polygon(room_floor.low.z, room_floor.high.x)};
    for (const Slab& wall : is_track ? std::span<const Slab>(wall_slabs) : std::span<const Slab>(room_walls))
        add_wall_collision(collision, wall);
    out.add(folder + track.name + ".ncp", collision_file(collision));
    out.add(folder + track.name + "a.bmp", level_page(track.tint, !is_track));
    out.add_text(folder + track.name + ".inf", fmt::format("NAME '{0}'\n"
                                                           "STARTPOS {1} -10 500\n"
                                                           "STARTROT 0.25\n"
                                                           "STARTPOSREV {1} -10 3500\n"
                                                           "STARTROTREV 0.75\n"
                                                           "STARTGRID 0\n"
                                                           "STARTGRIDREV 0\n"
                                                           "FARCLIP {2}\n"
                                                           "REDBOOK 0 0\n",
                                                           track.title, is_track ? track_start_x : loop_points[0].x,
                                                           is_track ? 6000.0f : room_far_clip));
    add_track_nodes(out, folder, track.name, false, track.stars != Stars::Stunt, track.thrower);
}

void add_track(Installation& out, const TrackLayout& track) {
    const std::string folder = "levels/" + track.name + "/";
    add_level_basics(out, folder, track, true);

    reader::MirrorPlane plane;
    plane.flags = 1;
    plane.normal = legacy_up;
    plane.plane_d = 0.0f;
    plane.corners = {glm::vec3(1500, 0, 1500), glm::vec3(2500, 0, 1500), glm::vec3(2500, 0, 2500), glm::vec3(1500, 0, 2500)};
    out.add(folder + track.name + ".rim", mirror_plane_file(std::span(&plane, 1)));

    const std::vector<reader::LightRecord> lights = {
        light_record(0, glm::vec3(2000, -800, 500), 1500, {120, 110, 90}, 0),
        light_record(0, glm::vec3(2000, -800, 3500), 1500, {60, 80, 120}, 1 | 2)};
    out.add(folder + track.name + ".lit", light_file(lights));

    // The posts wear the kerb wall's red and white.
    reader::MeshBlock post = box_model(glm::vec3(-20, -300, -20), glm::vec3(20, 0, 20), 0);
    map_into(post, Surface::Wall);
    const std::vector<reader::MeshBlock> post_lods = {post};
    out.add(folder + "post.prm", model_file(post_lods));
    const std::vector<reader::CollisionPolygon> post_floor = {floor_polygon(-20, 20)};
    out.add(folder + "post.ncp", collision_file(post_floor));
    const std::vector<reader::InstanceRecord> posts = {post_at(glm::vec3(1200, 0, 1200)), post_at(glm::vec3(2800, 0, 2800))};
    out.add(folder + track.name + ".fin", instance_file(posts));

    // A pickup, a spinning barrel, a plane on its circle, the level's stars and
    // a 3D sound of the level's first ambient sound.
    std::vector<reader::ObjectRecord> objects = {object(30, {0, 0, 0, 0}, glm::vec3(2000, -50, 500)),
                                                 object(0, {2, 0, 0, 0}, glm::vec3(500, -100, 2000)),
                                                 object(3, {3, 1200, 10, 0}, glm::vec3(2000, -1500, 2000))};
    if (track.ambient_sound) objects.push_back(object(49, {43, 1500, 0, 0}, glm::vec3(3500, -100, 2000)));
    // Its id, the thrown object's type, the speed it leaves at and how many are about at once.
    if (track.thrower) objects.push_back(object(42, {thrower_id, thrown_beach_ball, 0, 1}, thrower_at));
    if (track.toys) {
        // A beach ball, a football, a cone and an ABC block inside the loop, clear of the road.
        constexpr std::int32_t toy_types[] = {1, 15, 59, 67};
        const glm::vec3 places[] = {{1250, -40, 2000}, {2750, -40, 2000}, {2000, -40, 1250}, {2000, -40, 2750}};
        for (std::size_t i = 0; i < std::size(toy_types); ++i) objects.push_back(object(toy_types[i], {0, 0, 0, 0}, places[i]));
    }
    // A star's "type" 1 marks it for practice runs and the stunt mode.
    constexpr std::int32_t star_type = 50;
    switch (track.stars) {
        case Stars::None: break;
        case Stars::Practice: objects.push_back(object(star_type, {1, 0, 0, 0}, glm::vec3(3500, -60, 2000))); break;
        case Stars::Battle:
        case Stars::Stunt:
            for (const glm::vec3& corner : loop_points) {
                const std::int32_t marked = track.stars == Stars::Stunt ? 1 : 0;
                objects.push_back(object(star_type, {marked, 0, 0, 0}, corner + glm::vec3(0, -50, 0)));
            }
            break;
    }
    out.add(folder + track.name + ".fob", object_file(objects));
    out.add("gfx/" + track.name + ".bmp", track_picture(loop_points, road_width, {track_start_x, loop_points[0].z}, track.tint));
    if (track.sky_box) {
        // Going round, each side's right edge meets the next one's left edge.
        static constexpr std::string_view sides[] = {"sky_ft", "sky_rt", "sky_bk", "sky_lt"};
        for (int side = 0; side < 4; ++side) out.add(fmt::format("{}{}.bmp", folder, sides[side]), sky_side(side));
        out.add(folder + "sky_tp.bmp", sky_top());
        out.add(folder + "sky_bt.bmp", sky_bottom());
    }

    if (!track.reversed) return;
    const std::string reversed = folder + "reversed/";
    const std::vector<reader::InstanceRecord> reversed_posts = {post_at(glm::vec3(1200, 0, 2800))};
    out.add(reversed + track.name + ".fin", instance_file(reversed_posts));
    add_track_nodes(out, reversed, track.name, true);
}

// The front end's car boxes: the box model with its picture face (marked with
// the environment flag, as the game's is), the page of the first nine cars'
// pictures, and a box for each of the two sample cars.
void add_car_boxes(Installation& out) {
    reader::MeshBlock box = box_model(glm::vec3(-100, -200, -60), glm::vec3(100, 0, 60), 0);
    box.polygons[0].flags |= glb::polygon_flags::environment;
    const std::vector<reader::MeshBlock> lods = {box};
    out.add("levels/frontend/carbox.m", model_file(lods));
    std::vector<Pixel> paints;
    for (const CarLayout& car : sample_cars()) paints.push_back(car.tint);
    out.add("levels/frontend/box1.bmp", car_box_page(paints));
    const std::vector<reader::ObjectRecord> boxes = {object(frontend::car_box_type, {0, 0, 0, 0}, glm::vec3(1500, 0, 800)),
                                                     object(frontend::car_box_type, {1, 0, 0, 0}, glm::vec3(2500, 0, 800))};
    out.add("levels/frontend/frontend.fob", object_file(boxes));
}

void add_frontend(Installation& out) {
    add_level_basics(out, "levels/frontend/", {"frontend", "Front End", false, false, {180, 180, 220}}, false);
    out.add("levels/frontend/frontendf.bmp", menu_icons_page());
    add_car_boxes(out);
}

void add_shared_pictures(Installation& out) {
    struct Page {
        std::string_view name;
        std::uint32_t size;
        Pixel tint;
    };
    static constexpr Page pages[] = {
        {"font", 64, {255, 255, 255}},
    };
    for (const Page& page : pages) out.add(fmt::format("gfx/{}.bmp", page.name), checker_picture(page.size, page.tint, true));
    out.add("gfx/shadow.bmp", shadow_page());
    for (const auto& [name, sky] : {std::pair{"envstill", Pixel{120, 170, 230}}, {"envroll", Pixel{150, 150, 200}},
                                    {"envfront", Pixel{230, 200, 150}}})
        out.add(fmt::format("gfx/{}.bmp", name), env_map(sky));
    out.add("gfx/fxpage1.bmp", particle_page());
    out.add("gfx/fxpage2.bmp", effects_page());
    out.add("gfx/fxpage3.bmp", glow_page());
    out.add("gfx/sprites.bmp", sprite_page());
    for (std::string_view prefix : {"loadlevel", "loadfront"}) {
        for (int tile = 1; tile <= 4; ++tile) out.add(fmt::format("gfx/{}{}.bmp", prefix, tile), loading_tile(tile, {230, 120, 30}));
    }
}

void add_shared_models(Installation& out) {
    for (SampleFile& file : countdown_files()) out.add_bytes(std::move(file.path), std::move(file.bytes));
    for (const auto& [name, paint] : {std::pair{"firework", 0xFFD03020u}, {"ball", 0xFFA0A0A8u}, {"wbomb", 0xFF3070E0u}}) {
        out.add(fmt::format("models/{}.m", name), painted_model(glm::vec3(-8, -8, -8), glm::vec3(8, 8, 8), paint));
    }
    // The level objects' models.
    out.add("models/pickup.m", painted_model(glm::vec3(-30, -60, -30), glm::vec3(30, 0, 30), 0xFFE0C040u));
    out.add("models/star.m", painted_model(glm::vec3(-30, -30, -8), glm::vec3(30, 30, 8), 0xFFFFE040u));
    out.add("models/barrel.m", painted_model(glm::vec3(-40, -80, -40), glm::vec3(40, 0, 40), 0xFF8A5A30u));
    out.add("models/plane.m", painted_model(glm::vec3(-150, -30, -100), glm::vec3(150, 30, 100), 0xFFD8D8E0u));
    out.add("models/propeller.m", painted_model(glm::vec3(-60, -5, 100), glm::vec3(60, 5, 110), 0xFF404048u));
    // The toys the physics test lines up.
    out.add("models/beachball.m", painted_model(glm::vec3(-25, -25, -25), glm::vec3(25, 25, 25), 0xFFE04050u));
    out.add("models/football.m", painted_model(glm::vec3(-15, -15, -15), glm::vec3(15, 15, 15), 0xFFF0F0F0u));
    // The balls roll as spheres; the cone and the block collide with hulls of their boxes.
    struct Toy {
        std::string_view name;
        glm::vec3 half;
        std::uint32_t paint;
    };
    for (const Toy& toy : {Toy{"cone", {15, 20, 15}, 0xFFF08020u}, Toy{"abcblock", {12, 12, 12}, 0xFF4060D0u}}) {
        out.add(fmt::format("models/{}.m", toy.name), painted_model(-toy.half, toy.half, toy.paint));
        reader::HullFile hulls;
        hulls.hulls.push_back(box_hull(glm::vec3(0.0f), toy.half));
        out.add(fmt::format("models/{}.hul", toy.name), hull_file(hulls));
    }
}

}  // namespace

tavik::Result<std::vector<SampleFile>> installation_files() {
    Installation out;
    add_track(out, {"garden1", "Sample Garden", true, true, {90, 200, 90}, Stars::Practice, true});
    add_track(out, {"toy1", "Sample Toy Room", false, false, {220, 120, 90}, Stars::Practice, true, true});
    // The Bronze Cup's third and fourth tracks, so that a championship runs to its podium.
    add_track(out, {"nhood1", "Sample Neighbourhood", false, false, {120, 150, 210}, Stars::Practice, false, false, true});
    add_track(out, {"market1", "Sample Market", false, false, {210, 190, 110}, Stars::Practice});
    // The first battle arena, which the power-up and physics test scenes are made of, and the stunt arena.
    add_track(out, {std::string(legacy_content::powerup_test_level), "Sample Arena", false, false, {200, 170, 90}, Stars::Battle});
    add_track(out, {std::string(legacy_content::stunt_level), "Sample Stunt Arena", false, false, {140, 120, 220}, Stars::Stunt});
    add_frontend(out);
    for (const CarLayout& car : sample_cars()) {
        for (SampleFile& file : car_files(car)) out.add_bytes(std::move(file.path), std::move(file.bytes));
    }
    add_shared_pictures(out);
    add_shared_models(out);
    auto sounds = sound_files();
    if (!sounds) return sounds.error();
    for (SampleFile& file : *sounds) out.add_bytes(std::move(file.path), std::move(file.bytes));
    return out.take();
}

}  // namespace dravon_converter::sample
