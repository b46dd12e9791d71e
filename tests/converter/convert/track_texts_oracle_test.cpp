// The track and light texts checked byte for byte against a second, independent
// implementation of their rules in Python: the same records go to both, and the
// compact texts must agree.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "convert/lights.hpp"
#include "convert/track.hpp"
#include "converter/run_program.hpp"
#include "converter/test_support.hpp"
#include "glb/json_text.hpp"

namespace dravon_converter::track {
namespace {

namespace fs = std::filesystem;

// The rules as written: keys sorted, compact, shortest reals, halves away from
// zero, single-precision products where the rules say so, null for what is not
// a number.
constexpr std::string_view oracle_script = R"PY(
import json, math, struct, sys

def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]

def rnd(v, n):
    if not math.isfinite(v):
        return None
    f = 10.0 ** n
    x = v * f
    r = math.trunc(x)
    if abs(x - r) >= 0.5:
        r += 1 if x > 0 else -1
    return math.copysign(abs(r) / f, x)

def real(v):
    return v if math.isfinite(v) else None

def point(p, s, n):
    return [rnd(p[0] * s, n), rnd(-p[1] * s, n), rnd(-p[2] * s, n)]

def rows(m, convert):
    return [[convert(r[0]), convert(-r[1]), convert(-r[2])] for r in m]

data = json.load(open(sys.argv[1]), parse_int=float)
s = data['scale']
ai = [{
    'centre_speed': int(n['centre_speed']),
    'finish_distance': rnd(f32(n['finish_distance'] * s), 4),
    'flag': int(n['flag']),
    'left': point(n['left'], s, 4),
    'left_speed': int(n['left_speed']),
    'line2': rnd(n['line'], 4),
    'next': [int(v) for v in n['next']],
    'prev': [int(v) for v in n['prev']],
    'priority': int(n['priority']),
    'racing_line': rnd(n['racing_line'], 4),
    'racing_line_speed': int(n['racing_line_speed']),
    'right': point(n['right'], s, 4),
    'right_speed': int(n['right_speed']),
    'start_node': int(n['start_node']),
    'unknown': int(n['unknown']),
} for n in data['ai']]
path = [{
    'distance': rnd(f32(n['distance'] * s), 4),
    'next': [int(v) for v in n['next']],
    'position': point(n['position'], s, 4),
    'prev': [int(v) for v in n['prev']],
} for n in data['path']]
zones = [{
    'axes': rows(z['axes'], lambda v: rnd(v, 6)),
    'center': point(z['centre'], s, 4),
    'half_size': [rnd(h * s, 4) for h in z['half_size']],
    'id': int(z['id']),
} for z in data['zones']]
lights = []
for l in data['lights']:
    p = l['position']
    light = {
        'axes': rows(l['axes'], real),
        'cone': real(l['cone']),
        'kind': int(l['kind']),
        'position': [real(f32(p[0] * s)), real(f32(-p[1] * s)), real(f32(-p[2] * s))],
        'reach': real(f32(l['reach'] * s)),
    }
    if l['kind'] == 4:
        light['half_size'] = [real(f32(c * s)) for c in l['color']]
    else:
        light['color'] = [real(c) for c in l['color']]
    lights.append(light)
def number(v):
    # The shortest digits that read back, set as plain or exponent notation,
    # whichever is shorter (plain on a tie); a whole real keeps ".0".
    r = repr(v)
    sign = '-' if r.startswith('-') else ''
    r = r.lstrip('-')
    mantissa, exponent = (r.split('e') + ['0'])[:2]
    whole, fraction = (mantissa.split('.') + [''])[:2]
    all_digits = whole + fraction
    digits = all_digits.lstrip('0').rstrip('0')
    point = len(whole) + int(exponent) - (len(all_digits) - len(all_digits.lstrip('0')))
    if not digits:
        text = '0'
    else:
        if point <= 0:
            plain = '0.' + '0' * -point + digits
        elif point >= len(digits):
            plain = digits + '0' * (point - len(digits))
        else:
            plain = digits[:point] + '.' + digits[point:]
        e = point - 1
        scientific = digits[0] + ('.' + digits[1:] if len(digits) > 1 else '') + 'e' + ('-' if e < 0 else '+') + '%02d' % abs(e)
        text = plain if len(plain) <= len(scientific) else scientific
    if '.' not in text and 'e' not in text:
        text += '.0'
    return sign + text

def dump(x):
    if x is None:
        return 'null'
    if isinstance(x, bool):
        return 'true' if x else 'false'
    if isinstance(x, int):
        return str(x)
    if isinstance(x, float):
        return number(x)
    if isinstance(x, list):
        return '[' + ','.join(dump(v) for v in x) + ']'
    return '{' + ','.join('"%s":%s' % (k, dump(x[k])) for k in sorted(x)) + '}'

for texts in (ai, path, zones, lights):
    print(dump(texts))
)PY";

// Deterministic values with awkward cases: halves at the last decimal, negative
// zero, large and small magnitudes, values that are not numbers.
class Values {
public:
    // Steps a 64-bit linear congruential generator, where unsigned overflow serves as the modulus,
    // and shapes the state into a float. The low bits of such a generator repeat with short
    // periods, so the top 31 are used. bits % 8 then picks the kind of value.
    float next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        const auto bits = static_cast<std::uint32_t>(state_ >> 33);
        switch (bits % 8) {
            case 0: return static_cast<float>(static_cast<std::int32_t>(bits % 200001) - 100000) / 7.0f;
            // Multiples of half a unit in the fourth decimal, from -0.5 to 0.5: 3 * 0.00005 =
            // 0.00015 lies about halfway between 0.0001 and 0.0002, where a different rounding
            // rule would show.
            case 1: return static_cast<float>(static_cast<std::int32_t>(bits % 20001) - 10000) * 0.00005f;
            case 2: return static_cast<float>(bits % 4096) / 64.0f + 0.5f;
            // 1000 is a multiple of 8, so bits % 1000 keeps the remainder 3 and is at least 3. The
            // value runs from -1 to about -331.7 and is not zero.
            case 3: return -static_cast<float>(bits % 1000) / 3.0f;
            // At most 999996 * 1.5 = 1499994, which a float holds exactly and link() can cast to
            // int32.
            case 4: return static_cast<float>(bits % 1000000) * 1.5f;
            case 5: return 0.70710678f;
            case 6: return 1234.5f;
            default: return static_cast<float>(bits % 100) / 8.0f;
        }
    }
    // The cast drops the fraction and % keeps the sign, so links run from -49 to 49: -331.7
    // becomes -331 and then -31. The texts print them as they are, so they need not name an
    // existing node.
    std::int32_t link() { return static_cast<std::int32_t>(next()) % 50; }
    glm::vec3 vec() {
        // Named locals spell out the order of the draws, x before y before z, so the same seed
        // gives the same vectors.
        const float x = next();
        const float y = next();
        return {x, y, next()};
    }

private:
    // A fixed start, so each run compares the same records. One instance feeds the four kinds of
    // record in turn, so adding or removing a draw changes the values after it.
    std::uint64_t state_ = 0x5EED;
};

// Writes each float widened to double in the shortest digits that read back, so Python starts from
// the same value. Infinity and NaN both become NaN, a word Python's json module accepts although
// the JSON standard lacks it. A negative zero may come out without a fraction; parse_int=float in
// the script keeps its sign, which an integer would lose.
std::string vec_text(const glm::vec3& v) {
    auto real = [](float f) { return std::isfinite(f) ? fmt::format("{}", static_cast<double>(f)) : std::string("NaN"); };
    return fmt::format("[{},{},{}]", real(v.x), real(v.y), real(v.z));
}
// Cuts the first number out of a vector's text: 2.5 gives [2.5,0,0], the comma is at index 4, and
// 3 characters from index 1 are 2.5. Going through vec_text keeps the NaN handling the same.
std::string real_text(float f) { return vec_text({f, 0, 0}).substr(1, vec_text({f, 0, 0}).find(',') - 1); }
std::string rows_text(const std::array<glm::vec3, 3>& m) {
    return fmt::format("[{},{},{}]", vec_text(m[0]), vec_text(m[1]), vec_text(m[2]));
}

TEST(TrackTextsOracle, AgreeByteForByteWithAnIndependentImplementation) {
    const auto python = testing::find_program("python3");
    // Without python3 there is nothing to compare with, so the test counts as skipped, not as
    // passed.
    if (!python) GTEST_SKIP() << "python3 is not installed: the oracle can not run";
    constexpr float scale = 0.01f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Values values;

    std::vector<reader::AiNode> ai(40);
    std::vector<reader::PositionNode> path(40);
    std::vector<reader::TrackZone> zones(40);
    std::vector<reader::LightRecord> lights(40);
    std::vector<std::string> ai_in, path_in, zones_in, lights_in;
    for (std::size_t i = 0; i < ai.size(); ++i) {
        reader::AiNode& n = ai[i];
        // Braces bind by position, so this list depends on the order of AiNode's fields. They also
        // evaluate from left to right, which fixes the order of the draws, and they reject
        // narrowing, which is why the small fields need casts.
        n = {static_cast<std::uint8_t>(i % 3), static_cast<std::uint8_t>(i % 2), static_cast<std::uint8_t>(i % 5),
             values.next(), values.next(), values.next(), values.link(), values.link(), values.link(),
             {values.link(), values.link()}, {values.link(), values.link()}, values.link(), values.vec(),
             values.link(), values.vec()};
        // Both sides must write a NaN as null.
        if (i == 7) n.racing_line = nan;
        // next() yields no negative zero, so one is set by hand. y is negated on the way out, so
        // this one appears as 0.0 where an ordinary zero appears as -0.0.
        if (i == 8) n.left.y = -0.0f;
        // Doubled braces are literal ones in fmt, and the uint8_t fields print as numbers, not
        // characters. The input key is line, while both texts must call it line2.
        ai_in.push_back(fmt::format(
            R"({{"centre_speed":{},"finish_distance":{},"flag":{},"left":{},"left_speed":{},"line":{},"next":[{},{}],)"
            R"("prev":[{},{}],"priority":{},"racing_line":{},"racing_line_speed":{},"right":{},"right_speed":{},)"
            R"("start_node":{},"unknown":{}}})",
            n.centre_speed, real_text(n.finish_distance), n.flag, vec_text(n.left), n.left_speed, real_text(n.line),
            n.next[0], n.next[1], n.prev[0], n.prev[1], n.priority, real_text(n.racing_line), n.racing_line_speed,
            vec_text(n.right), n.right_speed, n.start_node, n.unknown));

        reader::PositionNode& p = path[i];
        // -1 marks an unused slot, once at the end and once between links. The script copies the
        // four entries as they stand, so slots may not be closed up or dropped.
        p = {values.vec(), values.next(), {values.link(), values.link(), values.link(), -1},
             {values.link(), -1, values.link(), values.link()}};
        path_in.push_back(fmt::format(R"({{"distance":{},"next":[{}],"position":{},"prev":[{}]}})", real_text(p.distance),
                                      fmt::join(p.next, ","), vec_text(p.position), fmt::join(p.prev, ",")));

        reader::TrackZone& z = zones[i];
        z = {values.link(), values.vec(), {values.vec(), values.vec(), values.vec()}, values.vec()};
        // Inside a row, a NaN becomes null for that component alone.
        if (i == 3) z.axes[1].z = nan;
        zones_in.push_back(fmt::format(R"({{"axes":{},"centre":{},"half_size":{},"id":{}}})", rows_text(z.axes),
                                       vec_text(z.centre), vec_text(z.half_size), z.id));

        reader::LightRecord& l = lights[i];
        l.position = values.vec();
        // Lights are not rounded to decimals, so the full digits count. 0.1f times the scale does
        // not fit single precision exactly, and a product kept in double would print different
        // digits.
        l.reach = i == 5 ? 0.1f : values.next();
        l.axes = {values.vec(), values.vec(), values.vec()};
        l.cone = i == 6 ? nan : values.next();
        const glm::vec3 colour = values.vec();
        l.color = {colour.x, colour.y, colour.z};
        // Runs through kinds 0 to 5 so that kind 4 occurs, at i = 4, 10 and so on. There the color
        // values are written as half_size and scaled; the other kinds write them unscaled as
        // color.
        l.light_type = static_cast<std::uint8_t>(i % 6);
        lights_in.push_back(fmt::format(R"({{"axes":{},"color":{},"cone":{},"kind":{},"position":{},"reach":{}}})",
                                        rows_text(l.axes), vec_text(colour), real_text(l.cone), l.light_type,
                                        vec_text(l.position), real_text(l.reach)));
    }

    const fs::path dir = testing::scratch_dir();
    testing::write_file(dir / "oracle.py", std::string(oracle_script));
    // The scale is widened from single precision to 0.009999999776482582, not written as 0.01. The
    // product of two floats is exact in a double, so f32() of it in the script gives what a
    // single-precision multiplication gives.
    testing::write_file(dir / "records.json",
                        fmt::format(R"({{"scale":{},"ai":[{}],"path":[{}],"zones":[{}],"lights":[{}]}})",
                                    static_cast<double>(scale), fmt::join(ai_in, ","), fmt::join(path_in, ","),
                                    fmt::join(zones_in, ","), fmt::join(lights_in, ",")));
    // The argument list begins with the program's own name, so the script finds the records as
    // sys.argv[1].
    const auto oracle = testing::run_program(
        *python, {python->string(), (dir / "oracle.py").string(), (dir / "records.json").string()}, dir / "oracle.txt");
    ASSERT_EQ(oracle.exit_code, 0) << oracle.output;

    auto text = [](const tavik::json::Array& array) { return glb::compact_text(tavik::json::Value(array)).value(); };
    // The order is that of the script's last loop. Its print ends each text with a newline, hence
    // the one after the lights too. lights_json returns finished text, while the other three
    // return arrays.
    const std::string ours = text(ai_nodes_json(ai, scale)) + "\n" + text(path_json(path, scale)) + "\n" +
                             text(zones_json(zones, scale)) + "\n" + lights::lights_json(lights, scale).value() + "\n";
    // On a difference, show where it starts rather than the whole texts.
    const auto [at_ours, at_oracle] = std::mismatch(ours.begin(), ours.end(), oracle.output.begin(), oracle.output.end());
    const auto offset = static_cast<std::size_t>(at_ours - ours.begin());
    // Starts up to 80 bytes before the difference so that the 160 shown surround it: a difference
    // at 200 shows from 120, one at 50 from 0. The comparison comes first because a size_t can not
    // go below zero.
    const std::size_t from = offset < 80 ? 0 : offset - 80;
    // std::mismatch stops at the end of the shorter text. If ours were only the beginning of the
    // oracle's, the offset check below would pass, and the sizes catch that.
    EXPECT_EQ(ours.size(), oracle.output.size());
    EXPECT_EQ(offset, ours.size()) << "ours:   " << ours.substr(from, 160) << "\noracle: " << oracle.output.substr(from, 160);
}

}  // namespace
}  // namespace dravon_converter::track
