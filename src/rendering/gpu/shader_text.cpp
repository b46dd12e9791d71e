/*
 * Prepares GLSL text before it reaches the driver. load reads a shader, expands its includes
 * recursively and then applies the substitutions to the joined text, so placeholders inside
 * included files are replaced too, while those in an include's file name are not. stage_source
 * later turns that text into the source of one stage by inserting defines after the version line.
 * Both add #line directives so that inserted text does not shift the line numbers in driver
 * messages.
 */
#include "rendering/gpu/shader_text.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "resources/resources.hpp"

namespace tavik::gpu::shader_text {

namespace {

// The outermost file counts as well: with eight files open, one more include is an error.
constexpr std::size_t max_include_depth = 8;

// The quoted name of an #include line, or empty.
std::string_view included_name(std::string_view line) {
    // Leading blanks are allowed. A line without a complete pair of quotes gives an empty name and
    // is copied to the output unchanged.
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line.substr(start, 8) != "#include") return {};
    const std::size_t open = line.find('"', start + 8);
    const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close == std::string_view::npos) return {};
    return line.substr(open + 1, close - open - 1);
}

Result<std::string> expand(const std::string& name, std::vector<std::string>& open_files) {
    auto text = resources::read_text(name);
    if (!text) return text.error().context(fmt::format("shader: can not read {}", name));
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string out;
    std::string_view rest = *text;
    std::size_t line_number = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        ++line_number;
        const std::string_view include = included_name(line);
        if (include.empty()) {
            out.append(line);
            out += '\n';
            continue;
        }
        // Names are relative to the including file: "light.glsl" inside "shader/base.glsl" becomes
        // "shader/light.glsl".
        const std::string path = folder + std::string(include);
        // Paths are compared as plain text. A cycle that spells the same file differently each
        // time is stopped by the depth limit instead.
        if (std::find(open_files.begin(), open_files.end(), path) != open_files.end())
            return Error(fmt::format("shader: {} includes {} inside itself", name, path));
        if (open_files.size() >= max_include_depth)
            return Error(fmt::format("shader: {}: includes nest deeper than {} files", name, max_include_depth));
        // open_files holds only the chain of files now being expanded. Popping the path afterwards
        // lets a file be included twice side by side without being taken for a cycle.
        open_files.push_back(path);
        auto included = expand(path, open_files);
        open_files.pop_back();
        if (!included) return included.error().context(fmt::format("shader: included by {}", name));
        out += "#line 1\n";
        out += *included;
        out += fmt::format("#line {}\n", line_number + 1);
    }
    return out;
}

}  // namespace

Result<std::string> load(std::string_view name, std::span<const Substitution> substitutions) {
    std::vector<std::string> open_files{std::string(name)};
    auto text = expand(std::string(name), open_files);
    if (!text) return text.error();
    return substitute(std::move(text).value(), substitutions);
}

std::string substitute(std::string text, std::span<const Substitution> substitutions) {
    for (const Substitution& s : substitutions) {
        // An empty placeholder is found at every position, so the loop below would never end.
        if (s.placeholder.empty()) continue;
        std::size_t at = 0;
        while ((at = text.find(s.placeholder, at)) != std::string::npos) {
            text.replace(at, s.placeholder.size(), s.value);
            // Stepping past the inserted value keeps a value that contains its own placeholder
            // from being replaced forever. Later substitutions do see the inserted text.
            at += s.value.size();
        }
    }
    return text;
}

std::string stage_source(std::string_view text, std::string_view stage_define, std::string_view entry_point,
                         std::span<const PipelineConstant> constants) {
    // The preamble goes right after the #version line, which must stay first.
    std::size_t version = text.find("#version");
    std::size_t insert_at = 0;
    std::size_t line_after = 1;
    if (version != std::string_view::npos) {
        const std::size_t end = text.find('\n', version);
        insert_at = end == std::string_view::npos ? text.size() : end + 1;
        line_after = 1;
        for (std::size_t i = 0; i < insert_at; ++i)
            if (text[i] == '\n') ++line_after;
    }
    std::string out(text.substr(0, insert_at));
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += fmt::format("#define {} 1\n", stage_define);
    if (entry_point != "main") out += fmt::format("#define {} main\n", entry_point);
    for (const PipelineConstant& c : constants) {
        // A float literal, so the constant has one type whatever its value.
        std::string value = fmt::format("{:.9g}", c.value);
        // A value of 4 prints as "4" and becomes "4.0", while 0.5 and 1e+20 already read as
        // floats.
        if (value.find_first_of(".eE") == std::string::npos) value += ".0";
        out += fmt::format("#define {} {}\n", c.name, value);
    }
    out += fmt::format("#line {}\n", line_after);
    out += text.substr(insert_at);
    return out;
}

}  // namespace tavik::gpu::shader_text
