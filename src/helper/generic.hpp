#pragma once
// Small generic functions shared across the engine.

#include <string>
#include <string_view>
#include <vector>

namespace tavik::generic {

// True when `text` holds every include word and none of the exclude words, each
// as a plain, case-sensitive substring. No include words pass every text.
bool contains_words(std::string_view text, const std::vector<std::string>& include,
                    const std::vector<std::string>& exclude);

}  // namespace tavik::generic
