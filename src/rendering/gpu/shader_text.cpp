#include "rendering/gpu/shader_text.hpp"

#include <fmt/format.h>

#include "resources/resources.hpp"

namespace tavik::gpu::shader_text {

Result<std::string> load(std::string_view name, std::span<const Substitution> substitutions) {
    auto text = resources::read_text(name);
    if (!text) return text.error().context(fmt::format("shader: can not read {}", name));
    return substitute(std::move(text).value(), substitutions);
}

std::string substitute(std::string text, std::span<const Substitution> substitutions) {
    for (const Substitution& s : substitutions) {
        if (s.placeholder.empty()) continue;
        std::size_t at = 0;
        while ((at = text.find(s.placeholder, at)) != std::string::npos) {
            text.replace(at, s.placeholder.size(), s.value);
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
        if (value.find_first_of(".eE") == std::string::npos) value += ".0";
        out += fmt::format("#define {} {}\n", c.name, value);
    }
    out += fmt::format("#line {}\n", line_after);
    out += text.substr(insert_at);
    return out;
}

}  // namespace tavik::gpu::shader_text
