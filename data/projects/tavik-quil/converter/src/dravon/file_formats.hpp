#pragma once
// The largest file each legacy format can hold: the bound of every whole-file
// read, so a huge or endless input is refused with its name before any of it
// is held in memory. A format whose lists have 16-bit counts is bounded by its
// fullest file; one with a 32-bit count, or read to its end (models, text,
// pictures, sounds), by what the legacy game could load at all: it is a
// 32-bit program, whose file sizes fit a signed 32-bit number.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dravon_converter::reader {

struct FileFormat {
    std::string_view name;   // as an error names it: "a {name} file"
    std::uint64_t max_bytes;
};

inline constexpr std::uint64_t legacy_program_file_limit = 0x7FFF'FFFF;

// A model holds a few levels of detail (near, middle, far); more than this many
// is a damaged or padded file, not a model.
inline constexpr std::size_t model_lods_max = 16;
// The fullest mesh block: two u16 counts, then as many polygons and vertices.
inline constexpr std::uint64_t model_block_max_bytes = 4 + 65'535ull * (60 + 24);
// Parameters and level texts are lines of names and numbers, a few kilobytes:
// a megabyte is far more than any of them holds.
inline constexpr std::uint64_t legacy_text_limit = 1024 * 1024;

namespace file_formats {

// | format                  | largest file                        | bound        |
// |-------------------------|-------------------------------------|--------------|
// | .rim mirror planes      | u16 count + 65,535 × 92-byte planes | 6,029,222    |
// | .fan AI nodes           | i16 count + header + 32,767 × 76 + trailer of 8 | 2,490,304 |
// | .w world                | i32 counts                          | 2 GiB − 1    |
// | .ncp collision          | u16 polygons, then an i32-counted grid | 2 GiB − 1 |
// | .m / .prm model         | 16 u16-counted blocks at most       | 88,079,104   |
// | .hul hulls              | i16 hulls of i16-counted lists (34 GB) | 2 GiB − 1 |
// | .fin .fob .lit .taz .tri .pan records | i32 count             | 2 GiB − 1    |
// | .inf, parameters.txt    | text, read to the end               | 1 MiB        |
// | .bmp picture, .wav sound| u32 size fields                     | 2 GiB − 1    |
inline constexpr FileFormat mirror_planes{".rim", 2 + 65'535ull * 92};
inline constexpr FileFormat ai_nodes{".fan", 4 + 32'767ull * 76 + 8};
inline constexpr FileFormat world{".w", legacy_program_file_limit};
inline constexpr FileFormat collision{".ncp", legacy_program_file_limit};
inline constexpr FileFormat model{".m", model_lods_max * model_block_max_bytes};
inline constexpr FileFormat hulls{".hul", legacy_program_file_limit};
inline constexpr FileFormat instances{".fin", legacy_program_file_limit};
inline constexpr FileFormat objects{".fob", legacy_program_file_limit};
inline constexpr FileFormat lights{".lit", legacy_program_file_limit};
inline constexpr FileFormat track_zones{".taz", legacy_program_file_limit};
inline constexpr FileFormat triggers{".tri", legacy_program_file_limit};
inline constexpr FileFormat position_nodes{".pan", legacy_program_file_limit};
inline constexpr FileFormat level_info{".inf", legacy_text_limit};
inline constexpr FileFormat car_parameters{"parameters.txt", legacy_text_limit};
inline constexpr FileFormat picture{".bmp", legacy_program_file_limit};
inline constexpr FileFormat sound{".wav", legacy_program_file_limit};

}  // namespace file_formats

}  // namespace dravon_converter::reader
