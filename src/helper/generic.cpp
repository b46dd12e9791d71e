/*
 * Filters a text by two word lists, stopping at the first include word that is missing or exclude
 * word that is found.
 */
#include "helper/generic.hpp"

namespace tavik::generic {

bool contains_words(std::string_view text, const std::vector<std::string>& include,
                    const std::vector<std::string>& exclude) {
    for (const auto& word : include)
        if (text.find(word) == std::string_view::npos) return false;
    for (const auto& word : exclude)
        if (text.find(word) != std::string_view::npos) return false;
    return true;
}

}  // namespace tavik::generic
